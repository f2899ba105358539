// Internal to the file layer: the read window through which picture files are read, so that
// a file costs a few system calls and not one per record. The library's picture-file slots
// (picture_file.cc) keep their windows in static storage, each RecordFile (record_file.h)
// its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/files.h"

namespace platform {

struct RecordWindow {
  unsigned char* data = nullptr;
  std::int64_t capacity = 0;  // a multiple of kRecordBytes: no record straddles two windows
  std::int64_t start = 0;     // the window holds the file's bytes from here on
  std::int64_t length = 0;
  bool valid = false;
  bool endKnown = false;  // a short read has shown where the file ends
  std::int64_t end = 0;
};

// The read of a record that WINDOW does not hold whole: another window, a record that the
// end of the file cuts short, or one past the end. Raises the errno table's number for a
// read; BYTES and WHOLE change only when the read succeeds.
void ReadOutsideWindow(int fd, RecordWindow& window, std::int64_t offset, RecordBytes& bytes,
                       bool& whole);

// The records that WINDOW holds whole from the file's byte OFFSET on, as their bytes (a
// multiple of kRecordBytes, at most MOSTRECORDS records); empty when it does not hold the record
// at OFFSET whole.
inline std::span<const unsigned char> WholeRecordsFrom(const RecordWindow& window,
                                                       std::int64_t offset,
                                                       std::int64_t mostRecords) {
  if (!window.valid || offset < window.start || offset >= window.start + window.length) return {};
  const std::int64_t at = offset - window.start;
  const std::int64_t records = std::min((window.length - at) / kRecordBytes, mostRecords);
  return {window.data + at, static_cast<std::size_t>(records * kRecordBytes)};
}

// Reads the record at byte OFFSET of FD through WINDOW into BYTES: the bytes the file lacks
// as 0, WHOLE whether it held the whole record.
inline void ReadThroughWindow(int fd, RecordWindow& window, std::int64_t offset, RecordBytes& bytes,
                              bool& whole) {
  // Nearly every read takes a whole record from the window read already.
  if (window.valid && offset >= window.start &&
      offset - window.start + kRecordBytes <= window.length) {
    std::memcpy(bytes.data(), window.data + (offset - window.start), kRecordBytes);
    whole = true;
    return;
  }
  ReadOutsideWindow(fd, window, offset, bytes, whole);
}

}  // namespace platform
