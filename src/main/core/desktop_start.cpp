#include "desktop_start.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "big_stack_thread.h"
#include "fatal.h"
#include "shell_result.h"

namespace tamvo::core {

int start_desktop(shell::Builder builder, const ContextFactory& build_context) {
  std::optional<base::Result<shell::AppContext>> context;
  run_on_big_stack([&] {
    try {
      context.emplace(build_context());
    } catch (const std::bad_alloc&) {
      // Exhausted memory is no failure of the settings: stop at once rather than exit 101.
      fatal_stop("memory exhausted while building the application context");
    } catch (const std::exception& error) {
      context.emplace(base::failure(std::string(error.what())));
    }
  });
  if (!context->ok()) {
    const std::string line = "failed to create the application context: " + context->error() + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return kContextFailedExit;
  }
  auto application = from_shell(builder.build(std::move(*context).value()));
  if (!application) fatal_stop("error while running tamvo desktop shell", application.error());
  application.value().run();
}

}  // namespace tamvo::core
