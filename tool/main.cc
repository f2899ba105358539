// drawcmp OLD NEW: compares OLD.pic with NEW.pic and appends the differences to ERROR.DOC.
#include "errtrap/program.h"
#include "platform/command_tail.h"
#include "platform/console.h"
#include "platform/program_end.h"
#include "platform/program_start.h"
#include "tool/compare.h"

int main(int argc, char** argv) {
  platform::StartProgram();
  platform::SetCommandTail(argc, argv);
  platform::StartConsole(platform::kStandardInput, platform::kStandardOutput);
  // Nothing on the comparison's stack needs destroying: its texts and tables are memory, its
  // report is discarded by the end itself unless it was written.
  platform::ExitAtProgramEnd();
  return errtrap::RunProgram(tool::CompareDrawings);
}
