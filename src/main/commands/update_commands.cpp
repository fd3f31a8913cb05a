// "tamvo_update_begin", "tamvo_update_chunk" and "tamvo_update_install": inline, on the main
// thread, sharing the UpdateSlot of the managed state.
#include "update_commands.h"

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "args.h"
#include "fatal.h"
#include "reply.h"
#include "update_steps.h"

namespace tamvo::commands {
namespace {

// The set-up hook registers the slot before any page loads; without it nothing can go on.
std::shared_ptr<UpdateSlot> update_slot(const shell::Invoke& call) {
  std::shared_ptr<UpdateSlot> slot = call.app().state<UpdateSlot>();
  if (!slot) reject(call, "update state missing");
  return slot;
}

}  // namespace

shell::Result<void> emit_update_progress(const shell::App& app, const UpdateProgress& progress) {
  return app.emit_json_text(kUpdateProgressEvent, update_progress_json(progress));
}

void exit_after_installer_launch(shell::App app) {
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  if (!app.request_exit(0)) {
    app.cleanup_before_exit();
    std::_Exit(0);
  }
}

void tamvo_update_begin(shell::Invoke call) {
  const std::shared_ptr<UpdateSlot> slot = update_slot(call);
  if (!slot) return;
  const auto filename = args::read_string(call, "filename");
  if (!filename) return reject(call, filename.error());
  const auto total = args::read_optional_u64(call, "total");
  if (!total) return reject(call, total.error());

  const base::Result<std::string> path = begin_update(*slot, filename.value(), total.value());
  if (!path.ok()) return reject(call, path.error());
  call.responder().resolve(path.value());
}

void tamvo_update_chunk(shell::Invoke call) {
  const shell::App app = call.app();
  const std::shared_ptr<UpdateSlot> slot = update_slot(call);
  if (!slot) return;
  const auto data = args::read_string_view(call, "data");
  if (!data) return reject(call, data.error());

  const base::Result<UpdateProgress> progress = append_update_piece(*slot, data.value());
  if (!progress.ok()) return reject(call, progress.error());
  (void)emit_update_progress(app, progress.value());  // a page without listeners changes nothing
  call.responder().resolve(progress.value().received);
}

void tamvo_update_install(shell::Invoke call) {
  const shell::App app = call.app();
  const std::shared_ptr<UpdateSlot> slot = update_slot(call);
  if (!slot) return;

  const base::Result<std::string> path = start_update_installer(*slot);
  if (!path.ok()) return reject(call, path.error());
  try {
    std::thread(exit_after_installer_launch, app).detach();
  } catch (const std::system_error&) {
    fatal_stop("failed to spawn thread");
  }
  call.responder().resolve(path.value());
}

}  // namespace tamvo::commands
