// The header record of a picture file and what the format version decides.
#include "piclib/pic_record.h"

#include "errtrap/word.h"

namespace piclib {

// Assigns every field of HEADER, so nothing from an earlier decode survives. The words are signed
// and passed on unchecked: bytes FF FF at the start give ElementCount -1.
void DecodeHeader(const PicRecord& record, PicHeader& header) {
  header.ElementCount = RecordWord(record, 0);
  header.YScaleCode = RecordWord(record, 1);
  header.HeaderWord2 = RecordWord(record, 2);
  header.HeaderWord3 = RecordWord(record, 3);
  header.SheetLetter = record.bytes[8];
  header.VersionChar = record.bytes[10];
}

void FormatVersion(const PicHeader& header, std::int16_t& version) {
  unsigned char c = header.VersionChar;
  // Version 0 does not prove that the byte was '0': 'A' gives 0 too, though VersionCharBelow puts
  // 'A' above '3'.
  version = (c >= '0' && c <= '9') ? static_cast<std::int16_t>(c - '0') : std::int16_t{0};
}

void SheetOriginOffsets(const std::int16_t& yScaleCode, std::int16_t& xOffset,
                        std::int16_t& yOffset) {
  constexpr double kSheetHeight = 161.0;
  xOffset = kSheetOriginX;
  errtrap::RoundToWord((yScaleCode == 1 ? 0.5 : 1.0) * kSheetHeight, yOffset);
}

}  // namespace piclib
