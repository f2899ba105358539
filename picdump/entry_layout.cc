#include "picdump/entry_layout.h"

#include <limits>

#include "errtrap/trap.h"
#include "picdump/file_names.h"
#include "piclib/searches.h"

namespace picdump {
namespace {

// Points the library's role sink at SINK for the lifetime of the guard, so that the sink
// never outlives the roles it points to, however the loads end.
struct RoleSinkGuard {
  explicit RoleSinkGuard(std::vector<piclib::RowRole>& sink) { piclib::Library().roleSink = &sink; }
  ~RoleSinkGuard() { piclib::Library().roleSink = nullptr; }
  RoleSinkGuard(const RoleSinkGuard&) = delete;
  RoleSinkGuard& operator=(const RoleSinkGuard&) = delete;
};

}  // namespace

void LoadEntries(const std::vector<std::string>& entryNames, const std::int16_t& loadMode,
                 const std::int16_t& rowCount, bool findBlock, const std::int16_t& blockNumber,
                 EntryLayout& layout) {
  layout = EntryLayout{};
  layout.loadMode = loadMode;
  layout.firstRowCount = rowCount;

  piclib::IntegerMatrix table;
  piclib::TextColumn texts;
  const std::int16_t lastRow = std::numeric_limits<std::int16_t>::max();
  piclib::NewElementTable(lastRow, table, texts);
  // Entry k is row k; row 0 stays unused.
  piclib::EntryTable entryTable(entryNames.size() + 1);
  piclib::EntryNames names(1);
  names.insert(names.end(), entryNames.begin(), entryNames.end());
  const std::string namePrefix;

  std::vector<piclib::RowRole> roles;
  std::vector<std::int16_t> roleEntries;  // the entry of each role
  std::int16_t currentRowCount = rowCount;
  {
    RoleSinkGuard guard(roles);
    for (std::size_t k = 1; k < names.size(); ++k) {
      LoadedEntry& entry = layout.entries.emplace_back();
      entry.entryNumber = static_cast<std::int16_t>(k);
      entry.name = names[k];
      entry.rowCountBefore = currentRowCount;
      const std::size_t rolesBefore = roles.size();
      piclib::LoadLibraryEntry(entry.entryNumber, currentRowCount, table, texts, namePrefix,
                               entryTable, names, loadMode);
      entry.fileName = LoadedFileName();
      entry.rowCountAfter = currentRowCount;
      entry.refused = roles.size() == rolesBefore && currentRowCount == entry.rowCountBefore;
      roleEntries.resize(roles.size(), entry.entryNumber);
    }
  }

  for (LoadedEntry& entry : layout.entries) {
    entry.entryRow = entryTable[static_cast<std::size_t>(entry.entryNumber)];
    if (!findBlock || entry.refused) continue;
    ChainLookup lookup;
    lookup.blockNumber = blockNumber;
    piclib::FindChain(entry.entryNumber, lookup.repeatCount, lookup.blockSize, lookup.row,
                      lookup.blockNumber, lookup.lastBlockNumber, entryTable, table);
    lookup.found = lookup.repeatCount >= 1;
    entry.chain = lookup;
  }

  // Every row that has a role, and every row that differs from a new table's, in row order.
  std::vector<std::vector<EntryRowRole>> rowRoles(table.size());
  for (std::size_t i = 0; i < roles.size(); ++i) {
    const std::int16_t row = roles[i].row;
    if (row >= 0) rowRoles[static_cast<std::size_t>(row)].push_back({roleEntries[i], roles[i]});
  }
  const piclib::ElementRow newRow{};
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (rowRoles[row].empty() && table[row] == newRow && texts[row].empty()) continue;
    layout.rows.push_back({static_cast<std::int16_t>(row), table[row], std::move(texts[row]),
                           std::move(rowRoles[row])});
  }
}

}  // namespace picdump
