// Table searches over tables the loaders have filled.
#pragma once

#include <cstdint>
#include <string>

#include "piclib/element_table.h"
#include "piclib/entry_loader.h"

namespace piclib {

// Finds the first of rows 1 to LASTROW (read once, at the start) whose text equals
// TEXTTOFIND. ROW is the matching row, or LASTROW + 1 (1 when LASTROW is below 1).
void FindText(const std::string& textToFind, std::int16_t& row, std::int16_t& foundFlag,
              const TextColumn& texts, const std::int16_t& lastRow);

// Finds block BLOCKNUMBER of entry ENTRYNUMBER by walking at most five block header rows.
void FindChain(const std::int16_t& entryNumber, std::int16_t& repeatCount, std::int16_t& blockSize,
               std::int16_t& row, const std::int16_t& blockNumber, std::int16_t& lastBlockNumber,
               const EntryTable& entryTable, const IntegerMatrix& table);

}  // namespace piclib
