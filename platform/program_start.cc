// The start of a tool's process: the standard descriptors made sure of, the file size limit
// turned from a signal into a failing write (EFBIG), and for the tools that ask for it a
// broken pipe too (EPIPE).
#include "platform/program_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void StartProgram(BrokenPipe brokenPipe) {
  signal(SIGXFSZ, SIG_IGN);
  if (brokenPipe == BrokenPipe::kWriteFails) signal(SIGPIPE, SIG_IGN);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lower descriptors are open by now, so the open takes FD itself. Where /dev/null
    // cannot be opened the descriptor stays closed: the file layer never hands it out, and a
    // console write to it fails as a write to a closed file.
    int null;
    do {
      null = open("/dev/null", O_RDWR | O_NOCTTY);
    } while (null < 0 && errno == EINTR);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

}  // namespace platform
