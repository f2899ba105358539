// The start of every tool's process: what the platform needs of the process before the
// program body runs. Every tool's main calls StartProgram first.
#pragma once

namespace platform {

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that the program was
// started without, so that no file the program opens later takes one of them (and with it
// the console's output or an error message). Ignores SIGXFSZ, so that a write past the file
// size limit (`ulimit -f`) fails as on a full disk instead of ending the program half way.
void StartProgram();

}  // namespace platform
