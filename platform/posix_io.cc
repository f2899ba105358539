// The POSIX calls of the file layer, retried on EINTR, and the descriptor owner.
#include "platform/posix_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform::posix {

void RaiseErrno(int err, FileActivity activity, errtrap::SourceLocation where) {
  errtrap::RaiseError(ErrorNumberForErrno(err, activity), where);
}

Descriptor::~Descriptor() {
  // Reached on the way out of a failure that is being reported already.
  if (fd_ >= 0) close(fd_);
}

int OpenRetrying(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags, kCreateMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 || fd >= kFirstFileDescriptor) return fd;
  // The standard descriptor stays closed: a console write to it fails instead of landing in
  // the file.
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kFirstFileDescriptor);
  const int err = errno;
  close(fd);
  errno = err;
  return moved;
}

bool WritingRefused(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY;
}

// Of the status flags that F_SETFL sets, the open asked for O_NONBLOCK alone: clearing them
// all clears just that one, without a system call to ask for the flags first.
void ClearNonBlocking(int fd) {
  if (fcntl(fd, F_SETFL, 0) < 0) RaiseErrno(errno, FileActivity::kOpen);
}

void StatDescriptor(int fd, struct stat& status) {
  if (fstat(fd, &status) != 0) RaiseErrno(errno, FileActivity::kOpen);
}

ssize_t ReadAt(int fd, char* into, std::size_t length, off_t offset) {
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = pread(fd, into + got, length - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

int WriteAll(int fd, std::string_view text, off_t offset) {
  while (!text.empty()) {
    ssize_t put = offset < 0 ? write(fd, text.data(), text.size())
                             : pwrite(fd, text.data(), text.size(), offset);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    // A write that takes nothing without saying why: the disk has no room for it.
    if (put == 0) return ENOSPC;
    text.remove_prefix(static_cast<std::size_t>(put));
    if (offset >= 0) offset += put;
  }
  return 0;
}

int TruncateTo(int fd, off_t length) {
  for (;;) {
    if (ftruncate(fd, length) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

int LockWholeFile(int fd, LockOwner& owner) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // from the start, l_len 0: to any end the file will have
#ifdef F_OFD_SETLKW
  // A lock of the open file, not of the process: closing another descriptor of the same file
  // (a picture file that is a link to the report, a duplicate) does not drop it.
  for (;;) {
    if (fcntl(fd, F_OFD_SETLKW, &whole) == 0) {
      owner = LockOwner::kOpenFile;
      return 0;
    }
    if (errno != EINTR) break;
  }
  // A kernel without such locks refuses the command; the process's own lock is next best.
  if (errno != EINVAL) return errno;
#endif
  for (;;) {
    if (fcntl(fd, F_SETLKW, &whole) == 0) {
      owner = LockOwner::kProcess;
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

}  // namespace platform::posix
