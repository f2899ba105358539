// The library-entry loader: one entry of a symbol library laid into an ElementTable as a
// chain of blocks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "piclib/element_table.h"

namespace piclib {

inline constexpr int kEntryColumns = 8;
inline constexpr std::int16_t kLibraryRowLimit = 2500;

// One row of bookkeeping per entry: 0 ElementCount, 1 first block header row, 2 next-block
// markers found, 7 the no-kind-100 flag; other columns are not touched.
using EntryRow = std::array<std::int16_t, kEntryColumns>;

// Columns of an entry row.
inline constexpr int kEntryCountColumn = 0;
inline constexpr int kEntryFirstHeaderColumn = 1;
inline constexpr int kEntryMarkersColumn = 2;
inline constexpr int kEntryNoKind100Column = 7;

// Columns of a block header row: 0 the block size (rows after the header, copies included),
// 1 the link (the spare row after the block; the next header is the row after it), 2 the
// repeat count, 3 the end-of-chain mark 1234, 4 the block number.
inline constexpr int kBlockSizeColumn = 0;
inline constexpr int kLinkColumn = 1;
inline constexpr int kRepeatCountColumn = 2;
inline constexpr int kEndOfChainColumn = 3;
inline constexpr int kBlockNumberColumn = 4;
using EntryTable = std::vector<EntryRow>;
using EntryNames = std::vector<std::string>;

// Appends entry ENTRYNUMBER (file NAMEPREFIX + ENTRYNAMES[ENTRYNUMBER] + ".pic") after row
// ROWCOUNT of TABLE and TEXTS in load mode LOADMODE; on return ROWCOUNT is the spare row
// after the entry. Prints "Library Array Full" and changes nothing when ROWCOUNT plus the
// file's ElementCount would pass 2500. An entry number outside ENTRYNAMES or ENTRYTABLE, a
// row outside TABLE or TEXTS that the load would write, and a substitution list of more than
// 31 lines raise 9 before anything outside is touched; a repeat count outside 16 bits
// raises 6. The load arms the error trap, which answers these with its fatal-error report.
void LoadLibraryEntry(const std::int16_t& entryNumber, std::int16_t& rowCount, IntegerMatrix& table,
                      TextColumn& texts, const std::string& namePrefix, EntryTable& entryTable,
                      const EntryNames& entryNames, const std::int16_t& loadMode);

}  // namespace piclib
