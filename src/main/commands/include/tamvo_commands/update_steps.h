// The bodies of the three update commands, over the slot and the update folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "update_progress.h"
#include "update_slot.h"

namespace tamvo::commands {

// Cleans the name, prepares an empty file in the update folder and starts the slot over.
// Answers the file's path as text.
base::Result<std::string> begin_update(UpdateSlot& slot, std::string_view filename,
                                       std::optional<std::uint64_t> total);

// Decodes one base64 piece and appends it. Answers the progress after it; the caller
// emits it and answers the page with `received`.
base::Result<UpdateProgress> append_update_piece(UpdateSlot& slot, std::string_view data);

// Checks that the download is complete and starts it by its kind (the installer runs
// from the descriptor of the file that was checked). Answers the installer's path as text.
base::Result<std::string> start_update_installer(UpdateSlot& slot);

}  // namespace tamvo::commands
