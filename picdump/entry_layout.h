// Symbol-library entries laid into one table, one after the other, as LoadLibraryEntry lays
// them out, with the role of every row of their layout: what picdump --entry shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "piclib/element_table.h"
#include "piclib/entry_layout.h"

namespace picdump {

// An entry to lay out: its name, shown as LoadLibraryEntry would be given it (FILE without
// ".pic"), and the path of its picture file, which is what is read.
struct EntryFile {
  std::string name;
  std::string path;
};

struct LoadedEntry {
  std::int16_t entryNumber = 0;  // 1 for the first FILE
  std::string name;              // the entry's name (EntryFile::name)
  std::string fileName;          // the picture file loaded
  std::int16_t rowCountBefore = 0;
  std::int16_t rowCountAfter = 0;
  bool refused = false;  // the row limit refused it ("Library Array Full"): nothing written
  piclib::EntryRow entryRow{};
  std::optional<piclib::ChainSearch> chain;  // with --find-block, for entries that were loaded
};

struct EntryRowRole {
  std::int16_t entryNumber = 0;
  piclib::LayoutRole role;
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
  std::int16_t blockNumber = 0;  // the block the chain searches look for
  std::vector<LoadedEntry> entries;
  std::vector<LayoutRow> rows;  // ascending: every row with a role or changed by a load
};

// Lays out FILES in order in LOADMODE into one new table that holds every row a 16-bit row
// number can name, starting after row ROWCOUNT, entry k (counted from 1) in row k of the
// entry table. With FINDBLOCK, the chain search then looks for block BLOCKNUMBER of every
// entry that was laid out. A file that cannot be read raises piclib::ReadError.
void LoadEntries(const std::vector<EntryFile>& files, std::int16_t loadMode, std::int16_t rowCount,
                 bool findBlock, std::int16_t blockNumber, EntryLayout& layout);

}  // namespace picdump
