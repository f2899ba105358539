// The loader core's record source (load_core.h) over a file of the reader's own: reads go
// straight to a platform::RecordFile, and a failure is handed on as the run-time error it
// is, for the reader to turn into a ReadError naming the record. Also the reader's way to
// open a file and to turn run-time errors into ReadErrors. Internal to the library.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "piclib/load_core.h"
#include "piclib/pic_record.h"
#include "piclib/reader.h"
#include "platform/record_file.h"

namespace piclib {

class FileRecords {
 public:
  // FILE may be null: a missing file read as an empty one, every record 16 zero bytes.
  explicit FileRecords(platform::RecordFile* file) : file_(file) {}

  const PicRecord& Record() const { return record_; }
  bool LastReadWhole() const { return lastReadWhole_; }
  // The record being read, or read last; 0 before the first read.
  std::int32_t RecordNumber() const { return number_; }
  // The record the next sequential read delivers.
  std::int32_t NextRecord() const { return next_; }

  void ReadNumber(std::int32_t number) {
    ahead_ = aheadEnd_ = nullptr;
    number_ = number;
    // The read position must stay representable after the read.
    if (number == std::numeric_limits<std::int32_t>::max()) {
      errtrap::RaiseError(errtrap::kOverflow);
    }
    if (file_ != nullptr) {
      file_->Read(number, record_.bytes, lastReadWhole_);
    } else {
      record_ = PicRecord{};
      lastReadWhole_ = false;
    }
    if (!lastReadWhole_) ++notWhole_;
    next_ = number + 1;
  }
  // The reads so far that the file did not hold whole.
  std::int32_t NotWhole() const { return notWhole_; }
  void ReadElement() { ReadNext(); }
  void ReadContinuation() { ReadNext(); }

  char* ChainBuffer() {
    if (!chain_) chain_ = std::make_unique_for_overwrite<char[]>(errtrap::kMaxTextLength);
    return chain_.get();
  }

 private:
  // The next record from the file's window while it holds it whole, else a read of its own.
  void ReadNext() {
    if (ahead_ == aheadEnd_) {
      ReadNumber(next_);
      if (file_ == nullptr) return;
      const std::span<const unsigned char> ahead = file_->Buffered(next_);
      ahead_ = ahead.data();
      aheadEnd_ = ahead.data() + ahead.size();
      return;
    }
    // The whole-record flag stays set: records are held ahead only after a read of a whole
    // record.
    std::memcpy(record_.bytes.data(), ahead_, platform::kRecordBytes);
    ahead_ += platform::kRecordBytes;
    number_ = next_++;
  }

  platform::RecordFile* file_;
  // The records after the one read last that the file's window holds.
  const unsigned char* ahead_ = nullptr;
  const unsigned char* aheadEnd_ = nullptr;
  PicRecord record_;
  bool lastReadWhole_ = false;
  std::int32_t number_ = 0;
  std::int32_t next_ = 1;
  std::int32_t notWhole_ = 0;
  std::unique_ptr<char[]> chain_;  // made at the first continued text
};
static_assert(RecordSource<FileRecords>);

// Opens PATH for the reader: existing files only, so nothing is ever created. No file for a
// missing one when MISSINGFILE says to read it as empty; raises ReadError for every other
// failure.
std::optional<platform::RecordFile> OpenForReading(const std::string& path,
                                                   MissingFile missingFile);

// The header's values as the reader hands them back, and what they decide about the
// element records.
void DecodeDrawingHeader(const PicRecord& record, DrawingHeader& header, DrawingFormat& format);

// Throws the ReadError for ERROR, concerning FILE and RECORD (0 for the file as a whole).
[[noreturn]] void RaiseReadError(const errtrap::RunTimeError& error, const std::string& file,
                                 std::int32_t record);

}  // namespace piclib
