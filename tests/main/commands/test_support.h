// Helpers of the command tests: the shared folder, file and environment helpers, base64 text.
#pragma once

#include <string>
#include <string_view>

#include "test_dirs.h"

namespace tamvo::commands::testing {

using tamvo::testing::read_file;
using tamvo::testing::ScopedEnv;
using tamvo::testing::TempDir;
using tamvo::testing::write_file;

// Standard base64 with padding.
std::string base64_encode(std::string_view bytes);

}  // namespace tamvo::commands::testing
