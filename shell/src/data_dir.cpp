// Where the web views keep their website data.
#include <cstdlib>

#include "internal.h"

namespace shell::detail {

// The folder named by the identifier inside the user's data folder: XDG_DATA_HOME when it is an
// absolute path (relative values are invalid by the XDG rules), else ~/.local/share.
std::string website_data_dir(std::string_view identifier) {
  std::string base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : g_get_home_dir()) + "/.local/share";
  }
  return base + "/" + std::string(identifier);
}

}  // namespace shell::detail
