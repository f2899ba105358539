// The program end: every way out closes the files and restores the terminal before it
// unwinds to the program's entry.
#include "platform/program_end.h"

#include "platform/console.h"
#include "platform/files.h"

namespace platform {

void EndProgram() {
  CloseAllFiles();
  RestoreTerminal();
  throw ProgramEnd{};
}

}  // namespace platform
