// The parts of the loader core that are the same for every record source.
#include "piclib/load_core.h"

#include "errtrap/word.h"

namespace piclib {

DrawingFormat DrawingFormatOf(const PicHeader& header) {
  std::int16_t formatVersion = 0;
  FormatVersion(header, formatVersion);
  DrawingFormat format;
  format.oldKind100Layout = VersionCharBelow(header, '1');
  format.decrementColumn5 = VersionCharBelow(header, '3');
  format.shiftToOrigin = formatVersion < 2;
  SheetOriginOffsets(header.YScaleCode, format.xOffset, format.yOffset);
  return format;
}

std::string SheetLetterText(unsigned char sheetByte) {
  if (sheetByte < 'A' || sheetByte > 'E') return "A";
  return std::string(1, static_cast<char>(sheetByte));
}

std::int16_t ReencodeOldPackedWord(std::int16_t word) {
  std::int16_t quantity = 0;
  // Flooring a floating-point quotient keeps negative quantities right: -1 gives -1, where integer
  // division would give 0. Word 53 holds quantity 3 and code 5 and becomes 3 * 64 + 5 = 197. Bit 3
  // is dropped.
  errtrap::FloorToWord(word / 16.0, quantity);
  return errtrap::Wrap16(std::int64_t{quantity} * 64 + (word & 7));
}

}  // namespace piclib
