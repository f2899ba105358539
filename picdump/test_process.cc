#include "picdump/test_process.h"

#include <cstdlib>
#include <stdexcept>

#include "testing/run_program.h"

namespace picdump_test {

std::string PicdumpPath() {
  const char* path = std::getenv("PICDUMP_BIN");
  if (path == nullptr || *path == '\0') throw std::runtime_error("PICDUMP_BIN is not set");
  return path;
}

Outcome RunPicdump(const std::vector<std::string>& args, const std::string& dir,
                   const std::string& input) {
  fixture::ProgramResult result =
      fixture::RunProgram(PicdumpPath(), args, dir, input, 30, fixture::ErrorStream::kApart);
  return Outcome{result.output, result.errorOutput, result.exitStatus};
}

}  // namespace picdump_test
