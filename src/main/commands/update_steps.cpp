#include "update_steps.h"

#include <sys/stat.h>

#include "base/utf8.h"
#include "base64_decode.h"
#include "child_process.h"
#include "installer_name.h"
#include "update_folder.h"

namespace tamvo::commands {
namespace {

constexpr std::string_view kNoDownload = "no download in progress";

template <class T>
base::Result<T> fail(std::string_view text) {
  return base::failure(std::string(text));
}

ChildCommand installer_command(const std::string& path, int fd) {
  const std::string name = base::replacing_invalid_utf8(path.substr(path.find_last_of('/') + 1));
  const std::string self_path = "/proc/self/fd/" + std::to_string(fd);
  ChildCommand command;
  switch (installer_kind(name)) {
    case InstallerKind::Exe:
    case InstallerKind::Msi:
      command = {self_path, {path, "/S", "/UPDATE", "/R"}, {}, fd};
      break;
    case InstallerKind::AppImage:
      fchmod(fd, 0755);  // a failure shows when the start fails
      command = {self_path, {path}, {}, fd};
      break;
    case InstallerKind::Deb:
      // The desktop's opener needs a name; the folder is private, so the name is safe.
      command = {"xdg-open", {"xdg-open", path}, {}};
      break;
  }
  command.streams.output = StreamMode::Null;
  command.streams.error = StreamMode::Null;
  return command;
}

}  // namespace

base::Result<std::string> begin_update(UpdateSlot& slot, std::string_view filename,
                                       std::optional<std::uint64_t> total) {
  base::Result<std::string> name = clean_installer_name(filename);
  if (!name.ok()) return name;
  base::Result<std::string> path = create_download_file(name.value());
  if (!path.ok()) return path;
  auto fields = slot.lock();
  if (!fields) return fail<std::string>(kStatePoisoned);
  (*fields)->path = path.value();
  (*fields)->total = total.value_or(0);
  (*fields)->received = 0;
  return base::replacing_invalid_utf8(path.value());
}

base::Result<UpdateProgress> append_update_piece(UpdateSlot& slot, std::string_view data) {
  const std::optional<ByteBuffer> bytes = decode_base64(data);
  if (!bytes) return fail<UpdateProgress>("bad base64");
  UpdateProgress progress;
  {
    auto fields = slot.lock();
    if (!fields) return fail<UpdateProgress>(kStatePoisoned);
    if (!(*fields)->path) return fail<UpdateProgress>(kNoDownload);
    const base::Result<void> written =
        append_to_download(*(*fields)->path, bytes->data(), bytes->size());
    if (!written.ok()) return base::failure(written.error());
    (*fields)->received += bytes->size();
    progress.received = (*fields)->received;
    progress.total = (*fields)->total;
  }
  progress.percent = update_percent(progress.received, progress.total);
  return progress;
}

base::Result<std::string> start_update_installer(UpdateSlot& slot) {
  UpdateSlot::Fields download;
  {
    auto fields = slot.lock();
    if (!fields) return fail<std::string>(kStatePoisoned);
    if (!(*fields)->path) return fail<std::string>(kNoDownload);
    download = **fields;
  }
  const std::string& path = *download.path;
  base::Result<FileHandle> file = open_complete_download(path, download.received);
  if (!file.ok()) return base::failure(file.error());
  if (download.total != 0 && download.total != download.received) {
    return fail<std::string>("size mismatch");
  }
  const base::Result<void> started = start_detached(installer_command(path, file.value().get()));
  if (!started.ok()) {
    return base::failure("Failed to start installer: " + started.error());
  }
  return base::replacing_invalid_utf8(path);
}

}  // namespace tamvo::commands
