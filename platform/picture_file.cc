// Picture files over POSIX descriptors: a small table of slots, each read through its own
// 64 KiB window in static storage.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <utility>

#include "errtrap/run_time_error.h"
#include "platform/dos_names.h"
#include "platform/errno_map.h"
#include "platform/faults.h"
#include "platform/posix_io.h"
#include "platform/record_window.h"

namespace platform {
namespace {

using posix::Descriptor;
using posix::RaiseErrno;

constexpr int kPictureSlots = 8;
constexpr std::int64_t kWindowBytes = 64 * 1024;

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
  RecordWindow window;  // over the slot's part of gWindows
};

std::array<PictureSlot, kPictureSlots>& Slots() {
  static std::array<PictureSlot, kPictureSlots> slots;
  return slots;
}

// The read windows, one per slot. Static storage that starts zeroed costs a run nothing to
// set up or free, and only the pages that a read fills are ever touched.
unsigned char gWindows[kPictureSlots][kWindowBytes];

// The slot FILE refers to while it is open, else nullptr.
PictureSlot* OpenSlot(const PictureFile& file) {
  if (file.slot < 0 || file.slot >= kPictureSlots) return nullptr;
  PictureSlot& slot = Slots()[static_cast<std::size_t>(file.slot)];
  return slot.fd >= 0 ? &slot : nullptr;
}

// Forgets the slot's file and hands back its descriptor for closing. The window is left as
// it is: the next open of the slot sets it up anew.
int VacateSlot(PictureSlot& slot) {
  return std::exchange(slot.fd, -1);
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
  file.slot = static_cast<int>(free - slots.begin());
  free->window = RecordWindow{};
  free->window.data = gWindows[file.slot];
  free->window.capacity = kWindowBytes;
}

void ReadPictureRecord(PictureFile& file, std::int32_t number, RecordBytes& bytes, bool& whole) {
  CheckFault(FaultOperation::kRead, number);
  PictureSlot* slot = OpenSlot(file);
  // Reading without an open file, or a record before the first, is a caller's mistake.
  if (slot == nullptr || number < 1) errtrap::RaiseError(errtrap::kIllegalFunctionCall);

  const std::int64_t offset = std::int64_t{number - 1} * kRecordBytes;
  ReadThroughWindow(slot->fd, slot->window, offset, bytes, whole);
}

std::span<const unsigned char> BufferedPictureRecords(const PictureFile& file,
                                                      std::int32_t number) {
  const PictureSlot* slot = OpenSlot(file);
  if (slot == nullptr || number < 1 || FaultsArmed()) return {};
  // Record numbers stay below the largest, which a read refuses.
  const std::int64_t mostRecords = std::numeric_limits<std::int32_t>::max() - std::int64_t{number};
  return WholeRecordsFrom(slot->window, std::int64_t{number - 1} * kRecordBytes, mostRecords);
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
