// Symbol-library entries laid into one table by LoadLibraryEntry, one after the other, with
// the role of every row of their layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "piclib/element_table.h"
#include "piclib/entry_loader.h"
#include "piclib/library_state.h"

namespace picdump {

// What FindChain hands back for one entry.
struct ChainLookup {
  std::int16_t blockNumber = 0;  // the block sought
  bool found = false;            // the repeat count came back at least 1
  std::int16_t repeatCount = 0;  // 0 and
  std::int16_t blockSize = 0;    // 0 when not found (FindChain leaves them as they were)
  std::int16_t row = 0;
  std::int16_t lastBlockNumber = 0;
};

struct LoadedEntry {
  std::int16_t entryNumber = 0;  // 1 for the first FILE
  std::string name;              // the entry name handed to the loader
  std::string fileName;          // the picture file loaded (the trap may have replaced the name)
  std::int16_t rowCountBefore = 0;
  std::int16_t rowCountAfter = 0;
  bool refused = false;  // the row limit refused it ("Library Array Full"): nothing written
  piclib::EntryRow entryRow{};
  std::optional<ChainLookup> chain;  // with --find-block, for entries that were loaded
};

struct EntryRowRole {
  std::int16_t entryNumber = 0;
  piclib::RowRole role;
};

struct LayoutRow {
  std::int16_t row = 0;
  piclib::ElementRow columns{};  // as the table holds them after every load
  std::string text;
  std::vector<EntryRowRole> roles;  // in the order the loads gave them; empty for a row that
                                    // changed without a recorded role
};

struct EntryLayout {
  std::int16_t loadMode = 0;
  std::int16_t firstRowCount = 0;
  std::vector<LoadedEntry> entries;
  std::vector<LayoutRow> rows;  // ascending: every row with a role or changed by a load
};

// Loads the entries ENTRYNAMES (without ".pic") in order with LoadLibraryEntry in LOADMODE
// into one new table that holds every row a 16-bit row number can name, starting after row
// ROWCOUNT, entry k (counted from 1) in row k of the entry table. With FINDBLOCK, FindChain
// then looks up block BLOCKNUMBER of every entry that was loaded.
void LoadEntries(const std::vector<std::string>& entryNames, const std::int16_t& loadMode,
                 const std::int16_t& rowCount, bool findBlock, const std::int16_t& blockNumber,
                 EntryLayout& layout);

}  // namespace picdump
