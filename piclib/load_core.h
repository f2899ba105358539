// What a record becomes: the one implementation behind LoadDrawing, ReadTextElement and the
// reader. Internal to the library.
//
// The code here is written against a record source, which LoadDrawing and ReadTextElement
// make from the library's state (reads through the trap's retry helper) and the reader from a
// file of its own. A source offers:
//   const PicRecord& Record() const   the record read last, kept where it is between reads
//   void ReadElement()                reads the next record as an element record
//   void ReadContinuation()           reads the next record as a continuation record
//   char* ChainBuffer()               errtrap::kMaxTextLength bytes for assembling a text
// Nothing here guards a row or arms the trap: the callers do that once for a whole load.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "errtrap/word.h"
#include "piclib/element_table.h"
#include "piclib/pic_record.h"
#include "piclib/picture_format.h"

namespace piclib {

// The sheet-origin shift of one row (ShiftToOrigin without its guard and row check). The
// arguments are read where they stand at each step, as ShiftToOrigin's callers may pass a
// cell of the row itself.
inline void ShiftRowToOrigin(ElementRow& cells, const std::int16_t& kind,
                             const std::int16_t& xOffset, const std::int16_t& yOffset) {
  if (kind == kEmptyKind) {
    cells[0] = 0;
    cells[1] = 0;
    return;
  }
  cells[0] = errtrap::Wrap16(cells[0] - xOffset);
  cells[1] = errtrap::Wrap16(cells[1] - yOffset);
  if (IsTwoPointKind(kind)) {
    cells[3] = errtrap::Wrap16(cells[3] - xOffset);
    cells[4] = errtrap::Wrap16(cells[4] - yOffset);
  }
}

// Turns every blank mark of TEXT into a blank. Every byte is written back, changed or not:
// a loop without a condition on its store is one the compiler does many bytes at a time.
inline void BlankMarksToBlanks(std::string& text) {
  for (char& c : text) c = c == '|' ? ' ' : c;
}

// The text of the element record read last (ReadTextElement without its guard). A text
// without continuation is taken as it stands. Each continuation piece goes in front of the
// text read so far, so a chain is assembled back to front in the source's chain buffer and
// TEXT is set only once the chain has ended. An all-blank continuation record raises 5; a
// text that would pass errtrap::kMaxTextLength raises 14.
template <class Source>
void AssembleText(Source& source, std::string& text) {
  constexpr char kContinuationMark = '~';
  const PicRecord& record = source.Record();
  std::string_view piece = TailText(record);
  errtrap::TrimTrailingBlanks(piece);
  if (piece.empty()) {
    text = "NUL!";
    return;
  }
  if (piece.back() != kContinuationMark) {
    text.assign(piece);
    BlankMarksToBlanks(text);
    return;
  }

  char* const chain = source.ChainBuffer();
  std::size_t start = errtrap::kMaxTextLength;
  auto putInFront = [&](std::string_view part) {
    if (part.size() > start) errtrap::RaiseError(errtrap::kOutOfStringSpace);
    start -= part.size();
    std::memcpy(chain + start, part.data(), part.size());
  };
  piece.remove_suffix(1);
  putInFront(piece);
  bool continued = true;
  while (continued) {
    source.ReadContinuation();
    piece = FullText(record);
    errtrap::TrimTrailingBlanks(piece);
    // An all-blank continuation record has no last character to test.
    if (piece.empty()) errtrap::RaiseError(errtrap::kIllegalFunctionCall);
    continued = piece.back() == kContinuationMark;
    if (continued) piece.remove_suffix(1);
    putInFront(piece);
  }
  text.assign(chain + start, errtrap::kMaxTextLength - start);
  BlankMarksToBlanks(text);
}

// What a drawing's header decides about its element records.
struct DrawingFormat {
  bool oldKind100Layout = false;  // VersionChar below "1": tail text alone, packed word re-encoded
  bool decrementColumn5 = false;  // VersionChar below "3"
  bool shiftToOrigin = false;     // FormatVersion below 2
  std::int16_t xOffset = 0;
  std::int16_t yOffset = 0;
};

void DrawingFormatOf(const PicHeader& header, DrawingFormat& format);

// The one-character text LoadDrawing hands back for the header's sheet byte: "A" to "E" as
// stored, "A" for any other byte.
void SheetLetterText(unsigned char sheetByte, std::string& letter);

// Converts a kind-100 packed word of the old layout (3-bit code in bits 0-2, the quantity in
// bits 4-15) to the current one (the quantity from bit 6 on); a quantity outside -512..511
// wraps.
std::int16_t ReencodeOldPackedWord(std::int16_t word);

// Reads the next element record of a drawing and makes CELLS and TEXT of it as LoadDrawing
// does: columns 0 to 3 always, the text of kinds 4 and 100, column 5 of kind 100, columns 4
// to 7 of other kinds, then the origin shift of old versions. Cells it does not name keep
// their values; TEXT is written only for kinds 4 and 100.
template <class Source>
void ReadDrawingElement(Source& source, const DrawingFormat& format, ElementRow& cells,
                        std::string& text) {
  source.ReadElement();
  const PicRecord& record = source.Record();
  for (int column = 0; column < 4; ++column) cells[column] = RecordWord(record, column);
  const std::int16_t kind = ElementKind(cells[2]);
  if (kind == kTextKind) {
    AssembleText(source, text);
  } else if (kind == kKind100) {
    if (!format.oldKind100Layout) {
      AssembleText(source, text);
    } else {
      text.assign(TailText(record));
      errtrap::TrimTrailingBlanks(text);
      cells[3] = ReencodeOldPackedWord(cells[3]);
    }
    cells[5] = cells[3];
    if (format.decrementColumn5 && cells[5] != -1) cells[5] = errtrap::Wrap16(cells[5] - 1);
  } else {
    for (int column = 4; column < 8; ++column) cells[column] = RecordWord(record, column);
  }
  if (format.shiftToOrigin) ShiftRowToOrigin(cells, kind, format.xOffset, format.yOffset);
}

}  // namespace piclib
