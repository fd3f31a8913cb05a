// Prints an initialization script for the round-trip test:
//   prelude_tool main START LANG   the main window's script
//   prelude_tool panel             a further panel window's script
#include <cstdio>
#include <string>
#include <string_view>

#include "prelude.h"

int main(int argc, char** argv) {
  std::string script;
  if (argc == 4 && std::string_view(argv[1]) == "main") {
    script = tamvo::core::main_window_init_script(argv[2], argv[3]);
  } else if (argc == 2 && std::string_view(argv[1]) == "panel") {
    script = tamvo::core::panel_window_init_script();
  } else {
    std::fputs("usage: prelude_tool main START LANG | prelude_tool panel\n", stderr);
    return 2;
  }
  std::fwrite(script.data(), 1, script.size(), stdout);
  return 0;
}
