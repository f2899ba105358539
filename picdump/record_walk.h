// The records of a drawing's picture file in the order the drawing loader reads them: the
// header, one element record per element, and the continuation records that follow a text
// element (kind 4) and, when the version character is "1" or above, a kind-100 element.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "piclib/pic_record.h"

namespace picdump {

enum class RecordRole { kHeader, kElement, kContinuation };

// "header", "element" or "continuation", as both outputs name the roles.
std::string_view RecordRoleName(RecordRole role);

struct WalkedRecord {
  std::int32_t number = 0;  // 1 for the header
  RecordRole role = RecordRole::kHeader;
  std::int16_t element = 0;       // kElement, kContinuation: the element, 1 to ElementCount
  std::int16_t kind = 0;          // kElement: the low byte of word 2
  std::int32_t continuation = 0;  // kContinuation: 1 for the element's first one
  bool whole = true;              // false when the file ends inside or before the record
  bool blank = false;             // kContinuation: all sixteen bytes are blanks
  piclib::PicRecord record;
};

struct RecordWalk {
  std::string fileName;
  piclib::PicHeader header;
  std::int16_t formatVersion = 0;
  std::vector<WalkedRecord> records;
  // Records the loader would go on to read past the end of the file (as 16 zero bytes).
  std::int32_t recordsPastEnd = 0;
  // Whole records of the file after the last one the loader reads.
  std::int32_t recordsNotRead = 0;
  // The walk ended at a continuation record of sixteen blanks, where the loader stops with
  // run-time error 5.
  bool endsAtBlankContinuation = false;
};

// Walks the picture file DRAWINGNAME + ".pic" as the drawing loader does, without loading
// it. The walk stops at the first record that the file does not hold whole (shown with its
// missing bytes as 0) or where the loader would stop. Arms the error trap and sets the
// current file name first, as a load does, so file errors meet the same operator prompts.
void WalkRecords(const std::string& drawingName, RecordWalk& walk);

}  // namespace picdump
