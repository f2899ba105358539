// What a record becomes: the one implementation behind LoadDrawing, ReadTextElement and the
// reader. Internal to the library.
//
// The code here is written against a record source (RecordSource below), which LoadDrawing
// and ReadTextElement make from the library's state (reads through the trap's retry helper)
// and the reader from a file of its own. Nothing here guards a row or arms the trap: the
// callers do that once for a whole load.
#pragma once

#include <array>
#include <bit>
#include <concepts>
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
#include "platform/files.h"

namespace piclib {

// Where the loader core reads records:
//   Record()            the record read last, kept where it is between reads
//   ReadElement()       reads the next record as an element record
//   ReadContinuation()  reads the next record as a continuation record
//   ChainBuffer()       errtrap::kMaxTextLength bytes for assembling a text
template <class S>
concept RecordSource = requires(S& source, const S& constSource) {
  { constSource.Record() } -> std::same_as<const PicRecord&>;
  source.ReadElement();
  source.ReadContinuation();
  { source.ChainBuffer() } -> std::same_as<char*>;
};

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

// Sixteen bytes in front of a record's bytes: a piece of a text that ends anywhere in the
// record can then be copied as one block of sixteen that ends where the piece ends.
constexpr std::size_t kPadding = platform::kRecordBytes;

// WORD with every byte that is a blank mark turned into a blank, eight bytes at once: the high
// bit of a byte of MARKS is set exactly where WORD holds a mark (no carry crosses a byte).
constexpr std::uint64_t MarksAsBlanks(std::uint64_t word) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101;
  constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t differences = word ^ (kEachByte * '|');
  const std::uint64_t marks = ~(((differences & kLowBits) + kLowBits) | differences | kLowBits);
  return word ^ ((marks >> 7) * ('|' ^ ' '));
}

// The record's bytes from FIRST (0 or 8) on at [kPadding + FIRST, kPadding + 16), every blank
// mark turned into a blank. The bytes in front are left as they are: what is copied of them
// lands where a later piece goes, or outside the text.
inline std::array<char, kPadding + platform::kRecordBytes> MarksAsBlanks(const PicRecord& record,
                                                                         std::size_t first) {
  std::array<char, kPadding + platform::kRecordBytes> bytes;
  for (std::size_t half = first / 8; half < 2; ++half) {
    std::uint64_t word;
    std::memcpy(&word, record.bytes.data() + 8 * half, 8);
    word = MarksAsBlanks(word);
    std::memcpy(bytes.data() + kPadding + 8 * half, &word, 8);
  }
  return bytes;
}

// The length of a record's text from byte FIRST (0 or 8) on once its trailing blanks are cut.
// On a little-endian machine the last byte that is no blank is found in the two halves of the
// record as words, without a loop over the bytes.
inline std::size_t TrimmedLength(const PicRecord& record, std::size_t first) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020;
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (first == 0) std::memcpy(&low, record.bytes.data(), 8);
    std::memcpy(&high, record.bytes.data() + 8, 8);
    low = first == 0 ? low ^ kBlanks : 0;
    high ^= kBlanks;
    // The highest bit set lies in the last byte that differs from a blank.
    if (high != 0) return 16 - static_cast<std::size_t>(std::countl_zero(high)) / 8 - first;
    if (low != 0) return 8 - static_cast<std::size_t>(std::countl_zero(low)) / 8;
    return 0;
  } else {
    std::size_t end = record.bytes.size();
    while (end > first && record.bytes[end - 1] == ' ') --end;
    return end - first;
  }
}

// TEXT made BYTES: no call of its own for the check of overlap that an assignment makes.
inline void SetText(std::string& text, const char* bytes, std::size_t length) {
  text.clear();
  text.append(bytes, length);
}

// The text of the element record read last (ReadTextElement without its guard). A text
// without continuation is taken as it stands. Each continuation piece goes in front of the
// text read so far, so a chain is assembled back to front in the source's chain buffer and
// TEXT is set only once the chain has ended. An all-blank continuation record raises 5; a
// text that would pass errtrap::kMaxTextLength raises 14.
// The marks are turned into blanks piece by piece as the pieces are taken from their records,
// after the trailing blanks are cut (a mark at a piece's end stays a blank of the text).
template <RecordSource Source>
[[gnu::always_inline]] inline void AssembleText(Source& source, std::string& text) {
  constexpr char kContinuationMark = '~';
  constexpr std::size_t kTail = 8;
  const PicRecord& record = source.Record();
  std::size_t length = TrimmedLength(record, kTail);
  if (length == 0) {
    text = "NUL!";
    return;
  }
  if (record.bytes[kTail + length - 1] != kContinuationMark) {
    SetText(text, MarksAsBlanks(record, kTail).data() + kPadding + kTail, length);
    return;
  }

  char* const chain = source.ChainBuffer();
  std::size_t start = errtrap::kMaxTextLength;
  // Bytes FIRST to FIRST + SIZE of the record go in front of the text so far: as sixteen
  // bytes that end where they end (what lands in front of them is written over by the next
  // piece or lies outside the text), or byte by byte at the buffer's front.
  auto putInFront = [&](std::size_t first, std::size_t size) {
    if (size > start) errtrap::RaiseError(errtrap::kOutOfStringSpace);
    const auto bytes = MarksAsBlanks(record, first);
    if (start >= platform::kRecordBytes) {
      std::memcpy(chain + start - platform::kRecordBytes, bytes.data() + first + size,
                  platform::kRecordBytes);
    } else {
      std::memcpy(chain + start - size, bytes.data() + kPadding + first, size);
    }
    start -= size;
  };
  putInFront(kTail, length - 1);
  bool continued = true;
  while (continued) {
    source.ReadContinuation();
    length = TrimmedLength(record, 0);
    // An all-blank continuation record has no last character to test.
    if (length == 0) errtrap::RaiseError(errtrap::kIllegalFunctionCall);
    continued = record.bytes[length - 1] == kContinuationMark;
    putInFront(0, continued ? length - 1 : length);
  }
  SetText(text, chain + start, errtrap::kMaxTextLength - start);
}

// What a drawing's header decides about its element records.
struct DrawingFormat {
  bool oldKind100Layout = false;  // VersionChar below "1": tail text alone, packed word re-encoded
  bool decrementColumn5 = false;  // VersionChar below "3"
  bool shiftToOrigin = false;     // FormatVersion below 2
  std::int16_t xOffset = 0;
  std::int16_t yOffset = 0;
};

DrawingFormat DrawingFormatOf(const PicHeader& header);

// The one-character text LoadDrawing hands back for the header's sheet byte: "A" to "E" as
// stored, "A" for any other byte.
std::string SheetLetterText(unsigned char sheetByte);

// Converts a kind-100 packed word of the old layout (3-bit code in bits 0-2, the quantity in
// bits 4-15) to the current one (the quantity from bit 6 on); a quantity outside -512..511
// wraps.
std::int16_t ReencodeOldPackedWord(std::int16_t word);

// Reads the next element record of a drawing and makes CELLS and TEXT of it as LoadDrawing
// does: columns 0 to 3 always, the text of kinds 4 and 100, column 5 of kind 100, columns 4
// to 7 of other kinds, then the origin shift of old versions. Cells it does not name keep
// their values; TEXT is written only for kinds 4 and 100.
template <RecordSource Source>
void ReadDrawingElement(Source& source, const DrawingFormat& format, ElementRow& cells,
                        std::string& text) {
  source.ReadElement();
  const PicRecord& record = source.Record();
  RecordWords(record, 0, cells);
  const std::int16_t kind = ElementKind(cells[2]);
  if (kind == kTextKind || (kind == kKind100 && !format.oldKind100Layout)) {
    AssembleText(source, text);
  } else if (kind == kKind100) {
    text.assign(TailText(record));
    errtrap::TrimTrailingBlanks(text);
    cells[3] = ReencodeOldPackedWord(cells[3]);
  }
  if (kind == kKind100) {
    cells[5] = cells[3];
    if (format.decrementColumn5 && cells[5] != -1) cells[5] = errtrap::Wrap16(cells[5] - 1);
  } else if (kind != kTextKind) {
    RecordWords(record, 4, cells);
  }
  if (format.shiftToOrigin) ShiftRowToOrigin(cells, kind, format.xOffset, format.yOffset);
}

}  // namespace piclib
