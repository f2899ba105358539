// Fuzz target: LoadLibraryEntry on arbitrary file bytes, into a table of rows 0 to 2500 as a
// symbol-library caller makes it.
//
// Input: five bytes of arguments, then the bytes of the entry's picture file.
//   byte 0     load mode (signed: 0, 1 and 2 and every other value)
//   bytes 1-2  the row count on entry (signed word, low byte first: within the table and
//              beyond it in both directions)
//   byte 3     bits 0-1: the entry number, 0, 1, 2 or -1, of a list of two entries that
//              both name the file (2 and -1 lie outside it);
//              bit 2: a second load of the same entry after the first, from the row count
//              the first handed back
//              bit 3: the file's last record is repeated as often as the word after
//              byte 4 says, up to 4096 times
//   byte 4     the load mode of the second load
//
// Beyond the sanitizers it checks that a load writes only what it may: no row up to the row
// count on entry, never column 8, and of the entry table only columns 0, 1, 2 and 7 of the
// entry's own row.
#include <cstddef>
#include <cstdint>
#include <string>

#include "errtrap/text.h"
#include "fuzz/fuzz_support.h"
#include "piclib/element_table.h"
#include "piclib/entry_loader.h"
#include "piclib/test_reset.h"

namespace {

constexpr std::int16_t kLastRow = piclib::kLibraryRowLimit;
constexpr std::int16_t kEntryNumbers[] = {0, 1, 2, -1};

struct Tables {
  piclib::IntegerMatrix table;
  piclib::TextColumn texts;
  piclib::EntryTable entryTable;
};

// Tables as a caller makes them, with a value of its own in every cell and every text.
const Tables& FilledTables() {
  static const Tables filled = [] {
    Tables tables;
    piclib::NewElementTable(kLastRow, tables.table, tables.texts);
    fuzz::FillWithOwnValues(tables.table, tables.texts);
    tables.entryTable.resize(2);
    for (std::size_t r = 0; r < tables.entryTable.size(); ++r) {
      for (std::size_t c = 0; c < tables.entryTable[r].size(); ++c) {
        tables.entryTable[r][c] = static_cast<std::int16_t>(-100 - (r * 8 + c));
      }
    }
    return tables;
  }();
  return filled;
}

// BEFORE is what the tables held before a load of entry ENTRYNUMBER after row ROWCOUNT;
// AFTER what the load left. The load writes no row up to ROWCOUNT, never column 8, and of the
// entry table only columns 0, 1, 2 and 7 of the entry's own row.
void CheckLoad(const Tables& before, const Tables& after, int rowCount, int entryNumber) {
  if (after.table.size() != kLastRow + 1 || after.texts.size() != kLastRow + 1 ||
      after.entryTable.size() != 2) {
    fuzz::Fail("the load changed a table's size");
  }
  for (int r = 0; r <= kLastRow; ++r) {
    if (after.texts[r].size() > errtrap::kMaxTextLength) fuzz::Fail("a text passed the limit");
    if (after.table[r][8] != before.table[r][8]) fuzz::Fail("the load wrote column 8");
    if (r <= rowCount && (after.table[r] != before.table[r] || after.texts[r] != before.texts[r])) {
      fuzz::Fail("the load wrote a row that was in use before it");
    }
  }
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < piclib::kEntryColumns; ++c) {
      const bool written = r == entryNumber && (c <= 2 || c == 7);
      if (!written && after.entryTable[r][c] != before.entryTable[r][c]) {
        fuzz::Fail("the load wrote a cell of the entry table it keeps");
      }
    }
  }
  if (!fixture::SubstitutionSlotsHoldTailTexts()) {
    fuzz::Fail("a substitution slot holds more than a tail text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputBytes input(data, size);
  const auto loadMode = static_cast<std::int16_t>(static_cast<std::int8_t>(input.Byte()));
  std::int16_t rowCount = input.Word();
  const std::uint8_t flags = input.Byte();
  const auto secondMode = static_cast<std::int16_t>(static_cast<std::int8_t>(input.Byte()));
  const std::int16_t entryNumber = kEntryNumbers[flags & 3];
  const bool secondLoad = (flags & 4) != 0;
  const auto repeats = static_cast<std::uint16_t>((flags & 8) != 0 ? input.Word() : 0);

  fuzz::Run run;
  fuzz::WriteFile("E.pic", fuzz::RepeatLastRecord(input.Rest(), repeats));
  // A fatal-error report reads one reply; the replies end long before a dialogue could loop.
  run.StartConsole("A\nA\nA\nA\n");
  run.Execute([&] {
    Tables tables = FilledTables();
    const piclib::EntryNames entryNames = {"E", "E"};
    const std::string namePrefix;
    Tables before;  // as the tables were before the second load
    const int loads = secondLoad ? 2 : 1;
    for (int load = 0; load < loads; ++load) {
      if (load > 0) before = tables;
      const int countOnEntry = rowCount;
      const std::int16_t mode = load == 0 ? loadMode : secondMode;
      piclib::LoadLibraryEntry(entryNumber, rowCount, tables.table, tables.texts, namePrefix,
                               tables.entryTable, entryNames, mode);
      CheckLoad(load == 0 ? FilledTables() : before, tables, countOnEntry, entryNumber);
    }
  });
  return 0;
}
