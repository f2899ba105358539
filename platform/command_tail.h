// The command tail: the program's arguments joined with one blank between each two.
#pragma once

#include <string>

namespace platform {

// Records the command tail from main's arguments; call once at program start.
void SetCommandTail(int argc, const char* const* argv);
// The command tail recorded at start (empty before).
const std::string& CommandTail();

}  // namespace platform
