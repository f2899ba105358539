// The error trap: the picture-file library's own handling of run-time errors. A loader arms
// it; from then on a run-time error raised while library code runs goes to ErrorTrap, which
// asks the operator and has the failed file operation repeated, or ends the program.
#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "errtrap/run_time_error.h"

namespace errtrap {

// Library-wide state of the trap; lives from program start to end.
struct TrapState {
  bool armed = false;
  bool inTrap = false;
  std::int16_t errorNumber = 0;
  std::string answer;           // the last answer to the abort-or-continue text, upper-cased
  std::string currentFileName;  // the picture file being loaded, without ".pic"
};

TrapState& Trap();

// Sets the armed flag; calling it again changes nothing.
void ArmErrorTrap();

// Handles ERRORNUMBER: returns when the failed operation is to be repeated (in-trap flag and
// error number cleared), otherwise ends the program. Entered only by the two helpers below.
void ErrorTrap(const std::int16_t& errorNumber);

// The fatal-error report for the error number in Trap(); ends the program.
[[noreturn]] void FatalError();

// Whether a run-time error raised now goes to the trap: armed and not already in it.
inline bool TrapTakesErrors() {
  return Trap().armed && !Trap().inTrap;
}

// The one retry helper: runs OPERATION (an open, a record read or a close of a picture
// file) and, while the trap takes errors, hands each run-time error to ErrorTrap and runs
// OPERATION again, formed anew, until it succeeds or the trap ends the program.
template <class Operation>
void RunFileOperation(Operation&& operation) {
  for (;;) {
    try {
      operation();
      return;
    } catch (RunTimeError& error) {
      if (!TrapTakesErrors()) throw;
      ErrorTrap(error.number);
    }
  }
}

// The guard around the body of every public library procedure: marks run-time errors as
// the library's and, while the trap takes errors, hands them to ErrorTrap (which answers
// any error that is not a file operation's with its fatal-error report). Memory exhaustion
// is run-time error 7.
template <class Body>
void RunLibraryProcedure(Body&& body) {
  RunTimeError error;
  try {
    body();
    return;
  } catch (RunTimeError& raised) {
    raised.part = ProgramPart::kLibrary;
    if (!TrapTakesErrors()) throw;
    error = raised;
  } catch (std::bad_alloc&) {
    error = RunTimeError{kOutOfMemory, ProgramPart::kLibrary, 0, 0};
    if (!TrapTakesErrors()) throw error;
  }
  // Nothing can be repeated here, so even a file error number ends in the fatal report.
  Trap().inTrap = true;
  Trap().errorNumber = error.number;
  FatalError();
}

}  // namespace errtrap
