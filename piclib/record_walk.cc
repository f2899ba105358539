// The record walk: the drawing loader's core run over a record source that shows each read
// to the caller's visitor, with rows that are made and dropped.
#include "piclib/record_walk.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "piclib/element_table.h"
#include "piclib/file_records.h"
#include "piclib/load_core.h"

namespace piclib {
namespace {

// A record source (load_core.h) that hands every record read to the visitor with its role.
class VisitedRecords {
 public:
  VisitedRecords(FileRecords& records, const RecordVisitor& visit)
      : records_(records), visit_(visit) {}

  const PicRecord& Record() const { return records_.Record(); }
  char* ChainBuffer() { return records_.ChainBuffer(); }

  void ReadHeader() {
    records_.ReadNumber(1);
    Visit(RecordRole::kHeader);
  }
  void ReadElement() {
    records_.ReadElement();
    ++element_;
    continuation_ = 0;
    kind_ = ElementKind(RecordWord(Record(), 2));
    Visit(RecordRole::kElement);
  }
  void ReadContinuation() {
    records_.ReadContinuation();
    ++continuation_;
    Visit(RecordRole::kContinuation);
  }

  std::int16_t Element() const { return element_; }
  bool LastBlank() const { return lastBlank_; }

 private:
  void Visit(RecordRole role) {
    WalkedRecord walked;
    walked.number = records_.RecordNumber();
    walked.role = role;
    walked.whole = records_.LastReadWhole();
    walked.record = Record();
    if (role != RecordRole::kHeader) {
      walked.element = element_;
      walked.kind = kind_;
    }
    if (role == RecordRole::kContinuation) {
      walked.continuation = continuation_;
      std::string_view text = FullText(walked.record);
      errtrap::TrimTrailingBlanks(text);
      walked.blank = text.empty();
    }
    lastBlank_ = walked.blank;
    visit_(walked);
  }

  FileRecords& records_;
  const RecordVisitor& visit_;
  std::int16_t element_ = 0;
  std::int16_t kind_ = 0;
  std::int32_t continuation_ = 0;
  bool lastBlank_ = false;
};
static_assert(RecordSource<VisitedRecords>);

// The whole records of FILE after record NUMBER.
std::int32_t RecordsAfter(const platform::RecordFile& file, std::int32_t number) {
  const std::int64_t after = file.Size() / kRecordLength - number;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(after, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

RecordWalk WalkRecords(const std::string& path, const RecordVisitor& visit) {
  RecordWalk walk;
  walk.file = path;
  std::optional<platform::RecordFile> file = OpenForReading(path, MissingFile::kError);
  FileRecords records(&*file);
  VisitedRecords visited(records, visit);
  try {
    visited.ReadHeader();
    DrawingFormat format;
    DecodeDrawingHeader(records.Record(), walk.header, format);
    bool fileEnded = !records.LastReadWhole();
    ElementRow cells{};
    std::string text;
    while (!fileEnded && visited.Element() < walk.header.elementCount) {
      ReadDrawingElement(visited, format, cells, text);
      // A record the file does not hold whole ends in zero bytes, so it never continues.
      fileEnded = !records.LastReadWhole();
    }
    if (fileEnded) {
      if (walk.header.elementCount > visited.Element())
        walk.recordsPastEnd = walk.header.elementCount - visited.Element();
    } else {
      walk.recordsNotRead = RecordsAfter(*file, records.RecordNumber());
    }
  } catch (const errtrap::RunTimeError& error) {
    if (error.number == errtrap::kIllegalFunctionCall && visited.LastBlank()) {
      walk.end = WalkEnd::kBlankContinuation;
    } else if (error.number == errtrap::kOutOfStringSpace) {
      walk.end = WalkEnd::kTextTooLong;
    } else {
      RaiseReadError(error, path, records.RecordNumber());
    }
    walk.endRecord = records.RecordNumber();
    // The whole records after the one the loader stops at are not read either.
    walk.recordsNotRead = RecordsAfter(*file, walk.endRecord);
  }
  return walk;
}

}  // namespace piclib
