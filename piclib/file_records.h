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
    ahead_ = {};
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
    next_ = number + 1;
  }
  void ReadElement() { ReadNext(); }
  void ReadContinuation() { ReadNext(); }

  char* ChainBuffer() {
    if (!chain_) chain_ = std::make_unique_for_overwrite<char[]>(errtrap::kMaxTextLength);
    return chain_.get();
  }

 private:
  // The next record from the file's window while it holds it whole, else a read of its own.
  void ReadNext() {
    if (ahead_.empty()) {
      ReadNumber(next_);
      if (file_ != nullptr) ahead_ = file_->Buffered(next_);
      return;
    }
    std::memcpy(record_.bytes.data(), ahead_.data(), platform::kRecordBytes);
    ahead_ = ahead_.subspan(platform::kRecordBytes);
    number_ = next_++;
    lastReadWhole_ = true;
  }

  platform::RecordFile* file_;
  std::span<const unsigned char> ahead_;  // the records after the one read last
  PicRecord record_;
  bool lastReadWhole_ = false;
  std::int32_t number_ = 0;
  std::int32_t next_ = 1;
  std::unique_ptr<char[]> chain_;  // made at the first continued text
};

// Opens PATH for the reader: existing files only, so nothing is ever created. Leaves FILE
// empty for a missing file when MISSINGFILE says to read it as empty; raises ReadError for
// every other failure.
void OpenForReading(const std::string& path, MissingFile missingFile,
                    std::optional<platform::RecordFile>& file);

// The header's values as the reader hands them back, and what they decide about the
// element records.
void DecodeDrawingHeader(const PicRecord& record, DrawingHeader& header, DrawingFormat& format);

// Throws the ReadError for ERROR, concerning FILE and RECORD (0 for the file as a whole).
[[noreturn]] void RaiseReadError(const errtrap::RunTimeError& error, const std::string& file,
                                 std::int32_t record);

}  // namespace piclib
