// Test-only: runs the built picdump with its standard output and standard error kept apart.
#pragma once

#include <string>
#include <vector>

namespace picdump_test {

struct Outcome {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = -1;  // exit status, or 128 + signal number
};

// The path of the built picdump (from the PICDUMP_BIN environment variable set by CTest).
std::string PicdumpPath();

// Runs picdump with ARGS in directory DIR, INPUT on standard input (a pipe, then closed).
// Gives up after 30 seconds, killing it.
Outcome RunPicdump(const std::vector<std::string>& args, const std::string& dir,
                   const std::string& input = "");

}  // namespace picdump_test
