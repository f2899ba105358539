// The read window's slow path: filling the window and the records at the end of a file.
#include "platform/record_window.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/errno_map.h"
#include "platform/posix_io.h"

namespace platform {
namespace {

void FillWindow(int fd, RecordWindow& window, std::int64_t start) {
  window.valid = false;
  // One pread per window: a regular file reads short only at its end, so a short read is
  // taken as the end and records past it cost no more system calls.
  ssize_t got;
  do {
    got = pread(fd, window.data, static_cast<std::size_t>(window.capacity), start);
  } while (got < 0 && errno == EINTR);
  if (got < 0) posix::RaiseErrno(errno, FileActivity::kRead);
  window.start = start;
  window.length = got;
  window.valid = true;
  if (window.length < window.capacity) {
    window.endKnown = true;
    window.end = start + got;
  }
}

}  // namespace

// Kept out of ReadThroughWindow so that the common read stays small.
[[gnu::noinline]] void ReadOutsideWindow(int fd, RecordWindow& window, std::int64_t offset,
                                         RecordBytes& bytes, bool& whole) {
  RecordBytes got{};
  std::int64_t count = 0;
  if (!window.endKnown || offset < window.end) {
    const std::int64_t start = offset - offset % window.capacity;
    if (!window.valid || window.start != start) FillWindow(fd, window, start);
    const std::int64_t at = offset - start;
    if (at < window.length) {
      count = std::min<std::int64_t>(kRecordBytes, window.length - at);
      std::memcpy(got.data(), window.data + at, static_cast<std::size_t>(count));
    }
  }
  bytes = got;
  whole = count == kRecordBytes;
}

}  // namespace platform
