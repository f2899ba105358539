// The parts of the loader core that are the same for every record source.
#include "piclib/load_core.h"

#include "errtrap/word.h"

namespace piclib {

void DrawingFormatOf(const PicHeader& header, DrawingFormat& format) {
  std::int16_t formatVersion = 0;
  FormatVersion(header, formatVersion);
  format.oldKind100Layout = VersionCharBelow(header, '1');
  format.decrementColumn5 = VersionCharBelow(header, '3');
  format.shiftToOrigin = formatVersion < 2;
  SheetOriginOffsets(header.YScaleCode, format.xOffset, format.yOffset);
}

void SheetLetterText(unsigned char sheetByte, std::string& letter) {
  letter.assign(1, static_cast<char>(sheetByte));
  if (sheetByte < 'A' || sheetByte > 'E') letter = "A";
}

std::int16_t ReencodeOldPackedWord(std::int16_t word) {
  std::int16_t quantity = 0;
  errtrap::FloorToWord(word / 16.0, quantity);
  return errtrap::Wrap16(std::int64_t{quantity} * 64 + (word & 7));
}

}  // namespace piclib
