// The records of a drawing's picture file, walked as the drawing loader reads them: the
// header, one element record per element and the continuation records of its text. For
// programs that show or check a file record by record (picdump --records). Part of the
// reader: nothing is created, written, printed or armed, failures are ReadErrors, and calls
// share no state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "piclib/pic_record.h"
#include "piclib/reader.h"

namespace piclib {

// The header's values that RECORD, a drawing's record 1, gives, as ReadDrawing hands them
// back.
DrawingHeader DrawingHeaderOf(const PicRecord& record);

enum class RecordRole : std::uint8_t {
  kHeader,        // record 1
  kElement,       // the record of one element
  kContinuation,  // a continuation record of the text of the element before it
};

// One record as the loader reads it.
struct WalkedRecord {
  std::int32_t number = 0;  // 1-based; 1 for the header
  RecordRole role = RecordRole::kHeader;
  std::int16_t element = 0;       // kElement, kContinuation: the element, 1 to ElementCount
  std::int16_t kind = 0;          // kElement, kContinuation: the element's kind (low byte of w2)
  std::int32_t continuation = 0;  // kContinuation: 1 for the element's first one
  bool whole = true;              // false when the file ends inside or before the record
  bool blank = false;             // kContinuation: all sixteen bytes are blanks
  PicRecord record;               // the bytes as read, those the file lacks as 0
};

// How a walk ended.
enum class WalkEnd : std::uint8_t {
  kAllRead,            // every element was read (some perhaps past the end of the file)
  kBlankContinuation,  // at an all-blank continuation record, where the loader raises 5
  kTextTooLong,        // at the record whose text passed 32767 bytes, where it raises 14
};

struct RecordWalk {
  std::string file;  // the path that was opened
  DrawingHeader header;
  WalkEnd end = WalkEnd::kAllRead;
  std::int32_t endRecord = 0;  // kBlankContinuation, kTextTooLong: the record where it stopped
  // The first record the file did not hold whole ends the visits: every element after it is
  // a record of 16 zero bytes (kind 0, never continued), counted here and not visited.
  std::int32_t recordsPastEnd = 0;
  // Whole records of the file after the last one the loader reads, or after the one where
  // it stops (kBlankContinuation, kTextTooLong); 0 when the file ended.
  std::int32_t recordsNotRead = 0;
};

// Called once per record, in file order, while the walk runs.
using RecordVisitor = std::function<void(const WalkedRecord&)>;

// Walks the picture file at PATH (opened as given) as ReadDrawing reads it, handing VISIT
// each record read up to and including the first the file does not hold whole. Memory stays
// bounded whatever the file's size: no record is kept after its visit. A file that does not
// exist raises ReadError 53; a failed read raises ReadError naming the record. An exception
// thrown by VISIT ends the walk and is passed on unchanged.
RecordWalk WalkRecords(const std::string& path, const RecordVisitor& visit);

}  // namespace piclib
