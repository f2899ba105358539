// Picture files opened for reading only, one object per open file. Each RecordFile owns its
// descriptor and its read window and shares nothing with any other, so that any number of
// them may be open and read on any threads at once. Failures raise run-time errors
// (errtrap/run_time_error.h) whose numbers come from the errno table (errno_map.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/files.h"
#include "platform/record_window.h"

namespace platform {

// What an open does when the file it names does not exist.
enum class OpenDisposition : std::uint8_t {
  kOpenAlways,    // creates the file empty, then opens it
  kOpenExisting,  // raises 53 (File not found); nothing is created
};

class RecordFile {
 public:
  // Opens PATH as given (no DOS name rules) for reading only, in one open call, so that a
  // file removed or made at the same moment is either opened or missing, never created by
  // kOpenExisting. A missing final component raises 53 (kOpenExisting), a missing directory
  // of the path 76; something that is not a regular file (a directory, a device, a FIFO,
  // which is opened without waiting for a writer) raises 75; any other failure the errno
  // table's number for an open.
  RecordFile(const std::string& path, OpenDisposition disposition);
  ~RecordFile();
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Reads record NUMBER (1-based; bytes 16(n-1) to 16n-1) into BYTES. Bytes past the end of
  // the file read as 0 and WHOLE tells whether the file held the whole record. Reads go
  // through a window of up to 64 KiB, a few system calls per file. A NUMBER below 1 raises
  // 5; a failed read raises the errno table's number for a read (57 for EIO). BYTES and
  // WHOLE change only when the read succeeds.
  void Read(std::int32_t number, RecordBytes& bytes, bool& whole);

  // The records from NUMBER on that the read window holds whole, as their bytes: each is what
  // Read of its number would read now (see BufferedPictureRecords in files.h). Valid until the
  // next Read.
  std::span<const unsigned char> Buffered(std::int32_t number) const;

  // The file's length in bytes when it was opened.
  std::int64_t Size() const { return size_; }

 private:
  int fd_ = -1;
  std::int64_t size_ = 0;
  std::unique_ptr<unsigned char[]> buffer_;  // the window's bytes
  RecordWindow window_;
};

// Whether PATH, taken as given, names something that exists and is no directory. Creates
// nothing; a failure to look counts as not existing.
bool FileExistsAsGiven(const std::string& path);

}  // namespace platform
