// The tools' standard output, passed on in pieces of a bounded size.
#include "toolkit/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace toolkit {

Output::Output(Sink sink) : sink_(std::move(sink)) {
  buffer_.reserve(kPassBytes);
}

void Output::Pass() {
  if (buffer_.size() >= kPassBytes) Hand();
}

void Output::Finish() {
  if (!buffer_.empty()) Hand();
}

// The buffer is emptied before the sink sees it, so that after a failure nothing is handed
// on twice.
void Output::Hand() {
  std::string full;
  full.swap(buffer_);
  buffer_.reserve(kPassBytes);
  sink_(full);
}

void WriteStandardOutput(std::string_view bytes) {
  // The buffer of Output is the only one: each piece goes out in one call.
  static const bool unbuffered = std::setvbuf(stdout, nullptr, _IONBF, 0) == 0;
  static_cast<void>(unbuffered);
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
      std::fflush(stdout) == 0) {
    return;
  }
  const int failure = errno;
  std::clearerr(stdout);
  if (failure == EPIPE) throw OutputError(true, "write error: broken pipe");
  // As cmp and the other classic tools say it: what failed, and the system's reason.
  throw OutputError(false, std::string("write error: ") + std::strerror(failure));
}

}  // namespace toolkit
