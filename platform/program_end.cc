// The program end: every way out closes the files and restores the terminal before it
// unwinds to the program's entry or exits.
#include "platform/program_end.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/files.h"

namespace platform {
namespace {

bool gExitAtEnd = false;

}  // namespace

void ExitAtProgramEnd() {
  gExitAtEnd = true;
}

void EndProgram() {
  CloseAllFiles();
  RestoreTerminal();
  if (gExitAtEnd) std::exit(0);
  throw ProgramEnd{};
}

}  // namespace platform
