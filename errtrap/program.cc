// The program's entry: every way out of the body ends in platform::EndProgram, whose
// ProgramEnd is caught here and only here.
#include "errtrap/program.h"

#include <new>

#include "errtrap/reports.h"
#include "errtrap/run_time_error.h"
#include "platform/program_end.h"

namespace errtrap {

int RunProgram(const std::function<void()>& body) {
  // The default error report ends the program by throwing ProgramEnd, hence two levels.
  try {
    try {
      body();
    } catch (RunTimeError& error) {
      DefaultErrorReport(error);
    } catch (std::bad_alloc&) {
      DefaultErrorReport(RunTimeError{kOutOfMemory, ProgramPart::kTool, 0, 0});
    }
    // A body that returns still ends as every other way out: files closed, terminal restored.
    platform::EndProgram();
  } catch (platform::ProgramEnd&) {
  }
  return 0;
}

}  // namespace errtrap
