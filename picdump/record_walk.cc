#include "picdump/record_walk.h"

#include <string_view>

#include "errtrap/text.h"
#include "errtrap/trap.h"
#include "picdump/file_names.h"
#include "piclib/element_table.h"
#include "piclib/library_state.h"

namespace picdump {
namespace {

constexpr std::int16_t kTextKind = 4;
constexpr std::int16_t kKind100 = 100;

// Whether PIECE, with its trailing blanks removed, ends in the continuation mark "~".
bool Continued(std::string_view piece) {
  errtrap::TrimTrailingBlanks(piece);
  return !piece.empty() && piece.back() == '~';
}

// Reads the next record into WALK with the given role.
WalkedRecord& ReadNext(RecordWalk& walk, RecordRole role) {
  std::int32_t number = piclib::Library().nextRecord;
  piclib::ReadNextPictureRecord();
  WalkedRecord& record = walk.records.emplace_back();
  record.number = number;
  record.role = role;
  record.whole = piclib::Library().lastReadWhole;
  record.record = piclib::Library().record;
  return record;
}

}  // namespace

void WalkRecords(const std::string& drawingName, RecordWalk& walk) {
  walk = RecordWalk{};
  errtrap::ArmErrorTrap();
  errtrap::Trap().currentFileName = drawingName;
  piclib::OpenCurrentPictureFile();
  walk.fileName = LoadedFileName();

  piclib::ReadPictureRecordNumber(1);
  WalkedRecord& header = walk.records.emplace_back();
  header.number = 1;
  header.whole = piclib::Library().lastReadWhole;
  header.record = piclib::Library().record;
  piclib::DecodeHeader(header.record, walk.header);
  piclib::FormatVersion(walk.header, walk.formatVersion);
  const bool kind100Continues = !piclib::VersionCharBelow(walk.header, '1');

  bool fileEnded = !header.whole;
  std::int16_t element = 0;
  while (!fileEnded && !walk.endsAtBlankContinuation && element < walk.header.ElementCount) {
    ++element;
    WalkedRecord& record = ReadNext(walk, RecordRole::kElement);
    record.element = element;
    record.kind = piclib::ElementKind(piclib::RecordWord(record.record, 2));
    fileEnded = !record.whole;
    bool continued = (record.kind == kTextKind || (record.kind == kKind100 && kind100Continues)) &&
                     Continued(piclib::TailText(record.record));
    for (std::int32_t n = 1; continued && !fileEnded; ++n) {
      WalkedRecord& piece = ReadNext(walk, RecordRole::kContinuation);
      piece.element = element;
      piece.continuation = n;
      fileEnded = !piece.whole;
      std::string_view text = piclib::FullText(piece.record);
      errtrap::TrimTrailingBlanks(text);
      if (text.empty()) {
        piece.blank = true;
        walk.endsAtBlankContinuation = true;
        break;
      }
      continued = Continued(text);
    }
  }

  if (walk.endsAtBlankContinuation) {
    // The loader stops here; nothing after this record is read.
  } else if (fileEnded) {
    // A record the file does not hold whole ends in zero bytes, so it never continues; each
    // element still to come is one record of 16 zero bytes.
    if (walk.header.ElementCount > element)
      walk.recordsPastEnd = walk.header.ElementCount - element;
  } else {
    for (;;) {
      piclib::ReadNextPictureRecord();
      if (!piclib::Library().lastReadWhole) break;
      ++walk.recordsNotRead;
    }
  }
  piclib::CloseCurrentPictureFile();
}

std::string_view RecordRoleName(RecordRole role) {
  switch (role) {
    case RecordRole::kHeader:
      return "header";
    case RecordRole::kElement:
      return "element";
    case RecordRole::kContinuation:
      return "continuation";
  }
  return "";
}

}  // namespace picdump
