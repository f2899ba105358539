// Fuzz target: LoadDrawing on arbitrary file bytes, into a table of rows 0 to 500 as the
// comparison tool makes it.
//
// Input: one flag byte, then the bytes of the picture file.
//   bit 0: base row and entry count from the two words that follow the flag byte, instead of
//          the comparison tool's 0 and 0
//   bit 1: a second load of the same file into the same table through the same count
//          variable (the texts of the rows of the first load are cleared first)
//   bit 2: the file's last record is repeated as often as the word that follows (after the
//          words of bit 0) says, up to 4096 times
//
// Beyond the sanitizers it checks that a load writes only what it may: every cell starts
// with a value of its own, and after the load only the texts of the cleared rows, columns 0
// to 7 and the texts of the loaded rows have changed, and of those only the cells the
// element's kind fills (kind 4: columns 0 to 3 and the text; kind 100: columns 0 to 3, 5
// and the text; other kinds: columns 0 to 7).
#include <cstddef>
#include <cstdint>
#include <string>

#include "errtrap/text.h"
#include "fuzz/fuzz_support.h"
#include "piclib/drawing_loader.h"
#include "piclib/element_table.h"
#include "piclib/picture_format.h"

namespace {

constexpr std::int16_t kLastRow = 500;
using piclib::kKind100;
using piclib::kTextKind;

struct Table {
  piclib::IntegerMatrix table;
  piclib::TextColumn texts;
};

// A table as the comparison makes it, with a value of its own in every cell and every text.
const Table& FilledTable() {
  static const Table filled = [] {
    Table t;
    piclib::NewElementTable(kLastRow, t.table, t.texts);
    fuzz::FillWithOwnValues(t.table, t.texts);
    return t;
  }();
  return filled;
}

bool Within(int row, int first, int last) {
  return row >= first && row <= last;
}

// BEFORE is the table as it was before a load from BASEROW with COUNTONENTRY that handed
// back COUNT; AFTER as the load left it.
void CheckLoad(const Table& beforeTable, const Table& afterTable, int baseRow, int countOnEntry,
               int count, const std::string& sheetLetter) {
  const piclib::IntegerMatrix& before = beforeTable.table;
  const piclib::TextColumn& beforeTexts = beforeTable.texts;
  const piclib::IntegerMatrix& after = afterTable.table;
  const piclib::TextColumn& afterTexts = afterTable.texts;
  if (after.size() != kLastRow + 1 || afterTexts.size() != kLastRow + 1) {
    fuzz::Fail("the load changed the table's size");
  }
  if (sheetLetter.size() != 1 || sheetLetter[0] < 'A' || sheetLetter[0] > 'E') {
    fuzz::Fail("the sheet letter is not one of A to E");
  }
  for (int r = 0; r <= kLastRow; ++r) {
    const bool cleared = Within(r, baseRow + 1, baseRow + countOnEntry);
    const bool loaded = Within(r, baseRow + 1, baseRow + count);
    const std::string& text = afterTexts[r];
    if (text.size() > errtrap::kMaxTextLength) fuzz::Fail("a text passed the text limit");
    const int kind = after[r][2] & 0xFF;
    bool textWritten = false;
    int keptFrom = 0;  // the columns from here on keep their values
    if (loaded) {
      textWritten = piclib::IsTextKind(static_cast<std::int16_t>(kind));
      keptFrom = kind == kTextKind ? 4 : 8;
      if (kind == kKind100) {
        for (int c : {4, 6, 7}) {
          if (after[r][c] != before[r][c]) fuzz::Fail("a kind-100 row changed a column it keeps");
        }
      }
    }
    for (int c = keptFrom; c < piclib::kTableColumns; ++c) {
      if (after[r][c] != before[r][c]) fuzz::Fail("the load wrote a cell outside its rows");
    }
    if (!textWritten && text != (cleared ? std::string() : beforeTexts[r])) {
      fuzz::Fail("the load changed a text it does not write");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputBytes input(data, size);
  const std::uint8_t flags = input.Byte();
  std::int16_t baseRow = 0;
  std::int16_t elementCount = 0;
  if ((flags & 1) != 0) {
    baseRow = input.Word();
    elementCount = input.Word();
  }
  const int loads = (flags & 2) != 0 ? 2 : 1;
  const auto repeats = static_cast<std::uint16_t>((flags & 4) != 0 ? input.Word() : 0);

  fuzz::Run run;
  fuzz::WriteFile("D.pic", fuzz::RepeatLastRecord(input.Rest(), repeats));
  // A fatal-error report reads one reply; the replies end long before a dialogue could loop.
  run.StartConsole("A\nA\nA\nA\n");
  run.Execute([&] {
    Table table = FilledTable();
    Table before;  // as the table was before the second load
    std::int16_t yScaleCode = 0;
    std::int16_t headerWord2 = 0;
    std::int16_t headerWord3 = 0;
    std::string sheetLetter;
    const std::string name = "D";
    for (int load = 0; load < loads; ++load) {
      if (load > 0) before = table;
      const int countOnEntry = elementCount;
      piclib::LoadDrawing(baseRow, elementCount, yScaleCode, table.table, table.texts, headerWord2,
                          headerWord3, name, sheetLetter);
      CheckLoad(load == 0 ? FilledTable() : before, table, baseRow, countOnEntry, elementCount,
                sheetLetter);
    }
  });
  return 0;
}
