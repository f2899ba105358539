/*
 * Starts picdump as a child process for tests, directly or through /bin/sh, and returns its two
 * output streams and exit status apart. Both runners find the program with PicdumpPath and copy
 * the fixture's result into an Outcome.
 */
#include "picdump/test_process.h"

#include "testing/run_program.h"

namespace picdump_test {

std::string PicdumpPath() {
  return fixture::ToolPath("PICDUMP_BIN");
}

Outcome RunPicdump(const std::vector<std::string>& args, const std::string& dir,
                   const std::string& input) {
  fixture::ProgramResult result =
      fixture::RunProgram(PicdumpPath(), args, dir, input, 30, fixture::ErrorStream::kApart);
  return Outcome{result.output, result.errorOutput, result.exitStatus};
}

Outcome RunPicdumpUnder(const std::string& script, const std::vector<std::string>& args,
                        const std::string& dir) {
  // With -c, sh takes the argument after the script as $0 and the later ones as $@, so the path
  // must come before ARGS.
  std::vector<std::string> shellArgs{"-c", script, PicdumpPath()};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  fixture::ProgramResult result =
      fixture::RunProgram("/bin/sh", shellArgs, dir, "", 60, fixture::ErrorStream::kApart);
  return Outcome{result.output, result.errorOutput, result.exitStatus};
}

// The __has_feature calls sit in a nested #if because a compiler without that macro could not
// parse them.
bool UnderAddressSpaceHungrySanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace picdump_test
