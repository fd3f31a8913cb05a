// "tamvo_update_begin", "tamvo_update_chunk" and "tamvo_update_install": inline, on the main
// thread, sharing the UpdateSlot of the managed state.
#include "update_commands.h"

#include <chrono>

#include "update_progress.h"
#include "update_slot.h"
#include "update_steps.h"

namespace tamvo::commands {
namespace {

// The installer's head start before the application ends.
constexpr std::chrono::milliseconds kExitAfterInstaller{900};

// The set-up hook registers the slot before any page loads; without it nothing can go on.
base::Result<std::shared_ptr<UpdateSlot>> update_slot(const core::Call& call) {
  std::shared_ptr<UpdateSlot> slot = call.state<UpdateSlot>();
  if (!slot) return base::failure("update state missing");
  return slot;
}

}  // namespace

core::Answer tamvo_update_begin(const core::Call& call) {
  const auto slot = update_slot(call);
  if (!slot) return base::failure(slot.error());
  const auto filename = core::args::read_string(call.args(), "filename");
  if (!filename) return base::failure(filename.error());
  const auto total = core::args::read_optional_u64(call.args(), "total");
  if (!total) return base::failure(total.error());

  return core::to_answer(begin_update(*slot.value(), filename.value(), total.value()));
}

core::Answer tamvo_update_chunk(const core::Call& call) {
  const auto slot = update_slot(call);
  if (!slot) return base::failure(slot.error());
  const auto data = core::args::read_string_view(call.args(), "data");
  if (!data) return base::failure(data.error());

  const base::Result<UpdateProgress> progress = append_update_piece(*slot.value(), data.value());
  if (!progress) return base::failure(progress.error());
  // a page without listeners changes nothing
  (void)call.emit_json_text(kUpdateProgressEvent, update_progress_json(progress.value()));
  return shell::Json(progress.value().received);
}

core::Answer tamvo_update_install(const core::Call& call) {
  const auto slot = update_slot(call);
  if (!slot) return base::failure(slot.error());

  const base::Result<std::string> path = start_update_installer(*slot.value());
  if (!path) return base::failure(path.error());
  call.exit_after(kExitAfterInstaller);
  return shell::Json(path.value());
}

}  // namespace tamvo::commands
