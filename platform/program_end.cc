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
