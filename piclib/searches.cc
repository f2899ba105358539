// The table searches: a text in a text column, and a block of a library entry by its block
// number along the chain of block header rows.
#include "piclib/searches.h"

#include <cstdint>
#include <string>

#include "errtrap/trap.h"
#include "errtrap/word.h"
#include "piclib/chain_walk.h"
#include "piclib/picture_format.h"

namespace piclib {

namespace {

// The entry's first header row and four more reached by links.
constexpr int kMaxLinksFollowed = 4;

}  // namespace

void FindText(const std::string& textToFind, std::int16_t& row, std::int16_t& foundFlag,
              const TextColumn& texts, const std::int16_t& lastRow) {
  errtrap::RunLibraryProcedure([&] {
    foundFlag = 0;
    // Read once: ROW may be the same variable as LASTROW.
    const std::int32_t last = lastRow;
    std::int32_t current = 1;
    while (current <= last) {
      if (CheckedRow(texts, current) == textToFind) {
        foundFlag = 1;
        break;
      }
      ++current;
    }
    row = errtrap::Wrap16(current);
  });
}

ChainResult WalkChain(const std::int16_t& entryNumber, std::int16_t& repeatCount,
                      std::int16_t& blockSize, std::int16_t& row, const std::int16_t& blockNumber,
                      std::int16_t& lastBlockNumber, const EntryTable& entryTable,
                      const IntegerMatrix& table, bool raiseOutside) {
  // Whether ROW lies within a table of ROWS rows; raises 9 instead of saying no when asked to.
  auto inside = [raiseOutside](std::size_t rows, std::int32_t r) {
    if (raiseOutside) CheckRows(rows, r, r);
    return r >= 0 && static_cast<std::size_t>(r) < rows;
  };
  int steps = 0;
  if (!inside(entryTable.size(), entryNumber)) {
    row = entryNumber;
    return ChainResult::kLeftTable;
  }
  lastBlockNumber = entryTable[static_cast<std::size_t>(entryNumber)][kEntryMarkersColumn];
  // Looked at again: LASTBLOCKNUMBER may be the entry number's own variable.
  if (!inside(entryTable.size(), entryNumber)) {
    row = entryNumber;
    return ChainResult::kLeftTable;
  }
  row = entryTable[static_cast<std::size_t>(entryNumber)][kEntryFirstHeaderColumn];
  for (;;) {
    if (!inside(table.size(), row)) return ChainResult::kLeftTable;
    const ElementRow& header = table[static_cast<std::size_t>(row)];
    if (header[kBlockNumberColumn] == blockNumber) {
      repeatCount = header[kRepeatCountColumn] == 0 ? std::int16_t{1} : header[kRepeatCountColumn];
      blockSize = header[kBlockSizeColumn];
      row = errtrap::Wrap16(std::int32_t{row} + 1);
      return ChainResult::kFound;
    }
    row = errtrap::Wrap16(std::int32_t{header[kLinkColumn]} + 1);
    ++steps;
    if (steps > kMaxLinksFollowed) return ChainResult::kNotFound;
  }
}

void FindChain(const std::int16_t& entryNumber, std::int16_t& repeatCount, std::int16_t& blockSize,
               std::int16_t& row, const std::int16_t& blockNumber, std::int16_t& lastBlockNumber,
               const EntryTable& entryTable, const IntegerMatrix& table) {
  errtrap::RunLibraryProcedure([&] {
    const bool raiseOutside = true;
    WalkChain(entryNumber, repeatCount, blockSize, row, blockNumber, lastBlockNumber, entryTable,
              table, raiseOutside);
  });
}

}  // namespace piclib
