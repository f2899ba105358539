// The program's entry: runs a program body and turns every way out into exit status 0.
#pragma once

#include <new>

#include "errtrap/reports.h"
#include "errtrap/run_time_error.h"
#include "platform/program_end.h"

namespace errtrap {

// Runs BODY, anything callable without arguments: a plain function, or a lambda that carries
// what the program needs (its options, where it leaves its outcome). A run-time error that
// reaches here ends the program with the default error report (memory exhaustion as error
// 7); the program end (platform/program_end.h) is caught here and only here. Returns the exit
// status, always 0.
//
// A template rather than std::function, which keeps drawcmp's start-up cost: std::function
// pulls in code whose relocations the static tool applies at every start, about 3,900
// instructions a run (bench/run counts whole runs).
template <typename Body>
int RunProgram(Body&& body) {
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
