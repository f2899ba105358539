// The table searches: a text in a text column, and a block of a library entry by its block
// number along the chain of block header rows.
#include "piclib/searches.h"

#include <cstdint>
#include <string>

#include "errtrap/trap.h"
#include "errtrap/word.h"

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
      CheckRows(texts.size(), current, current);
      if (texts[static_cast<std::size_t>(current)] == textToFind) {
        foundFlag = 1;
        break;
      }
      ++current;
    }
    row = errtrap::Wrap16(current);
  });
}

void FindChain(const std::int16_t& entryNumber, std::int16_t& repeatCount, std::int16_t& blockSize,
               std::int16_t& row, const std::int16_t& blockNumber, std::int16_t& lastBlockNumber,
               const EntryTable& entryTable, const IntegerMatrix& table) {
  errtrap::RunLibraryProcedure([&] {
    // The arguments are worked on in place, in this order, so that a caller who passes one
    // variable for two of them sees each assignment as it happens.
    int steps = 0;
    CheckRows(entryTable.size(), entryNumber, entryNumber);
    lastBlockNumber = entryTable[static_cast<std::size_t>(entryNumber)][kEntryMarkersColumn];
    CheckRows(entryTable.size(), entryNumber, entryNumber);
    row = entryTable[static_cast<std::size_t>(entryNumber)][kEntryFirstHeaderColumn];
    for (;;) {
      CheckRows(table.size(), row, row);
      const ElementRow& header = table[static_cast<std::size_t>(row)];
      if (header[kBlockNumberColumn] == blockNumber) {
        repeatCount =
            header[kRepeatCountColumn] == 0 ? std::int16_t{1} : header[kRepeatCountColumn];
        blockSize = header[kBlockSizeColumn];
        row = errtrap::Wrap16(std::int32_t{row} + 1);
        return;
      }
      row = errtrap::Wrap16(std::int32_t{header[kLinkColumn]} + 1);
      ++steps;
      if (steps > kMaxLinksFollowed) return;
    }
  });
}

}  // namespace piclib
