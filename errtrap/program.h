// The program's entry: runs a program body and turns every way out into exit status 0.
#pragma once

#include <functional>

namespace errtrap {

// Runs BODY: a plain function, or a lambda that carries what the program needs (its options,
// where it leaves its outcome). A run-time error that reaches here ends the program with the
// default error report (memory exhaustion as error 7); the program end
// (platform/program_end.h) is caught here and only here. Returns the exit status, always 0.
int RunProgram(const std::function<void()>& body);

}  // namespace errtrap
