// File services over POSIX descriptors: picture files in a small table of slots, each read
// through its own 64 KiB window in static storage, and the one report file, whose new lines are
// kept in memory until it is closed and then written at once.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "errtrap/run_time_error.h"
#include "platform/dos_names.h"
#include "platform/errno_map.h"
#include "platform/faults.h"

namespace platform {
namespace {

constexpr int kPictureSlots = 8;
constexpr off_t kWindowBytes = 64 * 1024;
constexpr off_t kMarkSearchBytes = 128;
constexpr char kEndOfFileMark = 0x1A;
constexpr mode_t kCreateMode = 0666;  // narrowed by the umask
// Opening without blocking keeps a FIFO from waiting for a writer before it is refused.
constexpr int kOpenFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Located at the caller, so that the default error report tells the failed calls apart.
[[noreturn]] void RaiseErrno(int err, FileActivity activity,
                             errtrap::SourceLocation where = errtrap::SourceLocation::current()) {
  errtrap::RaiseError(ErrorNumberForErrno(err, activity), where);
}

// Owns a descriptor until Release; closes it on every other way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    // Reached on the way out of a failure that is being reported already.
    if (fd_ >= 0) close(fd_);
  }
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

int OpenRetrying(const std::string& path, int flags) {
  for (;;) {
    int fd = open(path.c_str(), flags, kCreateMode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

bool WritingRefused(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY;
}

// Opens PATH for reading and writing, or for reading only when writing is refused. CREATE
// adds O_CREAT to the first attempt; the read-only attempt never creates. -1 and errno set
// on failure.
int OpenForReadingAndWriting(const std::string& path, bool create) {
  int fd = OpenRetrying(path, O_RDWR | kOpenFlags | (create ? O_CREAT : 0));
  if (fd < 0 && WritingRefused(errno)) fd = OpenRetrying(path, O_RDONLY | kOpenFlags);
  return fd;
}

// Puts FD back into blocking mode once it is known to be a file that does not block. Of the
// status flags that F_SETFL sets, the open asked for O_NONBLOCK alone: clearing them all
// clears just that one, without a system call to ask for the flags first.
void ClearNonBlocking(int fd) {
  if (fcntl(fd, F_SETFL, 0) < 0) RaiseErrno(errno, FileActivity::kOpen);
}

void StatDescriptor(int fd, struct stat& status) {
  if (fstat(fd, &status) != 0) RaiseErrno(errno, FileActivity::kOpen);
}

// Reads LENGTH bytes at OFFSET, fewer only at the end of the file. -1 and errno set on failure.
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

// Writes all of TEXT, at OFFSET with pwrite, or at the descriptor's position with write when
// OFFSET is negative (a device or FIFO, which has no offsets). 0 or the errno of the failure.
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

// ---- Picture files ------------------------------------------------------------------------

struct PictureSlot {
  int fd = -1;
  off_t windowStart = 0;  // the slot's window (WindowOf) holds the bytes from here on
  std::size_t windowLength = 0;
  bool windowValid = false;
  bool endKnown = false;  // a short read has shown where the file ends
  off_t end = 0;
};

std::array<PictureSlot, kPictureSlots>& Slots() {
  static std::array<PictureSlot, kPictureSlots> slots;
  return slots;
}

// The read windows, one per slot. Static storage that starts zeroed costs a run nothing to
// set up or free, and only the pages that a read fills are ever touched.
char gWindows[kPictureSlots][kWindowBytes];

char* WindowOf(const PictureSlot& slot) {
  return gWindows[&slot - Slots().data()];
}

// The slot FILE refers to while it is open, else nullptr.
PictureSlot* OpenSlot(const PictureFile& file) {
  if (file.slot < 0 || file.slot >= kPictureSlots) return nullptr;
  PictureSlot& slot = Slots()[static_cast<std::size_t>(file.slot)];
  return slot.fd >= 0 ? &slot : nullptr;
}

// Forgets the slot's file and hands back its descriptor for closing.
int VacateSlot(PictureSlot& slot) {
  int fd = slot.fd;
  slot.fd = -1;
  slot.windowValid = false;
  slot.endKnown = false;
  return fd;
}

// Opens an existing picture file's descriptor the slow way: through the name rules, creating
// a missing final component as spelled.
int OpenByDosName(const std::string& name) {
  std::string path;
  bool exists = false;
  ResolveDosName(name, path, exists);
  int fd = OpenForReadingAndWriting(path, !exists);
  if (fd >= 0) return fd;
  // The directories were found, so a missing entry now is the file itself: it could neither
  // be created (or was gone) nor found.
  if (errno == ENOENT) errtrap::RaiseError(errtrap::kFileNotFound);
  RaiseErrno(errno, exists ? FileActivity::kOpen : FileActivity::kCreate);
}

void FillWindow(PictureSlot& slot, off_t start) {
  slot.windowValid = false;
  // One pread per window: a regular file reads short only at its end, so a short read is
  // taken as the end and records past it cost no more system calls.
  ssize_t got;
  do {
    got = pread(slot.fd, WindowOf(slot), kWindowBytes, start);
  } while (got < 0 && errno == EINTR);
  if (got < 0) RaiseErrno(errno, FileActivity::kRead);
  slot.windowStart = start;
  slot.windowLength = static_cast<std::size_t>(got);
  slot.windowValid = true;
  if (slot.windowLength < static_cast<std::size_t>(kWindowBytes)) {
    slot.endKnown = true;
    slot.end = start + got;
  }
}

// The read of a record that the window does not hold whole: another window, a record that
// the end of the file cuts short, or one past the end. Kept out of ReadPictureRecord so
// that the common read stays small.
[[gnu::noinline]] void ReadOutsideWindow(PictureSlot& slot, off_t offset, RecordBytes& bytes,
                                         bool& whole) {
  RecordBytes got{};
  std::size_t count = 0;
  if (!slot.endKnown || offset < slot.end) {
    // Windows start at multiples of 64 KiB, and records at multiples of 16: a record never
    // straddles two windows.
    const off_t start = offset - offset % kWindowBytes;
    if (!slot.windowValid || slot.windowStart != start) FillWindow(slot, start);
    const std::size_t at = static_cast<std::size_t>(offset - start);
    if (at < slot.windowLength) {
      count = std::min<std::size_t>(kRecordBytes, slot.windowLength - at);
      std::memcpy(got.data(), WindowOf(slot) + at, count);
    }
  }
  bytes = got;
  whole = count == kRecordBytes;
}

// ---- The report file ----------------------------------------------------------------------

struct ReportState {
  int fd = -1;
  bool regular = false;      // a device or FIFO takes the lines as a stream
  off_t mark = 0;            // where the new lines begin
  off_t originalLength = 0;  // the file's length at the open
  std::string replaced;      // the bytes from the mark to the end at the open
  std::string lines;         // collected, written at the close
};

ReportState& Report() {
  static ReportState report;
  return report;
}

// Puts a regular report file back as it was at the open. Best effort: it runs only on the way
// to raising the error that made it necessary, and that error is the one to report.
// The length first: that frees whatever the failed write added, making room for the rest.
void PutBack(int fd, const ReportState& report) {
  if (!report.regular) return;
  TruncateTo(fd, report.originalLength);
  WriteAll(fd, report.replaced, report.mark);
}

// Writes the collected lines over the mark and cuts off what is left of the old tail.
void WriteLines(const ReportState& report) {
  CheckFault(FaultOperation::kWrite, 0);
  int err = WriteAll(report.fd, report.lines, report.regular ? report.mark : -1);
  if (err != 0) RaiseErrno(err, FileActivity::kWrite);
  const off_t end = report.mark + static_cast<off_t>(report.lines.size());
  if (report.regular && end < report.originalLength) {
    err = TruncateTo(report.fd, end);
    if (err != 0) RaiseErrno(err, FileActivity::kWrite);
  }
}

}  // namespace

void OpenPictureFile(const std::string& name, PictureFile& file) {
  CheckFault(FaultOperation::kOpen, 0);
  CheckDosName(name);
  if (PictureSlot* previous = OpenSlot(file)) {
    // A handle is reused without its close: the file was only read, so it just goes.
    close(VacateSlot(*previous));
  }
  file.slot = -1;
  std::array<PictureSlot, kPictureSlots>& slots = Slots();
  auto free =
      std::find_if(slots.begin(), slots.end(), [](const PictureSlot& s) { return s.fd < 0; });
  if (free == slots.end()) RaiseErrno(EMFILE, FileActivity::kOpen);

  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  int fd = OpenForReadingAndWriting(path, false);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) fd = OpenByDosName(name);
  if (fd < 0) RaiseErrno(errno, FileActivity::kOpen);
  Descriptor opened(fd);

  struct stat status;
  StatDescriptor(fd, status);
  if (!S_ISREG(status.st_mode)) errtrap::RaiseError(errtrap::kPathFileAccessError);
  ClearNonBlocking(fd);

  free->fd = opened.Release();
  free->windowValid = false;
  free->endKnown = false;
  file.slot = static_cast<int>(free - slots.begin());
}

void ReadPictureRecord(PictureFile& file, std::int32_t number, RecordBytes& bytes, bool& whole) {
  CheckFault(FaultOperation::kRead, number);
  PictureSlot* slot = OpenSlot(file);
  // Reading without an open file, or a record before the first, is a caller's mistake.
  if (slot == nullptr || number < 1) errtrap::RaiseError(errtrap::kIllegalFunctionCall);

  const off_t offset = static_cast<off_t>(number - 1) * kRecordBytes;
  // Nearly every read takes a whole record from the window read already.
  if (slot->windowValid && offset >= slot->windowStart &&
      offset - slot->windowStart + kRecordBytes <= static_cast<off_t>(slot->windowLength)) {
    std::memcpy(bytes.data(), WindowOf(*slot) + (offset - slot->windowStart), kRecordBytes);
    whole = true;
    return;
  }

  ReadOutsideWindow(*slot, offset, bytes, whole);
}

void ClosePictureFile(PictureFile& file) {
  CheckFault(FaultOperation::kClose, 0);
  PictureSlot* slot = OpenSlot(file);
  file.slot = -1;
  if (slot == nullptr) return;
  // The descriptor is released even when close reports an error, so the slot is free either
  // way and a repeated close finds nothing left to do.
  if (close(VacateSlot(*slot)) != 0 && errno != EINTR) RaiseErrno(errno, FileActivity::kClose);
}

void PictureFileExists(const std::string& name, bool& exists) {
  std::string path;
  ResolveDosName(name, path, exists);
}

void OpenReportFile(const std::string& name) {
  CheckFault(FaultOperation::kOpen, 0);
  if (Report().fd >= 0) errtrap::RaiseError(errtrap::kIllegalFunctionCall);
  std::string path;
  bool exists = false;
  ResolveDosName(name, path, exists);
  // Opened for reading too, a FIFO would have the program as its own reader: the lines would
  // vanish unread, and a report larger than the pipe would wait for ever. Opened for writing
  // only, without blocking, a FIFO that nobody reads is refused (ENXIO).
  struct stat named;
  const bool fifo = exists && stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode);
  int fd = OpenRetrying(path, (fifo ? O_WRONLY : O_RDWR | O_CREAT) | kOpenFlags);
  if (fd < 0) RaiseErrno(errno, exists ? FileActivity::kOpen : FileActivity::kCreate);
  Descriptor opened(fd);

  struct stat status;
  StatDescriptor(fd, status);
  // A report goes to a file, or as a stream to a character device or FIFO; never over a
  // directory or a disk device.
  if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode) && !S_ISFIFO(status.st_mode))
    errtrap::RaiseError(errtrap::kPathFileAccessError);
  ClearNonBlocking(fd);

  ReportState report;
  report.regular = S_ISREG(status.st_mode);
  if (report.regular) {
    const off_t length = status.st_size;
    const off_t tailLength = std::min(length, kMarkSearchBytes);
    std::string tail(static_cast<std::size_t>(tailLength), '\0');
    ssize_t got = ReadAt(fd, tail.data(), tail.size(), length - tailLength);
    if (got < 0) RaiseErrno(errno, FileActivity::kRead);
    // A file cut shorter since fstat ends where the read ended.
    tail.resize(static_cast<std::size_t>(got));
    report.originalLength = length - tailLength + got;
    // The mark is where the text ends: a 0x1A that a line end follows is a byte of a line (a
    // drawing's text may hold it), and the lines after it must not be written over.
    const std::size_t lastLineEnd = tail.rfind('\n');
    const std::size_t searchFrom = lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1;
    std::size_t markAt = tail.find(kEndOfFileMark, searchFrom);
    if (markAt == std::string::npos) markAt = tail.size();
    report.mark = length - tailLength + static_cast<off_t>(markAt);
    report.replaced = tail.substr(markAt);
  }
  report.fd = opened.Release();
  Report() = std::move(report);
}

void AppendReport(std::string_view text) {
  ReportState& report = Report();
  if (report.fd < 0) errtrap::RaiseError(errtrap::kIllegalFunctionCall);
  report.lines.append(text);
}

void CloseReportFile() {
  if (Report().fd < 0) return;
  // The report is closed from here on, whatever happens to the write.
  const ReportState report = std::move(Report());
  Report() = ReportState{};
  Descriptor opened(report.fd);

  try {
    WriteLines(report);
    CheckFault(FaultOperation::kClose, 0);
  } catch (const errtrap::RunTimeError&) {
    PutBack(report.fd, report);
    throw;
  }

  // A close can still fail (a network disk that writes only now). A second descriptor keeps
  // the file reachable so that it can be put back then.
  int keeper = -1;
  if (report.regular) {
    keeper = fcntl(report.fd, F_DUPFD_CLOEXEC, 0);
    if (keeper < 0) {
      int err = errno;
      PutBack(report.fd, report);
      RaiseErrno(err, FileActivity::kClose);
    }
  }
  Descriptor kept(keeper);
  if (close(opened.Release()) != 0 && errno != EINTR) {
    int err = errno;
    PutBack(keeper, report);
    RaiseErrno(err, FileActivity::kClose);
  }
  // Closing the second descriptor has nothing left to write; the first close took the data.
}

void CloseAllFiles() {
  // The program is ending: picture files were only read, and an unclosed report is dropped
  // unwritten, so a failing close has nothing left to lose.
  for (PictureSlot& slot : Slots()) {
    if (slot.fd >= 0) close(VacateSlot(slot));
  }
  ReportState& report = Report();
  if (report.fd >= 0) close(report.fd);
  report = ReportState{};
}

}  // namespace platform
