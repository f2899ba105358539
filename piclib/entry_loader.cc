// The library-entry loader. An entry file holds one or more blocks: element records ending
// in a text element "p?...", an optional repeat line "p=N" (or, in load modes above 0, a
// run of "v"/"g" lines), substitution lines for repeated blocks, and within ten records a
// "%cont" marker when another block follows. Each block is laid into the table as a header
// row, its element rows, the v/g run, two reserved rows, the copies 2 to N, and a spare row.
#include "piclib/entry_loader.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "errtrap/run_time_error.h"
#include "errtrap/text.h"
#include "errtrap/trap.h"
#include "errtrap/word.h"
#include "piclib/library_state.h"
#include "piclib/markup.h"
#include "piclib/pic_record.h"
#include "piclib/text_element.h"
#include "platform/console.h"

namespace piclib {

namespace {

constexpr int kMarkerScanRecords = 10;
constexpr std::string_view kNextBlockMarker = "%cont";

// The working values of one load.
struct Load {
  std::int16_t elementCount = 0;
  std::int16_t formatVersion = 0;
  std::int16_t xOffset = 0;
  std::int16_t yOffset = 0;
  // The number of the record the loader itself read last; reads inside ReadTextElement do
  // not count. Wider than a word so that it cannot wrap back into "records remain".
  std::int32_t recordCounter = 1;
  std::int16_t block = 0;  // the block being laid out, 0 for the entry's first
};

// How a marker scan ended.
enum class ScanEnd { kMarker, kRecordsRanOut, kTenRecords };

// Tells an inspecting caller (library_state.h) what ROW of the layout is.
void NoteRow(const Load& load, RowRoleKind kind, std::int16_t row, bool written = true) {
  RowRole role;
  role.row = row;
  role.kind = kind;
  role.block = load.block;
  role.written = written;
  RecordRowRole(role);
}

bool RecordsRemain(const Load& load) {
  return load.recordCounter <= load.elementCount;
}

void ReadNext(Load& load) {
  ReadNextPictureRecord();
  ++load.recordCounter;
}

std::string TrimmedTail() {
  std::string text(TailText(Library().record));
  errtrap::TrimTrailingBlanks(text);
  return text;
}

bool BeginsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Checked access to one row of a table; raises 9 for a row outside it.
ElementRow& MatrixRow(IntegerMatrix& table, std::int32_t row) {
  CheckRows(table.size(), row, row);
  return table[static_cast<std::size_t>(row)];
}

std::string& TextRow(TextColumn& texts, std::int32_t row) {
  CheckRows(texts.size(), row, row);
  return texts[static_cast<std::size_t>(row)];
}

// Rows of the v/g run and the reserved rows carry only the kind word 4 and a text.
void WriteTextRow(IntegerMatrix& table, TextColumn& texts, std::int16_t row,
                  const std::string& text) {
  ElementRow& cells = MatrixRow(table, row);
  std::string& rowText = TextRow(texts, row);
  cells[2] = kTextKind;
  rowText = text;
}

// A substitution slot, as stored; raises 9 for an index outside the list.
std::string& Slot(std::int32_t index) {
  if (index < 0 || index >= kSubstitutionSlots) errtrap::RaiseError(errtrap::kSubscriptOutOfRange);
  return Library().substitutions[static_cast<std::size_t>(index)];
}

// Reads the block's element records into rows R onward, up to and including the block-end
// text "p?".
void ReadElementRows(Load& load, IntegerMatrix& table, TextColumn& texts, std::int16_t& r) {
  bool blockEnd = false;
  while (!blockEnd && RecordsRemain(load)) {
    ReadNext(load);
    const PicRecord& record = Library().record;
    ElementRow& cells = MatrixRow(table, r);
    for (int w = 0; w < 4; ++w) cells[w] = RecordWord(record, w);
    const std::int16_t kind = ElementKind(cells[2]);
    if (kind == kTextKind) {
      // The tail text alone: a "~" here is an ordinary character.
      std::string text(TailText(record));
      ScanMarkup(text, table, r);
      TextRow(texts, r) = text;
      const std::int16_t shiftFlag = 1;
      ApplySeparators(table, texts, r, shiftFlag);
      blockEnd = BeginsWith(text, "p?");
    } else {
      for (int w = 4; w < 8; ++w) cells[w] = RecordWord(record, w);
    }
    if (load.formatVersion < 2) ShiftToOrigin(table, kind, r, load.xOffset, load.yOffset);
    NoteRow(load, RowRoleKind::kElement, r);
    r = errtrap::Wrap16(std::int32_t{r} + 1);
  }
}

// Reads the record after the block end: a repeat line "p=N" gives N; in load modes above 0
// a line beginning "v" starts a v/g run stored from row R on; anything else is passed over.
void ReadRepeatLine(Load& load, IntegerMatrix& table, TextColumn& texts, std::int16_t& r,
                    const std::int16_t& loadMode, std::int16_t& repeatCount) {
  repeatCount = 1;
  if (!RecordsRemain(load)) return;
  ReadNext(load);
  std::string line = TrimmedTail();
  if (BeginsWith(line, "p=")) {
    double value = 0;
    errtrap::NumericValue(line.substr(2), value);
    errtrap::RoundToWord(value, repeatCount);
  } else if (BeginsWith(line, "v") && loadMode > 0) {
    // The run ends at the first line beginning with neither letter, read whether or not
    // records remain (past the end of the file that is a line of NUL bytes).
    do {
      WriteTextRow(table, texts, r, line);
      NoteRow(load, RowRoleKind::kVgRow, r);
      r = errtrap::Wrap16(std::int32_t{r} + 1);
      ReadNext(load);
      line = TrimmedTail();
    } while (BeginsWith(line, "v") || BeginsWith(line, "g"));
    WriteTextRow(table, texts, r, line);
    NoteRow(load, RowRoleKind::kVgRow, r);
    r = errtrap::Wrap16(std::int32_t{r} + 1);
  }
}

// Collects the substitution list of a repeated block, writes the reserved rows R and R + 1
// (load modes above 0) and makes copies 2 to N of rows H + 1 to H + SPAN with their texts
// replaced from the list.
void RepeatBlock(Load& load, IntegerMatrix& table, TextColumn& texts, const std::int16_t& h,
                 const std::int16_t& r, const std::int16_t& span, const std::int16_t& repeatCount,
                 const std::int16_t& loadMode) {
  // The copies fill rows h + span + 1 to h + span x N in order, so a block whose copies would
  // pass the table's last row is refused here, before any of it is written.
  const std::int32_t lastCopyRow = std::int32_t{h} + std::int32_t{span} * repeatCount;
  CheckRows(table.size(), std::int32_t{h} + 1, lastCopyRow);
  CheckRows(texts.size(), std::int32_t{h} + 1, lastCopyRow);

  std::int32_t k = 0;
  bool ended = false;
  while (!ended && RecordsRemain(load)) {
    ReadNext(load);
    const std::string_view tail = TailText(Library().record);
    Slot(k) = std::string(tail);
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
    WriteTextRow(table, texts, r, k >= 2 ? Slot(k - 2) : empty);
    WriteTextRow(table, texts, errtrap::Wrap16(std::int32_t{r} + 1), k >= 2 ? Slot(k - 1) : empty);
  }

  // Negative when fewer than two lines were collected, so that no text is replaced.
  std::int16_t linesPerCopy = 0;
  errtrap::FloorToWord(static_cast<double>(k - 2) / static_cast<double>(repeatCount - 1),
                       linesPerCopy);

  const LibraryState& library = Library();
  for (std::int32_t copy = 2; copy <= repeatCount; ++copy) {
    std::int32_t replaced = 0;
    for (std::int32_t i = 1; i <= span; ++i) {
      const std::int16_t source = errtrap::Wrap16(h + i);
      const std::int16_t destination = errtrap::Wrap16((copy - 1) * span + h + i);
      const ElementRow sourceCells = MatrixRow(table, source);
      const std::string& sourceText = TextRow(texts, source);
      ElementRow& cells = MatrixRow(table, destination);
      std::string& text = TextRow(texts, destination);
      for (int column = 0; column < 8; ++column) cells[column] = sourceCells[column];
      text = sourceText;
      RowRole role;
      role.row = destination;
      role.kind = RowRoleKind::kCopy;
      role.block = load.block;
      role.copy = static_cast<std::int16_t>(copy);
      role.source = source;
      if (ElementKind(cells[2]) != kTextKind || replaced >= linesPerCopy) {
        RecordRowRole(role);
        continue;
      }
      role.slot = errtrap::Wrap16((copy - 2) * linesPerCopy + replaced);
      RecordRowRole(role);
      std::string replacement = Slot(role.slot);
      errtrap::TrimTrailingBlanks(replacement);
      if (library.KeepMarkup == 1) {
        std::string markup = sourceText;
        errtrap::TrimTrailingBlanks(markup);
        if (!markup.empty()) replacement.push_back(markup.back());
      }
      text = replacement;
      const std::int16_t shiftFlag = 2;
      ApplySeparators(table, texts, destination, shiftFlag);
      ++replaced;
    }
  }
}

// Steps over the continuation records of the record just read when it is a text element or
// a kind-100 element; sets NOKIND100 to 0 for the latter.
void StepOverText(std::int16_t& noKind100) {
  const std::int16_t kind = ElementKind(RecordWord(Library().record, 2));
  if (kind != kKind100 && kind != kTextKind) return;
  std::string unused;
  ReadTextElement(unused);
  if (kind == kKind100) noKind100 = 0;
}

// Scans at most ten records after a block for the next-block marker; sets NOKIND100 to 0
// when a kind-100 element is met.
ScanEnd ScanForMarker(Load& load, IntegerMatrix& table, EntryRow& entry, std::int16_t& rowCount,
                      const std::int16_t& h, std::int16_t& noKind100) {
  for (int scanned = 0; scanned < kMarkerScanRecords; ++scanned) {
    if (!RecordsRemain(load)) {
      ElementRow& header = MatrixRow(table, h);
      header[kEndOfChainColumn] = kEndOfChainMark;
      header[kBlockNumberColumn] = entry[kEntryMarkersColumn];
      return ScanEnd::kRecordsRanOut;
    }
    ReadNext(load);
    StepOverText(noKind100);
    // The record read last: the final continuation record when ReadTextElement read any.
    if (TrimmedTail() == kNextBlockMarker) {
      ElementRow& header = MatrixRow(table, h);
      header[kLinkColumn] = errtrap::Wrap16(std::int32_t{rowCount} + 1);
      header[kBlockNumberColumn] = entry[kEntryMarkersColumn];
      entry[kEntryMarkersColumn] = errtrap::Wrap16(std::int32_t{entry[kEntryMarkersColumn]} + 1);
      rowCount = errtrap::Wrap16(std::int32_t{rowCount} + 1);
      return ScanEnd::kMarker;
    }
  }
  return ScanEnd::kTenRecords;
}

// Steps over the records after the last block, noting kind-100 elements.
void TrailingScan(Load& load, std::int16_t& noKind100) {
  while (Library().lastReadWhole && RecordsRemain(load)) {
    ReadNext(load);
    StepOverText(noKind100);
  }
}

}  // namespace

void LoadLibraryEntry(const std::int16_t& entryNumber, std::int16_t& rowCount, IntegerMatrix& table,
                      TextColumn& texts, const std::string& namePrefix, EntryTable& entryTable,
                      const EntryNames& entryNames, const std::int16_t& loadMode) {
  errtrap::RunLibraryProcedure([&] {
    LibraryState& library = Library();
    if (loadMode == 0) {
      library.KeepMarkup = 0;
      library.BlankOnZ = 1;
    } else if (loadMode == 1) {
      library.KeepMarkup = 1;
      library.BlankOnZ = 0;
    } else if (loadMode == 2) {
      library.KeepMarkup = 0;
      library.BlankOnZ = 0;
    }

    errtrap::ArmErrorTrap();
    // The entry's name and its row, checked before the open creates anything.
    CheckRows(entryNames.size(), entryNumber, entryNumber);
    CheckRows(entryTable.size(), entryNumber, entryNumber);
    errtrap::Trap().currentFileName =
        namePrefix + entryNames[static_cast<std::size_t>(entryNumber)];
    OpenCurrentPictureFile();

    Load load;
    ReadPictureRecordNumber(1);
    PicHeader header;
    DecodeHeader(library.record, header);
    load.elementCount = header.ElementCount;
    FormatVersion(header, load.formatVersion);
    SheetOriginOffsets(header.YScaleCode, load.xOffset, load.yOffset);

    // Compared without wrapping: a sum past 32767 is far over the limit, not below it.
    if (std::int32_t{rowCount} + load.elementCount > kLibraryRowLimit) {
      platform::ConsolePrintItem("Library Array Full");
      platform::ConsoleNewLine();
      CloseCurrentPictureFile();
      return;
    }

    EntryRow& entry = entryTable[static_cast<std::size_t>(entryNumber)];
    entry[kEntryCountColumn] = load.elementCount;
    entry[kEntryFirstHeaderColumn] = errtrap::Wrap16(std::int32_t{rowCount} + 1);
    entry[kEntryMarkersColumn] = 0;
    entry[kEntryNoKind100Column] = 1;
    load.recordCounter = 1;

    std::int16_t repeatCount = 1;
    std::int16_t noKind100 = 1;
    bool nextBlock = true;
    while (nextBlock) {
      load.block = entry[kEntryMarkersColumn];
      const std::int16_t h = errtrap::Wrap16(std::int32_t{rowCount} + 1);
      std::int16_t r = errtrap::Wrap16(std::int32_t{rowCount} + 2);
      CheckRows(table.size(), h, h);
      ReadElementRows(load, table, texts, r);
      ReadRepeatLine(load, table, texts, r, loadMode, repeatCount);

      MatrixRow(table, h)[kRepeatCountColumn] = repeatCount;
      // Takes in the two reserved rows r and r + 1.
      const std::int16_t span = errtrap::Wrap16(std::int32_t{r} - h + 1);
      const bool reservedWritten = repeatCount > 1 && loadMode > 0;
      NoteRow(load, RowRoleKind::kReserved, r, reservedWritten);
      NoteRow(load, RowRoleKind::kReserved, errtrap::Wrap16(std::int32_t{r} + 1), reservedWritten);
      if (repeatCount > 1) RepeatBlock(load, table, texts, h, r, span, repeatCount, loadMode);

      const std::int16_t blockSize = errtrap::Wrap16(std::int32_t{span} * repeatCount);
      MatrixRow(table, h)[kBlockSizeColumn] = blockSize;
      rowCount = errtrap::Wrap16(std::int32_t{h} + blockSize);
      noKind100 = 1;
      const ScanEnd scanEnd = ScanForMarker(load, table, entry, rowCount, h, noKind100);
      nextBlock = scanEnd == ScanEnd::kMarker;

      RowRole headerRole;
      headerRole.row = h;
      headerRole.kind = RowRoleKind::kBlockHeader;
      headerRole.block = load.block;
      headerRole.linkWritten = nextBlock;
      headerRole.endMarkWritten = scanEnd == ScanEnd::kRecordsRanOut;
      headerRole.blockNumberWritten = scanEnd != ScanEnd::kTenRecords;
      RecordRowRole(headerRole);
      NoteRow(load, RowRoleKind::kSpare, errtrap::Wrap16(std::int32_t{h} + blockSize + 1), false);
    }

    if (repeatCount == 1 && loadMode > 0) {
      TrailingScan(load, noKind100);
      entry[kEntryNoKind100Column] = noKind100;
    }

    CloseCurrentPictureFile();
    rowCount = errtrap::Wrap16(std::int32_t{rowCount} + 1);
  });
}

}  // namespace piclib
