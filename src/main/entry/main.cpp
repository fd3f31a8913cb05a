// tamvo-brevanta: the brevanta panel of the Tamvo platform in a desktop window.
#include <string>
#include <utility>

#include "app_context.h"
#include "desktop_start.h"
#include "dispatch.h"
#include "env.h"
#include "oneshot.h"
#include "setup_app.h"
#include "shell/app.h"
#include "shell_result.h"
#include "start_address.h"
#include "window_title.h"

// One-shot modes come first, so they return before the environment is changed or a shell is built.
// The rest prepares what the set-up hook needs and hands control to the shell.
int main(int argc, char** argv) {
  if (const auto status = tamvo::entry::run_oneshot_mode(argc, argv)) return *status;

  // Before any thread exists and before the web engine starts.
  for (const char* name : {"WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE"}) {
    // A variable that already exists, even empty, is left alone, so the user's own setting wins
    // over this default.
    if (!tamvo::core::env_present(name)) tamvo::core::set_env_flag(name);
  }
  std::string start_address = tamvo::core::choose_start_address(argc, argv);
  std::string title = tamvo::core::localized_window_title();

  shell::Builder builder;
  // The closure owns both strings and is mutable so that it can move them into `setup_app`. They
  // are spent after the first call, so the hook relies on running once.
  builder.setup(
      [title = std::move(title), start_address = std::move(start_address)](shell::App app) mutable {
        return tamvo::core::to_shell(
            tamvo::entry::setup_app(std::move(app), std::move(title), std::move(start_address)));
      });
  builder.invoke_handler(tamvo::entry::dispatch_invoke);
  // The context is built inside this factory rather than here, because `start_desktop` calls it on
  // a thread of its own.
  return tamvo::core::start_desktop(std::move(builder), [] {
    return tamvo::entry::build_app_context(tamvo::entry::embedded_assets());
  });
}
