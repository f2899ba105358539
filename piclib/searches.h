// Table searches over tables the loaders have filled.
#pragma once

#include <cstdint>
#include <string>

#include "piclib/element_table.h"
#include "piclib/entry_table.h"

namespace piclib {

// Finds the first of rows 1 to LASTROW (read once, at the start) whose text equals
// TEXTTOFIND. ROW is the matching row, or LASTROW + 1 (1 when LASTROW is below 1). A row
// outside TEXTS that the search reaches raises 9.
void FindText(const std::string& textToFind, std::int16_t& row, std::int16_t& foundFlag,
              const TextColumn& texts, const std::int16_t& lastRow);

// Finds block BLOCKNUMBER of entry ENTRYNUMBER by walking at most five block header rows:
// the entry's first (column 1 of its ENTRYTABLE row) and those the links in column 1 name,
// plus one. Found: REPEATCOUNT (column 2, or 1 for 0), BLOCKSIZE (column 0) and ROW (the
// header row + 1). Not found: REPEATCOUNT and BLOCKSIZE unchanged, ROW the row the last link
// named. LASTBLOCKNUMBER is column 2 of the entry row. A row outside either table that the
// walk would read raises 9.
void FindChain(const std::int16_t& entryNumber, std::int16_t& repeatCount, std::int16_t& blockSize,
               std::int16_t& row, const std::int16_t& blockNumber, std::int16_t& lastBlockNumber,
               const EntryTable& entryTable, const IntegerMatrix& table);

}  // namespace piclib
