// Read-only picture files for the reader: one descriptor and one read window per object,
// nothing in static storage.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "errtrap/run_time_error.h"
#include "platform/errno_map.h"
#include "platform/faults.h"

namespace platform {
namespace {

constexpr std::int64_t kMaxWindowBytes = 64 * 1024;
constexpr mode_t kCreateMode = 0666;  // narrowed by the umask
// Opening without blocking keeps a FIFO from waiting for a writer before it is refused.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

[[noreturn]] void RaiseErrno(int err, FileActivity activity,
                             errtrap::SourceLocation where = errtrap::SourceLocation::current()) {
  errtrap::RaiseError(ErrorNumberForErrno(err, activity), where);
}

// Whether the directory that would hold PATH exists; tells a missing file from a missing
// directory after an open failed with ENOENT.
bool DirectoryOfPathExists(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  struct stat status;
  return stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int OpenOnce(const std::string& path, OpenDisposition disposition) {
  const int flags = kOpenFlags | (disposition == OpenDisposition::kOpenAlways ? O_CREAT : 0);
  for (;;) {
    const int fd = open(path.c_str(), flags, kCreateMode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

}  // namespace

RecordFile::RecordFile(const std::string& path, OpenDisposition disposition) {
  CheckFault(FaultOperation::kOpen, 0);
  // An empty path names no file; open would report ENOENT, taken below for a missing file.
  if (path.empty()) errtrap::RaiseError(errtrap::kBadFileName);
  fd_ = OpenOnce(path, disposition);
  if (fd_ < 0) {
    const int err = errno;
    if (err == ENOENT && disposition == OpenDisposition::kOpenExisting &&
        DirectoryOfPathExists(path)) {
      errtrap::RaiseError(errtrap::kFileNotFound);
    }
    RaiseErrno(err, disposition == OpenDisposition::kOpenAlways ? FileActivity::kCreate
                                                                : FileActivity::kOpen);
  }
  // From here on the destructor does not run for a failure: close by hand.
  struct stat status;
  int err = 0;
  if (fstat(fd_, &status) != 0) {
    err = errno;
  } else if (!S_ISREG(status.st_mode)) {
    close(fd_);
    errtrap::RaiseError(errtrap::kPathFileAccessError);
  } else if (fcntl(fd_, F_SETFL, 0) < 0) {
    // Back to blocking reads: the open asked for O_NONBLOCK alone of the status flags.
    err = errno;
  }
  if (err != 0) {
    close(fd_);
    RaiseErrno(err, FileActivity::kOpen);
  }
  size_ = status.st_size;
  // A file is read in windows no larger than it is (plus one record, so that reading it whole
  // shows where it ends); records start at multiples of 16, so windows do too.
  windowCapacity_ = std::min(kMaxWindowBytes, (size_ / 16 + 1) * 16);
  window_ =
      std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(windowCapacity_));
}

RecordFile::~RecordFile() {
  // Only read: nothing can be lost by a close that fails.
  if (fd_ >= 0) close(fd_);
}

RecordFile::RecordFile(RecordFile&& other) noexcept {
  *this = std::move(other);
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this == &other) return *this;
  if (fd_ >= 0) close(fd_);
  fd_ = std::exchange(other.fd_, -1);
  size_ = other.size_;
  window_ = std::move(other.window_);
  windowCapacity_ = std::exchange(other.windowCapacity_, 0);
  windowStart_ = other.windowStart_;
  windowLength_ = other.windowLength_;
  windowValid_ = std::exchange(other.windowValid_, false);
  endKnown_ = std::exchange(other.endKnown_, false);
  end_ = other.end_;
  return *this;
}

void RecordFile::FillWindow(std::int64_t start) {
  windowValid_ = false;
  // One pread per window: a regular file reads short only at its end, so a short read is
  // taken as the end and records past it cost no more system calls.
  ssize_t got;
  do {
    got = pread(fd_, window_.get(), static_cast<std::size_t>(windowCapacity_), start);
  } while (got < 0 && errno == EINTR);
  if (got < 0) RaiseErrno(errno, FileActivity::kRead);
  windowStart_ = start;
  windowLength_ = got;
  windowValid_ = true;
  if (windowLength_ < windowCapacity_) {
    endKnown_ = true;
    end_ = start + got;
  }
}

void RecordFile::Read(std::int32_t number, RecordBytes& bytes, bool& whole) {
  CheckFault(FaultOperation::kRead, number);
  if (fd_ < 0 || number < 1) errtrap::RaiseError(errtrap::kIllegalFunctionCall);
  const std::int64_t offset = std::int64_t{number - 1} * kRecordBytes;
  if (windowValid_ && offset >= windowStart_ &&
      offset - windowStart_ + kRecordBytes <= windowLength_) {
    std::memcpy(bytes.data(), window_.get() + (offset - windowStart_), kRecordBytes);
    whole = true;
    return;
  }
  RecordBytes got{};
  std::int64_t count = 0;
  if (!endKnown_ || offset < end_) {
    const std::int64_t start = offset - offset % windowCapacity_;
    if (!windowValid_ || windowStart_ != start) FillWindow(start);
    const std::int64_t at = offset - start;
    if (at < windowLength_) {
      count = std::min<std::int64_t>(kRecordBytes, windowLength_ - at);
      std::memcpy(got.data(), window_.get() + at, static_cast<std::size_t>(count));
    }
  }
  bytes = got;
  whole = count == kRecordBytes;
}

bool FileExistsAsGiven(const std::string& path) {
  struct stat status;
  return !path.empty() && stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace platform
