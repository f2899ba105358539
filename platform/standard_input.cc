// Standard input read to its end, in pieces of a fixed size.
#include "platform/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix_io.h"

namespace platform {

// Reads into the tail of one growing string, with got counting the bytes filled, until end of
// input or the limit.
std::string ReadStandardInput(std::size_t limit) {
  constexpr std::size_t kPiece = 64 * 1024;
  std::string bytes;
  std::size_t got = 0;
  while (got < limit) {
    const std::size_t piece = std::min(kPiece, limit - got);
    bytes.resize(got + piece);
    const ssize_t n = read(STDIN_FILENO, bytes.data() + got, piece);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd wait{STDIN_FILENO, POLLIN, 0};
      // Waits without a timeout; a hang-up or error wakes poll too, and the next read meets it.
      if (poll(&wait, 1, -1) >= 0 || errno == EINTR) continue;
    }
    posix::RaiseErrno(errno, FileActivity::kRead);
  }
  // Drops the zero bytes that the last resize added past the input.
  bytes.resize(got);
  return bytes;
}

}  // namespace platform
