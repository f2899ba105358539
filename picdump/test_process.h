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

// Runs picdump with ARGS in DIR through the shell: SCRIPT is a command of /bin/sh in which
// "$0" is picdump and "$@" the ARGS, so that a test can redirect its output or limit it:
// RunPicdumpUnder("exec \"$0\" \"$@\" >/dev/full", {"OLD"}, dir). Standard input is empty.
Outcome RunPicdumpUnder(const std::string& script, const std::vector<std::string>& args,
                        const std::string& dir);

// Whether this build runs under a sanitizer that reserves far more address space than the
// program uses, so that an address-space limit says nothing about its memory.
bool UnderAddressSpaceHungrySanitizer();

}  // namespace picdump_test
