// The program's entry: runs a program body and turns every way out into exit status 0.
#pragma once

namespace errtrap {

// Runs BODY. A run-time error that reaches here ends the program with the default error
// report (memory exhaustion as error 7); the program end (platform/program_end.h) is caught
// here and only here. Returns the exit status, always 0.
int RunProgram(void (&body)());

}  // namespace errtrap
