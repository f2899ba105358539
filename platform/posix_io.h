// Internal to the file layer: the POSIX calls that the picture files and the report file both
// make, each retried when a signal interrupts it, and the descriptor owner they share.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "errtrap/run_time_error.h"
#include "platform/errno_map.h"

namespace platform::posix {

inline constexpr mode_t kCreateMode = 0666;  // narrowed by the umask
// Opening without blocking keeps a FIFO from waiting for a writer before it is refused.
inline constexpr int kOpenFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Raises the run-time error that the errno table gives ERR during ACTIVITY. Located at the
// caller, so that the default error report tells the failed calls apart.
[[noreturn]] void RaiseErrno(int err, FileActivity activity,
                             errtrap::SourceLocation where = errtrap::SourceLocation::current());

// Owns a descriptor until Release; closes it on every other way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The lowest descriptor a file of the file layer gets: 0, 1 and 2 are the console's.
inline constexpr int kFirstFileDescriptor = 3;

// open(2) of PATH with FLAGS (kCreateMode where it creates). The descriptor is never one of
// the standard ones: when the program was started with one of those closed, a file opened on
// it would take the console's output. -1 and errno set on failure.
int OpenRetrying(const std::string& path, int flags);

// Whether ERR is a refusal to open for writing that an open for reading only may avoid.
bool WritingRefused(int err);

// Puts FD back into blocking mode once it is known to be a file that does not block.
// Raises like an open when that fails.
void ClearNonBlocking(int fd);

// fstat(2) of FD; raises like an open when that fails.
void StatDescriptor(int fd, struct stat& status);

// Reads LENGTH bytes at OFFSET, fewer only at the end of the file. -1 and errno set on failure.
ssize_t ReadAt(int fd, char* into, std::size_t length, off_t offset);

// Writes all of TEXT, at OFFSET with pwrite, or at the descriptor's position with write when
// OFFSET is negative (a device or FIFO, which has no offsets). 0 or the errno of the failure.
int WriteAll(int fd, std::string_view text, off_t offset);

// Cuts or extends FD to LENGTH bytes. 0 or the errno of the failure.
int TruncateTo(int fd, off_t length);

// Who holds a lock of LockWholeFile.
enum class LockOwner {
  kOpenFile,  // the open file: it goes with the last descriptor that refers to it, in
              // whatever process; a duplicate or a child's inherited descriptor keeps it
  kProcess,   // the process (a kernel without locks of the open file): it goes when the
              // process ends or closes any descriptor of the file, and no child inherits it
};

// Takes an exclusive record lock on the whole of the regular file FD (open for writing),
// waiting while another process holds one; OWNER tells who holds it. 0 or the errno of the
// failure (ENOLCK: the file system keeps no locks).
int LockWholeFile(int fd, LockOwner& owner);

}  // namespace platform::posix
