// Library entries laid out as LoadLibraryEntry lays them out, into tables the caller owns,
// with the role of every row of the layout; and the chain search over such tables, which
// tells whether it found the block. For programs that show or use symbol libraries
// (picdump --entry). Part of the reader: nothing is created, written, printed, prompted or
// armed; failures are ReadErrors; calls share no state (the load-mode flags live in the
// caller's LibraryLayout), so layouts into different tables may run on several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "piclib/element_table.h"
#include "piclib/entry_table.h"
#include "piclib/reader.h"

namespace piclib {

// The tables of a symbol library, as a caller of LoadLibraryEntry holds them.
struct LibraryLayout {
  IntegerMatrix table;        // the ElementTable's integer matrix, rows 0 to its last row
  TextColumn texts;           // its text column, as many rows
  EntryTable entries;         // one row per entry number
  std::int16_t rowCount = 0;  // the last row in use; each entry laid out moves it on
  // KeepMarkup and BlankOnZ as the layouts leave them: load modes 0 to 2 set them, any other
  // mode keeps what an earlier layout set.
  std::int16_t keepMarkup = 0;
  std::int16_t blankOnZ = 0;
};

// A layout of table rows 0 to LASTROW and ENTRYROWS entry rows: every cell 0, every text
// empty, row count 0. A LASTROW below 0 raises ReadError 9.
LibraryLayout NewLibraryLayout(std::int16_t lastRow, std::size_t entryRows);

enum class RowRoleKind : std::uint8_t {
  kBlockHeader,  // the block header row
  kElement,      // an element row, one per element record
  kVgRow,        // a row of the v/g run
  kReserved,     // one of the two reserved rows
  kCopy,         // a row of copy `copy` of the block, copied from row `source`
  kSpare,        // the spare row after a block, never written
};

// What the layout wrote into a block header row, when it wrote it. A later block or copy may
// write the same row again; the table then holds the later values, these stay the block's.
struct BlockHeaderValues {
  std::int16_t blockSize = 0;                  // column 0
  std::int16_t repeatCount = 0;                // column 2
  std::optional<std::int16_t> link;            // column 1: written when a further block follows
  std::optional<std::int16_t> endOfChainMark;  // column 3: 1234 when the records ran out
  std::optional<std::int16_t> blockNumber;     // column 4: written unless ten records were
                                               // scanned without a marker
};

// The role of one row of an entry's layout.
struct LayoutRole {
  std::int16_t row = 0;
  RowRoleKind kind = RowRoleKind::kElement;
  std::int16_t block = 0;    // the block's number within its entry, 0 for the first
  bool written = true;       // false for a reserved row left as it was and the spare row
  std::int16_t copy = 0;     // kCopy: the copy, 2 to the repeat count
  std::int16_t source = 0;   // kCopy: the row copied
  std::int16_t slot = -1;    // kCopy: the substitution slot whose text it took, -1 for none
  BlockHeaderValues header;  // kBlockHeader
};

// One entry laid out.
struct EntryLoad {
  std::string file;  // the path that was opened
  std::int16_t entryNumber = 0;
  std::int16_t rowCountBefore = 0;
  std::int16_t rowCountAfter = 0;
  // The row limit refused the entry (where LoadLibraryEntry prints "Library Array Full"):
  // nothing was written and the row count is unchanged.
  bool refused = false;
  std::vector<LayoutRole> roles;  // in the order the layout gave them
};

// Lays out the entry in the picture file at PATH (opened as given) as LoadLibraryEntry does
// in load mode LOADMODE, after LIBRARY.rowCount, into LIBRARY.table and LIBRARY.texts, with
// entry row ENTRYNUMBER of LIBRARY.entries. A missing file raises ReadError 53, or with
// MissingFile::kEmptyDrawing lays out as LoadLibraryEntry lays out the empty file its open
// creates. Where LoadLibraryEntry raises (a row outside the tables: 9; a repeat count outside
// 16 bits: 6; a blank continuation record: 5), this raises ReadError with that code; the
// tables then hold what was written up to that point and the row count is unchanged.
EntryLoad LayOutEntry(const std::string& path, std::int16_t entryNumber, std::int16_t loadMode,
                      LibraryLayout& library, const ReadOptions& options = {});

enum class ChainResult : std::uint8_t {
  kFound,
  kNotFound,   // five block header rows were tested without the block number
  kLeftTable,  // the walk reached a row outside a table (FindChain raises 9 there)
};

// What the chain search hands back; the same cells FindChain reads and the same steps.
struct ChainSearch {
  ChainResult result = ChainResult::kNotFound;
  std::int16_t repeatCount = 0;  // kFound: column 2 of the header row, 1 for 0 (may be below 1)
  std::int16_t blockSize = 0;    // kFound: column 0 of the header row
  // kFound: the header row + 1; kNotFound: the row the last link named; kLeftTable: the row
  // outside the table (the entry number when the entry row is outside ENTRIES).
  std::int16_t row = 0;
  std::int16_t lastBlockNumber = 0;  // column 2 of the entry row
};

// Looks for block BLOCKNUMBER of entry ENTRYNUMBER as FindChain does, over tables laid out by
// LayOutEntry or LoadLibraryEntry. Never raises: a walk that leaves the tables is kLeftTable.
ChainSearch SearchChain(const EntryTable& entries, const IntegerMatrix& table,
                        std::int16_t entryNumber, std::int16_t blockNumber);

}  // namespace piclib
