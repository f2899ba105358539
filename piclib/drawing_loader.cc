// The drawing loader: reads one drawing's picture file into an element table after a base
// row, converting kind-100 elements and coordinates of old format versions on the way.
#include "piclib/drawing_loader.h"

#include <algorithm>
#include <cstddef>

#include "errtrap/text.h"
#include "errtrap/trap.h"
#include "errtrap/word.h"
#include "piclib/library_state.h"
#include "piclib/pic_record.h"
#include "piclib/text_element.h"

namespace piclib {
namespace {

constexpr std::int16_t kTextElement = 4;
constexpr std::int16_t kKind100 = 100;

// Rows that both columns of the table hold and that a 16-bit row number can name.
std::size_t UsableRows(const IntegerMatrix& table, const TextColumn& texts) {
  return std::min({table.size(), texts.size(), std::size_t{32768}});
}

// Converts a kind-100 packed word of the old layout (3-bit code in bits 0-2, the quantity in
// bits 4-15) to the current one (the quantity from bit 6 on); a quantity outside -512..511
// wraps.
std::int16_t ReencodeOldPackedWord(std::int16_t word) {
  std::int16_t quantity = 0;
  errtrap::FloorToWord(word / 16.0, quantity);
  return errtrap::Wrap16(std::int64_t{quantity} * 64 + (word & 7));
}

}  // namespace

void LoadDrawing(const std::int16_t& baseRow, std::int16_t& elementCount, std::int16_t& yScaleCode,
                 IntegerMatrix& table, TextColumn& texts, std::int16_t& headerWord2,
                 std::int16_t& headerWord3, const std::string& drawingName,
                 std::string& sheetLetter) {
  errtrap::RunLibraryProcedure([&] {
    errtrap::ArmErrorTrap();
    errtrap::Trap().currentFileName = drawingName;

    const std::int32_t firstRow = std::int32_t{baseRow} + 1;
    const std::int32_t clearedLast = std::int32_t{baseRow} + elementCount;
    CheckRows(UsableRows(table, texts), firstRow, clearedLast);
    for (std::int32_t r = firstRow; r <= clearedLast; ++r) texts[r].clear();

    OpenCurrentPictureFile();
    ReadPictureRecordNumber(1);
    PicHeader header;
    DecodeHeader(Library().record, header);
    elementCount = header.ElementCount;
    yScaleCode = header.YScaleCode;
    headerWord2 = header.HeaderWord2;
    headerWord3 = header.HeaderWord3;
    sheetLetter.assign(1, static_cast<char>(header.SheetLetter));
    if (header.SheetLetter < 'A' || header.SheetLetter > 'E') sheetLetter = "A";
    std::int16_t formatVersion = 0;
    FormatVersion(header, formatVersion);
    const bool oldKind100Layout = VersionCharBelow(header, '1');
    const bool decrementColumn5 = VersionCharBelow(header, '3');

    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    SheetOriginOffsets(yScaleCode, xOffset, yOffset);

    // Refused before the first row is written, so that a drawing too large for the table
    // leaves the table as it was.
    const std::int32_t lastRow = std::int32_t{baseRow} + elementCount;
    CheckRows(UsableRows(table, texts), firstRow, lastRow);

    // Each read puts the next record here.
    const PicRecord& record = Library().record;
    for (std::int32_t r = firstRow; r <= lastRow; ++r) {
      ReadNextPictureRecord();
      ElementRow& cells = table[r];
      for (int column = 0; column < 4; ++column) cells[column] = RecordWord(record, column);
      const std::int16_t kind = ElementKind(cells[2]);
      if (kind == kTextElement) {
        ReadTextElement(texts[r]);
      } else if (kind == kKind100) {
        if (!oldKind100Layout) {
          ReadTextElement(texts[r]);
        } else {
          texts[r].assign(TailText(record));
          errtrap::TrimTrailingBlanks(texts[r]);
          cells[3] = ReencodeOldPackedWord(cells[3]);
        }
        cells[5] = cells[3];
        if (decrementColumn5 && cells[5] != -1) cells[5] = errtrap::Wrap16(cells[5] - 1);
      } else {
        for (int column = 4; column < 8; ++column) cells[column] = RecordWord(record, column);
      }
      if (formatVersion < 2) {
        const auto row = static_cast<std::int16_t>(r);
        ShiftToOrigin(table, kind, row, xOffset, yOffset);
      }
    }
    CloseCurrentPictureFile();
  });
}

}  // namespace piclib
