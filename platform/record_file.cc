// Read-only picture files for the reader: one descriptor and one read window per object,
// nothing in static storage.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "errtrap/run_time_error.h"
#include "platform/errno_map.h"
#include "platform/faults.h"
#include "platform/posix_io.h"
#include "platform/record_window.h"

namespace platform {
namespace {

constexpr std::int64_t kMaxWindowBytes = 64 * 1024;

// Whether the directory that would hold PATH exists; tells a missing file from a missing
// directory after an open failed with ENOENT.
bool DirectoryOfPathExists(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  struct stat status;
  return stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

RecordFile::RecordFile(const std::string& path, OpenDisposition disposition) {
  CheckFault(FaultOperation::kOpen, 0);
  // An empty path names no file; open would report ENOENT, taken below for a missing file.
  if (path.empty()) errtrap::RaiseError(errtrap::kBadFileName);
  const int flags =
      O_RDONLY | posix::kOpenFlags | (disposition == OpenDisposition::kOpenAlways ? O_CREAT : 0);
  posix::Descriptor opened(posix::OpenRetrying(path, flags));
  if (opened.Get() < 0) {
    const int err = errno;
    if (err == ENOENT && disposition == OpenDisposition::kOpenExisting &&
        DirectoryOfPathExists(path)) {
      errtrap::RaiseError(errtrap::kFileNotFound);
    }
    posix::RaiseErrno(err, disposition == OpenDisposition::kOpenAlways ? FileActivity::kCreate
                                                                       : FileActivity::kOpen);
  }
  struct stat status;
  posix::StatDescriptor(opened.Get(), status);
  if (!S_ISREG(status.st_mode)) errtrap::RaiseError(errtrap::kPathFileAccessError);
  posix::ClearNonBlocking(opened.Get());
  size_ = status.st_size;
  // A file is read in windows no larger than it is (plus one record, so that reading it whole
  // shows where it ends); records start at multiples of 16, so windows do too.
  window_.capacity = std::min(kMaxWindowBytes, (size_ / kRecordBytes + 1) * kRecordBytes);
  buffer_ =
      std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(window_.capacity));
  window_.data = buffer_.get();
  fd_ = opened.Release();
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
  buffer_ = std::move(other.buffer_);
  window_ = std::exchange(other.window_, RecordWindow{});
  return *this;
}

void RecordFile::Read(std::int32_t number, RecordBytes& bytes, bool& whole) {
  CheckFault(FaultOperation::kRead, number);
  if (fd_ < 0 || number < 1) errtrap::RaiseError(errtrap::kIllegalFunctionCall);
  ReadThroughWindow(fd_, window_, std::int64_t{number - 1} * kRecordBytes, bytes, whole);
}

std::span<const unsigned char> RecordFile::Buffered(std::int32_t number) const {
  if (fd_ < 0 || number < 1 || FaultsArmed()) return {};
  const std::int64_t mostRecords = std::numeric_limits<std::int32_t>::max() - std::int64_t{number};
  return WholeRecordsFrom(window_, std::int64_t{number - 1} * kRecordBytes, mostRecords);
}

bool FileExistsAsGiven(const std::string& path) {
  struct stat status;
  return !path.empty() && stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace platform
