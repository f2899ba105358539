// The chain walk behind FindChain and the reader's SearchChain. Internal to the library.
#pragma once

#include <cstdint>

#include "piclib/element_table.h"
#include "piclib/entry_layout.h"
#include "piclib/entry_table.h"

namespace piclib {

// FindChain's walk, its arguments worked on in place in its order (so that a caller who
// passes one variable for two of them sees each assignment as it happens). A row outside
// ENTRYTABLE or TABLE that the walk would read raises 9 when RAISEOUTSIDE; otherwise the walk
// ends there with kLeftTable and ROW that row (the entry number for the entry row).
ChainResult WalkChain(const std::int16_t& entryNumber, std::int16_t& repeatCount,
                      std::int16_t& blockSize, std::int16_t& row, const std::int16_t& blockNumber,
                      std::int16_t& lastBlockNumber, const EntryTable& entryTable,
                      const IntegerMatrix& table, bool raiseOutside);

}  // namespace piclib
