// The entries of picdump --entry laid out through the reader, and the rows of the table
// listed with their roles.
#include "picdump/entry_layout.h"

#include <limits>

namespace picdump {

void LoadEntries(const std::vector<EntryFile>& files, std::int16_t loadMode, std::int16_t rowCount,
                 bool findBlock, std::int16_t blockNumber, EntryLayout& layout) {
  layout = EntryLayout{};
  layout.loadMode = loadMode;
  layout.firstRowCount = rowCount;
  layout.blockNumber = blockNumber;

  // Entry k is row k of the entry table; row 0 stays unused.
  piclib::LibraryLayout library =
      piclib::NewLibraryLayout(std::numeric_limits<std::int16_t>::max(), files.size() + 1);
  library.rowCount = rowCount;
  // The roles of every row of the table, in the order the loads gave them.
  std::vector<std::vector<EntryRowRole>> rowRoles(library.table.size());
  for (std::size_t k = 1; k <= files.size(); ++k) {
    const auto entryNumber = static_cast<std::int16_t>(k);
    piclib::EntryLoad load = piclib::LayOutEntry(files[k - 1].path, entryNumber, loadMode, library);
    LoadedEntry& entry = layout.entries.emplace_back();
    entry.entryNumber = entryNumber;
    entry.name = files[k - 1].name;
    entry.fileName = load.file;
    entry.rowCountBefore = load.rowCountBefore;
    entry.rowCountAfter = load.rowCountAfter;
    entry.refused = load.refused;
    for (const piclib::LayoutRole& role : load.roles) {
      if (role.row >= 0)
        rowRoles[static_cast<std::size_t>(role.row)].push_back({entryNumber, role});
    }
  }

  for (LoadedEntry& entry : layout.entries) {
    entry.entryRow = library.entries[static_cast<std::size_t>(entry.entryNumber)];
    if (findBlock && !entry.refused) {
      entry.chain =
          piclib::SearchChain(library.entries, library.table, entry.entryNumber, blockNumber);
    }
  }

  // Every row that has a role, and every row that differs from a new table's, in row order.
  const piclib::ElementRow newRow{};
  for (std::size_t row = 0; row < library.table.size(); ++row) {
    if (rowRoles[row].empty() && library.table[row] == newRow && library.texts[row].empty())
      continue;
    layout.rows.push_back({static_cast<std::int16_t>(row), library.table[row],
                           std::move(library.texts[row]), std::move(rowRoles[row])});
  }
}

}  // namespace picdump
