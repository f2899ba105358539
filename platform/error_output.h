// Standard error: the diagnostics of the command-line tools, outside the console's cursor
// tracking.
#pragma once

#include <string_view>

namespace platform {

inline constexpr int kStandardError = 2;

// Writes TEXT to standard error at once, retrying short and interrupted writes. A write that
// fails is dropped: there is nowhere left to report it.
void WriteStandardError(std::string_view text);

}  // namespace platform
