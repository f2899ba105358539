// The one table from errno values to the system's run-time error numbers.
#pragma once

#include <cstdint>

namespace platform {

// What was being done when errno was set; the same errno means different errors for each.
enum class FileActivity { kOpen, kCreate, kRead, kWrite, kClose };

// The run-time error number for errno value ERR during ACTIVITY (see design of the file
// layer: ENOENT is 76 for a directory of the path; a missing final component that could not
// be created is decided by the caller as 53).
std::int16_t ErrorNumberForErrno(int err, FileActivity activity);

}  // namespace platform
