// The drawing loader: reads one drawing's picture file into an element table after a base
// row, converting kind-100 elements and coordinates of old format versions on the way.
#include "piclib/drawing_loader.h"

#include <algorithm>
#include <cstddef>

#include "errtrap/trap.h"
#include "piclib/library_state.h"
#include "piclib/load_core.h"
#include "piclib/pic_record.h"

namespace piclib {
namespace {

// Rows that both columns of the table hold and that a 16-bit row number can name.
std::size_t UsableRows(const IntegerMatrix& table, const TextColumn& texts) {
  return std::min({table.size(), texts.size(), std::size_t{32768}});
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
    sheetLetter = SheetLetterText(header.SheetLetter);
    DrawingFormat format = DrawingFormatOf(header);
    // The y offset follows the argument as it now stands: a caller may pass one variable for
    // YSCALECODE and a header word, and the later assignment then counts.
    SheetOriginOffsets(yScaleCode, format.xOffset, format.yOffset);

    // Refused before the first row is written, so that a drawing too large for the table
    // leaves the table as it was.
    const std::int32_t lastRow = std::int32_t{baseRow} + elementCount;
    CheckRows(UsableRows(table, texts), firstRow, lastRow);

    {
      LibraryRecords records;
      for (std::int32_t r = firstRow; r <= lastRow; ++r) {
        ReadDrawingElement(records, format, table[r], texts[r]);
      }
    }
    CloseCurrentPictureFile();
  });
}

}  // namespace piclib
