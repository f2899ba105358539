// Test-only: the console driven from a file of typed lines, its output captured in a file.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/console.h"
#include "testing/temp_dir.h"

namespace fixture {

// Starts the console with INPUT as its redirected standard input and a file as its output.
// While it lives, Output() gives every byte written so far. On destruction the console is
// handed back to the process's standard descriptors.
class ConsoleCapture {
 public:
  explicit ConsoleCapture(const std::string& input) {
    dir_.Write("console.in", input);
    inFd_ = open(dir_.File("console.in").c_str(), O_RDONLY | O_CLOEXEC);
    outFd_ = open(dir_.File("console.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    platform::StartConsole(inFd_, outFd_);
  }
  // Output to OUTPATH (/dev/full, say) instead of a file of its own.
  ConsoleCapture(const std::string& input, const std::string& outPath) {
    dir_.Write("console.in", input);
    inFd_ = open(dir_.File("console.in").c_str(), O_RDONLY | O_CLOEXEC);
    outFd_ = open(outPath.c_str(), O_WRONLY | O_CLOEXEC);
    platform::StartConsole(inFd_, outFd_);
  }
  ~ConsoleCapture() {
    platform::StartConsole(platform::kStandardInput, platform::kStandardOutput);
    if (inFd_ >= 0) close(inFd_);
    if (outFd_ >= 0) close(outFd_);
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  bool Started() const { return inFd_ >= 0 && outFd_ >= 0; }
  std::string Output() const { return dir_.Read("console.out"); }

 private:
  TempDir dir_;
  int inFd_ = -1;
  int outFd_ = -1;
};

}  // namespace fixture
