// Test-only: runs a built program in a directory with given standard input (a pipe, so
// input and output are redirected) and collects its output and exit status.
#pragma once

#include <string>
#include <vector>

namespace fixture {

struct ProgramResult {
  std::string output;       // standard output (and standard error, unless kept apart)
  std::string errorOutput;  // standard error when kept apart
  int exitStatus = -1;      // the exit status, or 128 + signal number when killed
};

enum class ErrorStream { kWithOutput, kApart };

// Runs PROGRAM with ARGS in directory DIR, feeding INPUT on standard input (then closing it).
// Standard error goes with standard output or, with ErrorStream::kApart, to errorOutput.
// Gives up after TIMEOUTSECONDS, killing the program (exitStatus then 128 + SIGKILL).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, const std::string& input = "",
                         int timeoutSeconds = 30,
                         ErrorStream errorStream = ErrorStream::kWithOutput);

// The path of the built drawcmp (from the DRAWCMP_BIN environment variable set by CTest).
std::string DrawcmpPath();

}  // namespace fixture
