// The reader's entry layout: the entry core over a file of the call's own, with the flags in
// the caller's layout and a substitution list of the call's own; and the chain search.
#include "piclib/entry_layout.h"

#include <array>
#include <optional>

#include "errtrap/messages.h"
#include "errtrap/run_time_error.h"
#include "errtrap/word.h"
#include "piclib/chain_walk.h"
#include "piclib/entry_core.h"
#include "piclib/file_records.h"

namespace piclib {
namespace {

// The entry core's context (entry_core.h) for one LayOutEntry call.
class LayoutRecords {
 public:
  LayoutRecords(FileRecords& records, std::vector<LayoutRole>& roles)
      : records_(records), roles_(roles) {}

  const PicRecord& Record() const { return records_.Record(); }
  bool LastReadWhole() const { return records_.LastReadWhole(); }
  void ReadElement() { records_.ReadElement(); }
  void ReadContinuation() { records_.ReadContinuation(); }
  char* ChainBuffer() { return records_.ChainBuffer(); }

  // The texts live in this object, so they start empty on each LayOutEntry call, where the
  // loader's context hands out the library-wide list. An index outside the array goes through
  // CheckedRow.
  std::string& Slot(std::int32_t index) { return CheckedRow(slots_, index); }

  void NoteElementRow(std::int16_t block, std::int16_t row) {
    Note(block, row, RowRoleKind::kElement);
  }
  void NoteVgRow(std::int16_t block, std::int16_t row) { Note(block, row, RowRoleKind::kVgRow); }
  void NoteReservedRow(std::int16_t block, std::int16_t row, bool written) {
    Note(block, row, RowRoleKind::kReserved).written = written;
  }
  void NoteCopyRow(std::int16_t block, std::int16_t row, std::int16_t copy, std::int16_t source,
                   std::int16_t slot) {
    LayoutRole& role = Note(block, row, RowRoleKind::kCopy);
    role.copy = copy;
    role.source = source;
    role.slot = slot;
  }
  // How the marker scan ended decides which optional values are set: a marker gives link and block
  // number, records running out give the end mark and block number, and a stop after ten records
  // gives none of the three.
  void NoteBlockHeader(std::int16_t block, std::int16_t row, std::int16_t repeatCount,
                       std::int16_t blockSize, const entry_core::MarkerScan& scan) {
    BlockHeaderValues& header = Note(block, row, RowRoleKind::kBlockHeader).header;
    header.repeatCount = repeatCount;
    header.blockSize = blockSize;
    if (scan.end == entry_core::ScanEnd::kMarker) header.link = scan.link;
    if (scan.end == entry_core::ScanEnd::kRecordsRanOut) header.endOfChainMark = kEndOfChainMark;
    if (scan.end != entry_core::ScanEnd::kTenRecords) header.blockNumber = scan.blockNumber;
  }
  void NoteSpareRow(std::int16_t block, std::int16_t row) {
    Note(block, row, RowRoleKind::kSpare).written = false;
  }

 private:
  // Appends in call order, so the roles keep the layout's order. The reference is good only until
  // the next emplace_back, which may move the vector's elements; callers finish filling the role
  // at once.
  LayoutRole& Note(std::int16_t block, std::int16_t row, RowRoleKind kind) {
    LayoutRole& role = roles_.emplace_back();
    role.row = row;
    role.kind = kind;
    role.block = block;
    return role;
  }

  FileRecords& records_;
  std::vector<LayoutRole>& roles_;
  std::array<std::string, kSubstitutionSlots> slots_;
};
// The loader's context is checked against EntryContext instead and declares no Note methods of its
// own.
static_assert(LayoutNotingContext<LayoutRecords>);

// Used before a record has been read, hence record number 0.
[[noreturn]] void RaiseSubscriptError(const std::string& file) {
  const errtrap::RunTimeError error{errtrap::kSubscriptOutOfRange};
  RaiseReadError(error, file, 0);
}

}  // namespace

LibraryLayout NewLibraryLayout(std::int16_t lastRow, std::size_t entryRows) {
  // Tested before the tables are sized. There is no file at this point, so the error carries an
  // empty name.
  if (lastRow < 0) RaiseSubscriptError("");
  LibraryLayout layout;
  NewElementTable(lastRow, layout.table, layout.texts);
  layout.entries.assign(entryRows, EntryRow{});
  return layout;
}

EntryLoad LayOutEntry(const std::string& path, std::int16_t entryNumber, std::int16_t loadMode,
                      LibraryLayout& library, const ReadOptions& options) {
  EntryLoad load;
  load.file = path;
  load.entryNumber = entryNumber;
  load.rowCountBefore = library.rowCount;
  load.rowCountAfter = library.rowCount;
  // The flags change before the checks below, in the same order as in LoadLibraryEntry, so a call
  // that raises has already set them.
  SetLoadModeFlags(loadMode, library.keepMarkup, library.blankOnZ);
  // Tested before the open, so a bad entry number is reported even when the file is missing too.
  // The sign is tested before the cast to an unsigned type.
  if (entryNumber < 0 || static_cast<std::size_t>(entryNumber) >= library.entries.size())
    RaiseSubscriptError(path);

  // This stands outside the try block, so errors from the open do not pass through the handler
  // below. The file is declared before the records that point to it and so outlives them.
  std::optional<platform::RecordFile> file = OpenForReading(path, options.missingFile);
  FileRecords records(file ? &*file : nullptr);
  LayoutRecords context(records, load.roles);
  // The core moves this copy on; the library's own count is stored only after the try block, so an
  // error midway leaves it unchanged.
  std::int16_t rowCount = library.rowCount;
  try {
    records.ReadNumber(1);
    PicHeader header;
    DecodeHeader(records.Record(), header);
    EntryRow& entry = library.entries[static_cast<std::size_t>(entryNumber)];
    if (LayOutEntryRecords(context, header, rowCount, library.table, library.texts, entry, loadMode,
                           library.keepMarkup, library.blankOnZ)) {
      // The core stops at the last row before the spare row, and the extra 1 takes the spare row
      // in: a layout whose last reserved row is 18 ends with a count of 19.
      rowCount = errtrap::Wrap16(std::int32_t{rowCount} + 1);
    } else {
      load.refused = true;
    }
  } catch (const errtrap::RunTimeError& error) {
    // Adds the path and the record being worked on to the bare error code. Rows written before the
    // error stay in the tables.
    RaiseReadError(error, path, records.RecordNumber());
  }
  library.rowCount = rowCount;
  load.rowCountAfter = rowCount;
  return load;
}

ChainSearch SearchChain(const EntryTable& entries, const IntegerMatrix& table,
                        std::int16_t entryNumber, std::int16_t blockNumber) {
  ChainSearch search;
  // With false the walk reports a row outside the tables as its result, where FindChain raises.
  const bool raiseOutside = false;
  search.result = WalkChain(entryNumber, search.repeatCount, search.blockSize, search.row,
                            blockNumber, search.lastBlockNumber, entries, table, raiseOutside);
  return search;
}

}  // namespace piclib
