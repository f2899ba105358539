// Picture files over POSIX descriptors: a small table of slots, each read through its own
// 64 KiB window in static storage.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "errtrap/run_time_error.h"
#include "platform/dos_names.h"
#include "platform/errno_map.h"
#include "platform/faults.h"
#include "platform/posix_io.h"

namespace platform {
namespace {

using posix::Descriptor;
using posix::RaiseErrno;

constexpr int kPictureSlots = 8;
constexpr off_t kWindowBytes = 64 * 1024;

// Opens PATH for reading and writing, or for reading only when writing is refused. CREATE
// adds O_CREAT to the first attempt; the read-only attempt never creates. -1 and errno set
// on failure.
int OpenForReadingAndWriting(const std::string& path, bool create) {
  int fd = posix::OpenRetrying(path, O_RDWR | posix::kOpenFlags | (create ? O_CREAT : 0));
  if (fd < 0 && posix::WritingRefused(errno))
    fd = posix::OpenRetrying(path, O_RDONLY | posix::kOpenFlags);
  return fd;
}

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
  posix::StatDescriptor(fd, status);
  if (!S_ISREG(status.st_mode)) errtrap::RaiseError(errtrap::kPathFileAccessError);
  posix::ClearNonBlocking(fd);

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

void CloseAllPictureFiles() {
  // The program is ending and picture files were only read: a failing close has nothing
  // left to lose.
  for (PictureSlot& slot : Slots()) {
    if (slot.fd >= 0) close(VacateSlot(slot));
  }
}

}  // namespace platform
