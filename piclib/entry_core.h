// What the library-entry loader makes of an entry's records: the one implementation behind
// LoadLibraryEntry and the reader's LayOutEntry, with the markup helpers' cores that it
// applies to texts. Internal to the library.
//
// Written against an entry context (EntryContext below), and told what each row of the layout
// is when the context keeps that (LayoutNotingContext: the reader's layout). Rows are checked
// against the tables here (9 for a row outside them); the trap, the file's open and close and
// the row-limit message are the callers'.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "errtrap/word.h"
#include "piclib/element_table.h"
#include "piclib/entry_table.h"
#include "piclib/load_core.h"
#include "piclib/pic_record.h"
#include "piclib/picture_format.h"

namespace piclib {

namespace entry_core {

// How a marker scan ended.
enum class ScanEnd { kMarker, kRecordsRanOut, kTenRecords };

// What a marker scan wrote into the block header row: the link (kMarker) and the block number
// (unless kTenRecords); kRecordsRanOut writes the end-of-chain mark.
struct MarkerScan {
  ScanEnd end = ScanEnd::kTenRecords;
  std::int16_t link = 0;
  std::int16_t blockNumber = 0;
};

}  // namespace entry_core

// What the entry core reads an entry through: a record source and besides
//   LastReadWhole()   whether the most recent read got a whole record
//   Slot(index)       substitution slot INDEX; raises 9 outside the 31 slots
template <class C>
concept EntryContext = RecordSource<C> &&
    requires(C& context, const C& constContext, std::int32_t index) {
  { constContext.LastReadWhole() } -> std::same_as<bool>;
  { context.Slot(index) } -> std::same_as<std::string&>;
};

// An entry context that is told the role of each row as it is laid out, in layout order: an
// element row, a row of the v/g run, one of the two reserved rows (WRITTEN false when left as
// it was), a row of copy COPY made from row SOURCE (SLOT the substitution slot whose text it
// took, -1 for none), the block header row with what the block wrote into it, and the spare
// row after the block. BLOCK is the block's number within its entry, 0 for the first.
template <class C>
concept LayoutNotingContext = EntryContext<C> &&
    requires(C& context, std::int16_t block, std::int16_t row, bool written,
             const entry_core::MarkerScan& scan) {
  context.NoteElementRow(block, row);
  context.NoteVgRow(block, row);
  context.NoteReservedRow(block, row, written);
  context.NoteCopyRow(block, row, row, row, row);       // copy, source, slot
  context.NoteBlockHeader(block, row, row, row, scan);  // repeat count, block size
  context.NoteSpareRow(block, row);
};

// The markup scan of a library text (ScanMarkup without its guard and row check) under the
// flags KEEPMARKUP and BLANKONZ. MARKUPCLASS is column 7 of the row; it is written only when
// the trimmed text has a position 2.
void ScanMarkupText(std::string& text, std::int16_t& markupClass, std::int16_t keepMarkup,
                    std::int16_t blankOnZ);

// The separators of a row's TEXT (ApplySeparators without its guard): with SHIFTFLAG 1 adds
// 8 x (position of the first ",") to the cell XCELL() returns, looked up only then; turns the
// first ";" into ",".
template <class XCell>
void ApplySeparatorsTo(std::string& text, std::int16_t shiftFlag, XCell&& xCell) {
  // The comma is looked for before the semicolon is replaced, so a comma made below never
  // moves the element in the same call.
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos && shiftFlag == 1) {
    std::int16_t& x = xCell();
    x = errtrap::Wrap16(std::int64_t{x} + 8 * static_cast<std::int64_t>(comma + 1));
  }
  const std::size_t semicolon = text.find(';');
  if (semicolon != std::string::npos) text[semicolon] = ',';
}

// KeepMarkup and BlankOnZ for LOADMODE 0, 1 and 2; any other mode leaves them.
void SetLoadModeFlags(std::int16_t loadMode, std::int16_t& keepMarkup, std::int16_t& blankOnZ);

namespace entry_core {

constexpr int kMarkerScanRecords = 10;
constexpr std::string_view kNextBlockMarker = "%cont";

// The working values of one load.
struct Load {
  std::int16_t elementCount = 0;
  std::int16_t formatVersion = 0;
  std::int16_t xOffset = 0;
  std::int16_t yOffset = 0;
  // The number of the record the loader itself read last; reads of continuation records do
  // not count. Wider than a word so that it cannot wrap back into "records remain".
  std::int32_t recordCounter = 1;
  std::int16_t block = 0;  // the block being laid out, 0 for the entry's first
  std::int16_t keepMarkup = 0;
  std::int16_t blankOnZ = 0;
};

inline bool RecordsRemain(const Load& load) {
  return load.recordCounter <= load.elementCount;
}

template <EntryContext Context>
void ReadNext(Context& context, Load& load) {
  context.ReadElement();
  ++load.recordCounter;
}

template <EntryContext Context>
std::string TrimmedTail(const Context& context) {
  std::string text(TailText(context.Record()));
  errtrap::TrimTrailingBlanks(text);
  return text;
}

inline bool BeginsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Rows of the v/g run and the reserved rows carry only the kind word 4 and a text.
inline void WriteTextRow(IntegerMatrix& table, TextColumn& texts, std::int16_t row,
                         const std::string& text) {
  ElementRow& cells = CheckedRow(table, row);
  std::string& rowText = CheckedRow(texts, row);
  cells[2] = kTextKind;
  rowText = text;
}

inline std::int16_t Next(std::int16_t row) {
  return errtrap::Wrap16(std::int32_t{row} + 1);
}

// Reads the block's element records into rows R onward, up to and including the block-end
// text "p?".
template <EntryContext Context>
void ReadElementRows(Context& context, Load& load, IntegerMatrix& table, TextColumn& texts,
                     std::int16_t& r) {
  bool blockEnd = false;
  while (!blockEnd && RecordsRemain(load)) {
    ReadNext(context, load);
    const PicRecord& record = context.Record();
    ElementRow& cells = CheckedRow(table, r);
    RecordWords(record, 0, cells);
    const std::int16_t kind = ElementKind(cells[2]);
    if (kind == kTextKind) {
      // The tail text alone: a "~" here is an ordinary character.
      std::string text(TailText(record));
      ScanMarkupText(text, cells[kMarkupClassColumn], load.keepMarkup, load.blankOnZ);
      std::string& rowText = CheckedRow(texts, r);
      rowText = text;
      const std::int16_t shiftFlag = 1;
      ApplySeparatorsTo(rowText, shiftFlag, [&]() -> std::int16_t& { return cells[0]; });
      blockEnd = BeginsWith(text, "p?");
    } else {
      RecordWords(record, 4, cells);
    }
    if (load.formatVersion < 2) ShiftRowToOrigin(cells, kind, load.xOffset, load.yOffset);
    if constexpr (LayoutNotingContext<Context>) context.NoteElementRow(load.block, r);
    r = Next(r);
  }
}

// Reads the record after the block end: a repeat line "p=N" gives N; in load modes above 0
// a line beginning "v" starts a v/g run stored from row R on; anything else is passed over.
template <EntryContext Context>
void ReadRepeatLine(Context& context, Load& load, IntegerMatrix& table, TextColumn& texts,
                    std::int16_t& r, const std::int16_t& loadMode, std::int16_t& repeatCount) {
  repeatCount = 1;
  if (!RecordsRemain(load)) return;
  ReadNext(context, load);
  std::string line = TrimmedTail(context);
  if (BeginsWith(line, "p=")) {
    double value = 0;
    errtrap::NumericValue(line.substr(2), value);
    errtrap::RoundToWord(value, repeatCount);
  } else if (BeginsWith(line, "v") && loadMode > 0) {
    // The run ends at the first line beginning with neither letter, read whether or not
    // records remain (past the end of the file that is a line of NUL bytes).
    do {
      WriteTextRow(table, texts, r, line);
      if constexpr (LayoutNotingContext<Context>) context.NoteVgRow(load.block, r);
      r = Next(r);
      ReadNext(context, load);
      line = TrimmedTail(context);
    } while (BeginsWith(line, "v") || BeginsWith(line, "g"));
    WriteTextRow(table, texts, r, line);
    if constexpr (LayoutNotingContext<Context>) context.NoteVgRow(load.block, r);
    r = Next(r);
  }
}

// Collects the substitution list of a repeated block, writes the reserved rows R and R + 1
// (load modes above 0) and makes copies 2 to N of rows H + 1 to H + SPAN with their texts
// replaced from the list.
template <EntryContext Context>
void RepeatBlock(Context& context, Load& load, IntegerMatrix& table, TextColumn& texts,
                 std::int16_t h, std::int16_t r, std::int16_t span, std::int16_t repeatCount,
                 const std::int16_t& loadMode) {
  // The copies fill rows h + span + 1 to h + span x N in order, so a block whose copies would
  // pass the table's last row is refused here, before any of it is written.
  const std::int32_t lastCopyRow = std::int32_t{h} + std::int32_t{span} * repeatCount;
  CheckRows(table.size(), std::int32_t{h} + 1, lastCopyRow);
  CheckRows(texts.size(), std::int32_t{h} + 1, lastCopyRow);

  std::int32_t k = 0;
  bool ended = false;
  while (!ended && RecordsRemain(load)) {
    ReadNext(context, load);
    const std::string_view tail = TailText(context.Record());
    context.Slot(k) = std::string(tail);
    ++k;
    if (BeginsWith(tail, "v") && loadMode == 0) {
      ended = true;
      ++k;  // counted, not filled
    }
    if (BeginsWith(tail, "g")) ended = true;
  }

  if (loadMode > 0) {
    // With fewer than two lines collected both reserved rows get the empty text.
    const std::string empty;
    WriteTextRow(table, texts, r, k >= 2 ? context.Slot(k - 2) : empty);
    WriteTextRow(table, texts, Next(r), k >= 2 ? context.Slot(k - 1) : empty);
  }

  // Negative when fewer than two lines were collected, so that no text is replaced.
  std::int16_t linesPerCopy = 0;
  errtrap::FloorToWord(static_cast<double>(k - 2) / static_cast<double>(repeatCount - 1),
                       linesPerCopy);

  for (std::int32_t copy = 2; copy <= repeatCount; ++copy) {
    std::int32_t replaced = 0;
    for (std::int32_t i = 1; i <= span; ++i) {
      const std::int16_t source = errtrap::Wrap16(h + i);
      const std::int16_t destination = errtrap::Wrap16((copy - 1) * span + h + i);
      const ElementRow sourceCells = CheckedRow(table, source);
      const std::string& sourceText = CheckedRow(texts, source);
      ElementRow& cells = CheckedRow(table, destination);
      std::string& text = CheckedRow(texts, destination);
      for (int column = 0; column < 8; ++column) cells[column] = sourceCells[column];
      text = sourceText;
      const bool takesSlot = ElementKind(cells[2]) == kTextKind && replaced < linesPerCopy;
      const std::int16_t slot =
          takesSlot ? errtrap::Wrap16((copy - 2) * linesPerCopy + replaced) : std::int16_t{-1};
      if constexpr (LayoutNotingContext<Context>) {
        context.NoteCopyRow(load.block, destination, static_cast<std::int16_t>(copy), source, slot);
      }
      if (!takesSlot) continue;
      std::string replacement = context.Slot(slot);
      errtrap::TrimTrailingBlanks(replacement);
      if (load.keepMarkup == 1) {
        std::string markup = sourceText;
        errtrap::TrimTrailingBlanks(markup);
        if (!markup.empty()) replacement.push_back(markup.back());
      }
      text = replacement;
      const std::int16_t shiftFlag = 2;
      ApplySeparatorsTo(text, shiftFlag, [&]() -> std::int16_t& { return cells[0]; });
      ++replaced;
    }
  }
}

// Steps over the continuation records of the record just read when it is a text element or
// a kind-100 element; sets NOKIND100 to 0 for the latter.
template <EntryContext Context>
void StepOverText(Context& context, std::int16_t& noKind100) {
  const std::int16_t kind = ElementKind(RecordWord(context.Record(), 2));
  if (kind != kKind100 && kind != kTextKind) return;
  std::string unused;
  AssembleText(context, unused);
  if (kind == kKind100) noKind100 = 0;
}

// Scans at most ten records after a block for the next-block marker; sets NOKIND100 to 0
// when a kind-100 element is met. HEADER gets what is written into row H.
template <EntryContext Context>
MarkerScan ScanForMarker(Context& context, Load& load, IntegerMatrix& table, EntryRow& entry,
                         std::int16_t& rowCount, std::int16_t h, std::int16_t& noKind100) {
  MarkerScan scan;
  for (int scanned = 0; scanned < kMarkerScanRecords; ++scanned) {
    if (!RecordsRemain(load)) {
      ElementRow& cells = CheckedRow(table, h);
      cells[kEndOfChainColumn] = kEndOfChainMark;
      cells[kBlockNumberColumn] = entry[kEntryMarkersColumn];
      scan.end = ScanEnd::kRecordsRanOut;
      scan.blockNumber = entry[kEntryMarkersColumn];
      return scan;
    }
    ReadNext(context, load);
    StepOverText(context, noKind100);
    // The record read last: the final continuation record when the text had any.
    if (TrimmedTail(context) == kNextBlockMarker) {
      ElementRow& cells = CheckedRow(table, h);
      cells[kLinkColumn] = Next(rowCount);
      cells[kBlockNumberColumn] = entry[kEntryMarkersColumn];
      scan.end = ScanEnd::kMarker;
      scan.link = cells[kLinkColumn];
      scan.blockNumber = entry[kEntryMarkersColumn];
      entry[kEntryMarkersColumn] = Next(entry[kEntryMarkersColumn]);
      rowCount = Next(rowCount);
      return scan;
    }
  }
  return scan;
}

// Steps over the records after the last block, noting kind-100 elements.
template <EntryContext Context>
void TrailingScan(Context& context, Load& load, std::int16_t& noKind100) {
  while (context.LastReadWhole() && RecordsRemain(load)) {
    ReadNext(context, load);
    StepOverText(context, noKind100);
  }
}

}  // namespace entry_core

// Lays out the entry whose header record HEADER has just been read, after row ROWCOUNT of
// TABLE and TEXTS, with ENTRY its row of the entry table, under the flags KEEPMARKUP and
// BLANKONZ (read once, at the start). False, with nothing written, when the row limit refuses
// the entry. On return ROWCOUNT is the last block's last row; the caller closes the file and
// moves ROWCOUNT on to the spare row.
template <EntryContext Context>
bool LayOutEntryRecords(Context& context, const PicHeader& header, std::int16_t& rowCount,
                        IntegerMatrix& table, TextColumn& texts, EntryRow& entry,
                        const std::int16_t& loadMode, std::int16_t keepMarkup,
                        std::int16_t blankOnZ) {
  using namespace entry_core;
  Load load;
  load.elementCount = header.ElementCount;
  FormatVersion(header, load.formatVersion);
  SheetOriginOffsets(header.YScaleCode, load.xOffset, load.yOffset);
  load.keepMarkup = keepMarkup;
  load.blankOnZ = blankOnZ;

  // Compared without wrapping: a sum past 32767 is far over the limit, not below it.
  if (std::int32_t{rowCount} + load.elementCount > kLibraryRowLimit) return false;

  entry[kEntryCountColumn] = load.elementCount;
  entry[kEntryFirstHeaderColumn] = Next(rowCount);
  entry[kEntryMarkersColumn] = 0;
  entry[kEntryNoKind100Column] = 1;
  load.recordCounter = 1;

  std::int16_t repeatCount = 1;
  std::int16_t noKind100 = 1;
  bool nextBlock = true;
  while (nextBlock) {
    load.block = entry[kEntryMarkersColumn];
    const std::int16_t h = Next(rowCount);
    std::int16_t r = errtrap::Wrap16(std::int32_t{rowCount} + 2);
    CheckRows(table.size(), h, h);
    ReadElementRows(context, load, table, texts, r);
    ReadRepeatLine(context, load, table, texts, r, loadMode, repeatCount);

    CheckedRow(table, h)[kRepeatCountColumn] = repeatCount;
    // Takes in the two reserved rows r and r + 1.
    const std::int16_t span = errtrap::Wrap16(std::int32_t{r} - h + 1);
    if constexpr (LayoutNotingContext<Context>) {
      const bool reservedWritten = repeatCount > 1 && loadMode > 0;
      context.NoteReservedRow(load.block, r, reservedWritten);
      context.NoteReservedRow(load.block, Next(r), reservedWritten);
    }
    if (repeatCount > 1)
      RepeatBlock(context, load, table, texts, h, r, span, repeatCount, loadMode);

    const std::int16_t blockSize = errtrap::Wrap16(std::int32_t{span} * repeatCount);
    CheckedRow(table, h)[kBlockSizeColumn] = blockSize;
    rowCount = errtrap::Wrap16(std::int32_t{h} + blockSize);
    noKind100 = 1;
    const MarkerScan scan = ScanForMarker(context, load, table, entry, rowCount, h, noKind100);
    nextBlock = scan.end == ScanEnd::kMarker;
    if constexpr (LayoutNotingContext<Context>) {
      context.NoteBlockHeader(load.block, h, repeatCount, blockSize, scan);
      context.NoteSpareRow(load.block, errtrap::Wrap16(std::int32_t{h} + blockSize + 1));
    }
  }

  if (repeatCount == 1 && loadMode > 0) {
    TrailingScan(context, load, noKind100);
    entry[kEntryNoKind100Column] = noKind100;
  }
  return true;
}

}  // namespace piclib
