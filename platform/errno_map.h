// The one table from errno values to the system's run-time error numbers.
#pragma once

#include <cstdint>

namespace platform {

// What was being done when errno was set; the same errno means different errors for each.
enum class FileActivity { kOpen, kCreate, kRead, kWrite, kClose };

// The run-time error number for errno value ERR during ACTIVITY. ENOENT (like ENOTDIR) is 76,
// Path not found: the table cannot tell a missing directory from a missing file, so a caller
// that has found every directory and still cannot find or create the final component raises
// 53, File not found, itself. An errno the table does not name is 57 (Device I/O error) while
// writing or closing and 75 (Path/File access error) otherwise.
std::int16_t ErrorNumberForErrno(int err, FileActivity activity);

}  // namespace platform
