// Tests of the library-entry loader on small entry files: the block layout, the repeat line,
// the v/g run, repeated blocks with their substitution lists, the marker scan and the chain,
// the no-kind-100 flag, the limit test, and the loads that are refused with a run-time error.
#include "piclib/entry_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errtrap/trap.h"
#include "piclib/element_table.h"
#include "piclib/library_state.h"
#include "piclib/test_reset.h"
#include "platform/console.h"
#include "platform/faults.h"
#include "platform/program_end.h"
#include "testing/console_capture.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"
#include "testing/trap_texts.h"

namespace piclib {
namespace {

// What every cell of row R holds before a load, so that untouched cells can be told apart.
std::int16_t S(std::int32_t r) {
  return static_cast<std::int16_t>(7000 + r);
}
std::string OldText(std::int32_t r) {
  return "t" + std::to_string(r);
}
constexpr std::int16_t kEntrySentinel = -3;

// Row R as filled before the load, with the given cells changed.
ElementRow Cells(std::int32_t r, std::initializer_list<std::pair<int, std::int16_t>> changed) {
  ElementRow cells;
  cells.fill(S(r));
  for (const auto& [column, value] : changed) cells[column] = value;
  return cells;
}

EntryRow Entry(std::int16_t count, std::int16_t firstHeader, std::int16_t markers,
               std::int16_t noKind100) {
  return {count,          firstHeader,    markers,        kEntrySentinel,
          kEntrySentinel, kEntrySentinel, kEntrySentinel, noKind100};
}

EntryRow UntouchedEntry() {
  EntryRow row;
  row.fill(kEntrySentinel);
  return row;
}

// An entry file: the records after the header, and the ElementCount they add up to.
struct EntryFile {
  std::string records;
  std::int16_t count = 0;
  char version = '2';
  std::int16_t yScaleCode = 0;

  EntryFile& Element(std::int16_t w0, std::int16_t w1, std::int16_t w2, std::int16_t w3 = 0,
                     std::int16_t w4 = 0, std::int16_t w5 = 0, std::int16_t w6 = 0,
                     std::int16_t w7 = 0) {
    records += fixture::PicWriter().Element(w0, w1, w2, w3, w4, w5, w6, w7).Bytes();
    ++count;
    return *this;
  }
  EntryFile& Text(std::int16_t w0, std::int16_t w1, std::int16_t w2, std::int16_t w3,
                  std::string_view tail) {
    records += fixture::PicWriter().Text(w0, w1, w2, w3, tail).Bytes();
    ++count;
    return *this;
  }
  // A text element at (0, 0): block ends, repeat lines, substitution lines, markers.
  EntryFile& Line(std::string_view tail) { return Text(0, 0, 4, 0, tail); }
  // Plain kind-3 elements whose tail texts are NUL bytes.
  EntryFile& Fillers(int n) {
    for (int i = 0; i < n; ++i) Element(static_cast<std::int16_t>(i), 1, 3);
    return *this;
  }
  EntryFile& Kind100() { return Text(0, 0, 100, 0, "K"); }
  // Continuation records are not counted in ElementCount.
  EntryFile& Continuation(std::string_view text) {
    records += fixture::PicWriter().Continuation(text).Bytes();
    return *this;
  }
  // A record in the file past what ElementCount counts.
  EntryFile& Uncounted(std::string_view tail) {
    records += fixture::PicWriter().Text(0, 0, 4, 0, tail).Bytes();
    return *this;
  }

  void WriteTo(const std::string& path) const {
    fixture::PicWriter writer;
    writer.Header(count, version, yScaleCode);
    writer.Raw(records);
    writer.WriteTo(path);
  }
};

class EntryLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::ResetLibraryState();
    NewTable(2500);
    entryTable_.assign(3, EntryRow{});
    for (EntryRow& row : entryTable_) row.fill(kEntrySentinel);
    names_ = {"ZERO", "ONE", "TWO"};
    prefix_ = dir_.Path() + "/";
    RestartConsole();
  }

  void TearDown() override {
    console_.reset();
    fixture::ResetLibraryState();
  }

  // A table of rows 0 to LASTROW, every row filled with its sentinels.
  void NewTable(std::int16_t lastRow) {
    NewElementTable(lastRow, table_, texts_);
    for (std::size_t r = 0; r < table_.size(); ++r) {
      table_[r].fill(S(static_cast<std::int32_t>(r)));
      texts_[r] = OldText(static_cast<std::int32_t>(r));
    }
  }

  void Write(const std::string& name, const EntryFile& file) {
    file.WriteTo(dir_.File(name + ".pic"));
  }

  // Loads entry ENTRYNUMBER after ROWCOUNT; returns the new row count.
  std::int16_t Load(std::int16_t entryNumber, std::int16_t rowCount, std::int16_t loadMode) {
    LoadLibraryEntry(entryNumber, rowCount, table_, texts_, prefix_, entryTable_, names_, loadMode);
    return rowCount;
  }
  std::int16_t Load(const EntryFile& file, std::int16_t rowCount, std::int16_t loadMode) {
    Write("ZERO", file);
    return Load(0, rowCount, loadMode);
  }

  // Loads and expects the trap's fatal-error report for NUMBER to end the program.
  void ExpectFatal(const EntryFile& file, std::int16_t rowCount, std::int16_t loadMode,
                   int number) {
    Write("ZERO", file);
    EXPECT_THROW(Load(0, rowCount, loadMode), platform::ProgramEnd);
    EXPECT_EQ(Console(), fixture::FatalReportText(number));
  }

  std::string Console() const { return console_->Output(); }
  // A console with empty output and enough Enter keys for any prompt a test meets.
  void RestartConsole() {
    console_.reset();
    console_.emplace("\n\n\n\n");
    ASSERT_TRUE(console_->Started());
  }

  void ExpectRow(std::int32_t r, const ElementRow& cells, const std::string& text) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(table_[static_cast<std::size_t>(r)], cells);
    EXPECT_EQ(texts_[static_cast<std::size_t>(r)], text);
  }
  void ExpectUntouched(std::int32_t first, std::int32_t last) {
    for (std::int32_t r = first; r <= last; ++r) ExpectRow(r, Cells(r, {}), OldText(r));
  }

  fixture::TempDir dir_;
  std::optional<fixture::ConsoleCapture> console_;
  IntegerMatrix table_;
  TextColumn texts_;
  EntryTable entryTable_;
  EntryNames names_;
  std::string prefix_;
};

// One block of five element records, the repeat line p=3 and a substitution list, loaded
// after row 10: header row 11, element rows 12 to 16, reserved rows 17 and 18, copies at 19
// to 25 and 26 to 32, spare row 33.
TEST_F(EntryLoaderTest, WorkedLayout) {
  EntryFile file;
  file.Element(100, 200, 3, 4, 5, 6, 7, 8)
      .Text(30, 40, 0x0104, 9, "A,B;C")
      .Element(1, 2, 100, 3, 4, 5, 6, 7)  // kind 100 is a plain kind here
      .Text(50, 60, 4, 0, "AB~")          // the tail text alone: "~" continues nothing
      .Line("p?")
      .Line("p=3")
      .Line("L1")
      .Line("L2")
      .Line("g");
  EXPECT_EQ(Load(file, 10, 1), 33);

  const std::vector<std::pair<ElementRow, std::string>> block = {
      {Cells(12, {{0, 100}, {1, 200}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}),
       OldText(12)},
      {Cells(13, {{0, 46}, {1, 40}, {2, 0x0104}, {3, 9}, {7, 0}}), "A,B,C"},
      {Cells(14, {{0, 1}, {1, 2}, {2, 100}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}), OldText(14)},
      {Cells(15, {{0, 50}, {1, 60}, {2, 4}, {3, 0}, {7, 0}}), "AB~"},
      {Cells(16, {{0, 0}, {1, 0}, {2, 4}, {3, 0}, {7, 0}}), "p?"},
      {Cells(17, {{2, 4}}), "L2      "},
      {Cells(18, {{2, 4}}), "g       "},
  };
  ExpectUntouched(10, 10);
  ExpectRow(11, Cells(11, {{0, 21}, {2, 3}, {3, 1234}, {4, 0}}), OldText(11));
  for (std::int32_t i = 0; i < 7; ++i) ExpectRow(12 + i, block[i].first, block[i].second);
  // Copies take columns 0 to 7 and the text; column 8 is never written.
  for (std::int32_t copy = 1; copy <= 2; ++copy) {
    for (std::int32_t i = 0; i < 7; ++i) {
      const std::int32_t d = 12 + 7 * copy + i;
      ElementRow cells = block[i].first;
      cells[8] = S(d);
      ExpectRow(d, cells, block[i].second);
    }
  }
  ExpectUntouched(33, 34);
  EXPECT_EQ(entryTable_[0], Entry(9, 11, 0, 1));
  EXPECT_EQ(entryTable_[1], UntouchedEntry());
  EXPECT_TRUE(errtrap::Trap().armed);
  EXPECT_EQ(errtrap::Trap().currentFileName, prefix_ + "ZERO");
  EXPECT_EQ(Library().file.slot, -1);
  EXPECT_EQ(Library().KeepMarkup, 1);
  EXPECT_EQ(Library().BlankOnZ, 0);
  EXPECT_EQ(Console(), "");
}

TEST_F(EntryLoaderTest, LoadModesSetFlagsAndMarkup) {
  struct Case {
    std::int16_t mode;
    std::int16_t keepMarkup, blankOnZ;
    std::vector<std::pair<std::string, std::int16_t>> rows;  // texts and markup classes
    std::int16_t rowCountOut;
  };
  const std::vector<Case> cases = {
      // "p?z" is blanked in mode 0, so the block ends only at the third record.
      {0, 0, 1, {{"R 1", 1}, {" ", 1}, {"p?", 0}}, 7},
      // Modes 1 and 2 end the block at "p?z" (kept, or cut to "p?"); "p?" is passed over.
      {1, 1, 0, {{"R 1a", 0}, {"p?z", 0}}, 6},
      {2, 0, 0, {{"R 1", 1}, {"p?", 0}}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    NewTable(2500);
    fixture::ResetLibraryState();
    EntryFile file;
    file.Text(8, 9, 4, 0, "R|1a").Line("p?z").Line("p?");
    EXPECT_EQ(Load(file, 0, c.mode), c.rowCountOut);
    EXPECT_EQ(Library().KeepMarkup, c.keepMarkup);
    EXPECT_EQ(Library().BlankOnZ, c.blankOnZ);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const std::int32_t r = 2 + static_cast<std::int32_t>(i);
      const std::int16_t x = i == 0 ? 8 : 0;
      const std::int16_t y = i == 0 ? 9 : 0;
      ExpectRow(r, Cells(r, {{0, x}, {1, y}, {2, 4}, {3, 0}, {7, c.rows[i].second}}),
                c.rows[i].first);
    }
  }
  // Any other mode leaves the flags as they were.
  for (const std::int16_t mode : {std::int16_t{3}, std::int16_t{-1}}) {
    Library().KeepMarkup = 5;
    Library().BlankOnZ = 6;
    EntryFile file;
    file.Line("p?");
    Load(file, 0, mode);
    EXPECT_EQ(Library().KeepMarkup, 5);
    EXPECT_EQ(Library().BlankOnZ, 6);
  }
}

TEST_F(EntryLoaderTest, OldFormatVersionsShiftElementRows) {
  for (const auto& [yScaleCode, yOffset] : {std::pair<std::int16_t, std::int16_t>{1, 80},
                                            std::pair<std::int16_t, std::int16_t>{0, 161}}) {
    SCOPED_TRACE(yScaleCode);
    NewTable(2500);
    EntryFile file;
    file.version = '1';
    file.yScaleCode = yScaleCode;
    file.Element(400, 200, 3, 9, 8)
        .Element(400, 200, 0x0109, 500, 300)
        .Element(12, 34, 0, 56, 78)
        .Text(400, 200, 4, 7, "p?")
        .Line("p=2")
        .Line("AA")
        .Line("g");
    Load(file, 0, 1);
    const auto y = static_cast<std::int16_t>(200 - yOffset);
    const auto y2 = static_cast<std::int16_t>(300 - yOffset);
    ExpectRow(2, Cells(2, {{0, 54}, {1, y}, {2, 3}, {3, 9}, {4, 8}, {5, 0}, {6, 0}, {7, 0}}),
              OldText(2));
    ExpectRow(3,
              Cells(3, {{0, 54}, {1, y}, {2, 0x0109}, {3, 154}, {4, y2}, {5, 0}, {6, 0}, {7, 0}}),
              OldText(3));
    ExpectRow(4, Cells(4, {{0, 0}, {1, 0}, {2, 0}, {3, 56}, {4, 78}, {5, 0}, {6, 0}, {7, 0}}),
              OldText(4));
    ExpectRow(5, Cells(5, {{0, 54}, {1, y}, {2, 4}, {3, 7}, {7, 0}}), "p?");
    // Header, reserved rows and copies are not shifted again.
    ExpectRow(1, Cells(1, {{0, 12}, {2, 2}, {3, 1234}, {4, 0}}), OldText(1));
    ExpectRow(7, Cells(7, {{2, 4}}), "g       ");
    ElementRow copied = Cells(5, {{0, 54}, {1, y}, {2, 4}, {3, 7}, {7, 0}});
    copied[8] = S(11);
    ExpectRow(11, copied, "p?");
  }
}

TEST_F(EntryLoaderTest, EntryWithoutBlockEndText) {
  EntryFile file;
  file.Element(1, 2, 3, 4, 5, 6, 7, 8).Text(5, 6, 4, 0, "AB");
  file.Uncounted("p=3");  // past ElementCount: never read
  EXPECT_EQ(Load(file, 0, 2), 6);
  ExpectRow(1, Cells(1, {{0, 4}, {2, 1}, {3, 1234}, {4, 0}}), OldText(1));
  ExpectRow(2, Cells(2, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}}),
            OldText(2));
  ExpectRow(3, Cells(3, {{0, 5}, {1, 6}, {2, 4}, {3, 0}, {7, 0}}), "AB");
  ExpectUntouched(4, 6);
  EXPECT_EQ(entryTable_[0], Entry(2, 1, 0, 1));
}

TEST_F(EntryLoaderTest, RecordAfterBlockEndPassedOver) {
  // A marker right after the block end is that passed-over record and is not seen.
  EntryFile file;
  file.Line("p?").Line("%cont").Line("p?");
  EXPECT_EQ(Load(file, 0, 0), 5);
  ExpectRow(1, Cells(1, {{0, 3}, {2, 1}, {3, 1234}, {4, 0}}), OldText(1));
  ExpectUntouched(3, 5);
  EXPECT_EQ(entryTable_[0], Entry(3, 1, 0, 1));
}

TEST_F(EntryLoaderTest, MissingFileLoadsAsOneEmptyBlock) {
  names_[1] = "NOFILE";
  EXPECT_EQ(Load(1, 10, 1), 14);
  ExpectRow(11, Cells(11, {{0, 2}, {2, 1}, {3, 1234}, {4, 0}}), OldText(11));
  ExpectUntouched(12, 14);
  EXPECT_EQ(entryTable_[1], Entry(0, 11, 0, 1));
  ASSERT_TRUE(dir_.Exists("NOFILE.pic"));
  EXPECT_EQ(dir_.Read("NOFILE.pic"), "");
}

TEST_F(EntryLoaderTest, ZeroRepeatCountGivesEmptyBlockReusedByNextBlock) {
  EntryFile file;
  file.Element(5, 5, 3).Line("p?").Line("p=0").Line("%cont").Element(7, 7, 3).Line("p?");
  EXPECT_EQ(Load(file, 0, 2), 8);
  // Block size 0: the row count after the block is its header row, the spare row is the
  // element row 2, and the next header row is 3, over the first block's "p?" row.
  ExpectRow(1, Cells(1, {{0, 0}, {1, 2}, {2, 0}, {4, 0}}), OldText(1));
  ExpectRow(2, Cells(2, {{0, 5}, {1, 5}, {2, 3}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}),
            OldText(2));
  ExpectRow(3, Cells(3, {{0, 4}, {1, 0}, {2, 1}, {3, 1234}, {4, 1}, {7, 0}}), "p?");
  ExpectRow(4, Cells(4, {{0, 7}, {1, 7}, {2, 3}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}),
            OldText(4));
  ExpectRow(5, Cells(5, {{0, 0}, {1, 0}, {2, 4}, {3, 0}, {7, 0}}), "p?");
  ExpectUntouched(6, 8);
  EXPECT_EQ(entryTable_[0], Entry(6, 1, 1, 1));
}

TEST_F(EntryLoaderTest, RepeatLineValue) {
  struct Case {
    std::string line;
    std::int16_t repeatCount;
  };
  const std::vector<Case> cases = {
      {"p=2.5", 2},  {"p=3.5", 4}, {"p=0.5", 0}, {"p=-1.5", -2}, {"p= 1 2", 12},
      {"p=1E1", 10}, {"p=2x5", 2}, {"p=", 0},    {"p=x3", 0},    {"P=3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    NewTable(2500);
    EntryFile file;
    file.Line("p?").Line(c.line);
    const std::int16_t rowCount = Load(file, 0, 0);
    // Span 3: the "p?" row and the two reserved rows.
    const auto blockSize = static_cast<std::int16_t>(3 * c.repeatCount);
    ExpectRow(1, Cells(1, {{0, blockSize}, {2, c.repeatCount}, {3, 1234}, {4, 0}}), OldText(1));
    EXPECT_EQ(rowCount, 1 + blockSize + 1);
  }
}

TEST_F(EntryLoaderTest, VgRun) {
  struct Case {
    const char* name;
    std::int16_t mode;
    EntryFile file;
    std::vector<std::string> runRows;  // texts of rows 3 on
    std::int16_t rowCountOut;
  };
  EntryFile fourLines;
  fourLines.Line("p?")
      .Text(9, 9, 3, 9, "vA")
      .Text(9, 9, 3, 9, "gB")
      .Text(9, 9, 3, 9, "vC")
      .Text(9, 9, 3, 9, "X");
  EntryFile toEndOfFile;
  toEndOfFile.Line("p?").Line("vA");
  EntryFile pastElementCount;
  pastElementCount.Line("p?").Line("vA");
  pastElementCount.Uncounted("gB").Uncounted("X").Uncounted("Y");
  const std::vector<Case> cases = {
      {"mode 1", 1, fourLines, {"vA", "gB", "vC", "X"}, 9},
      {"mode 2", 2, fourLines, {"vA", "gB", "vC", "X"}, 9},
      // Mode 0 passes vA over; the marker scan reads the rest.
      {"mode 0", 0, fourLines, {}, 5},
      // The run reads on whether or not records remain: past the end a line of NUL bytes
      // ends it, and past ElementCount the file's further records still belong to it.
      {"to end of file", 1, toEndOfFile, {"vA", std::string(8, '\0')}, 7},
      {"past element count", 1, pastElementCount, {"vA", "gB", "X"}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewTable(2500);
    EXPECT_EQ(Load(c.file, 0, c.mode), c.rowCountOut);
    const auto span = static_cast<std::int16_t>(c.runRows.size() + 3);
    ExpectRow(1, Cells(1, {{0, span}, {2, 1}, {3, 1234}, {4, 0}}), OldText(1));
    ExpectRow(2, Cells(2, {{0, 0}, {1, 0}, {2, 4}, {3, 0}, {7, 0}}), "p?");
    for (std::size_t i = 0; i < c.runRows.size(); ++i) {
      const std::int32_t r = 3 + static_cast<std::int32_t>(i);
      ExpectRow(r, Cells(r, {{2, 4}}), c.runRows[i]);
    }
    ExpectUntouched(3 + static_cast<std::int32_t>(c.runRows.size()), 9);
  }
}

// A block repeated three times: the first two text rows of copy 2 take the first two lines
// of the list, those of copy 3 the next two.
TEST_F(EntryLoaderTest, SubstitutionListModes) {
  struct Case {
    const char* name;
    std::int16_t mode;
    std::vector<std::string> list;
    std::vector<std::string> elementTexts;  // rows 2, 4, 5, 6 after the markup
    std::vector<std::int16_t> classes;
    std::string reserved7, reserved8;   // empty: left as they were
    std::vector<std::string> replaced;  // rows 9, 11, 16, 18
  };
  const std::vector<Case> cases = {
      // k = 6, lines per copy 2; each replacement keeps the last character of the text it
      // replaces.
      {"mode 1",
       1,
       {"AA", "BB", "C;C,", "DD", "EE", "g"},
       {"T1a", "T2b", "T3", "p?"},
       {0, 0, 0, 0},
       "EE      ",
       "g       ",
       {"AAa", "BBb", "C,C,a", "DDb"}},
      // k = 7 (the "v" counts twice), lines per copy 2; the reserved rows stay as they were.
      {"mode 0",
       0,
       {"AA", "BB", "C;C,", "DD", "EE", "v"},
       {"T1", "T2", "T3", "p?"},
       {1, 1, 0, 0},
       "",
       "",
       {"AA", "BB", "C,C,", "DD"}},
      // k = 6 only because the "v" counts twice: lines per copy 2, not 1.
      {"mode 0, v counted",
       0,
       {"AA", "BB", "C;C,", "DD", "v"},
       {"T1", "T2", "T3", "p?"},
       {1, 1, 0, 0},
       "",
       "",
       {"AA", "BB", "C,C,", "DD"}},
      // k = 5: 3 / 2 rounded toward minus infinity gives one line per copy.
      {"one line per copy",
       1,
       {"AA", "BB", "CC", "DD", "g"},
       {"T1a", "T2b", "T3", "p?"},
       {0, 0, 0, 0},
       "DD      ",
       "g       ",
       {"AAa", "T2b", "BBa", "T2b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewTable(2500);
    EntryFile file;
    file.Text(10, 1, 4, 0, "T1a")
        .Element(20, 2, 3, 0, 1, 2, 3, 4)
        .Text(30, 3, 4, 0, "T2b")
        .Text(40, 4, 4, 0, "T3")
        .Line("p?")
        .Line("p=3");
    for (const std::string& line : c.list) file.Line(line);
    EXPECT_EQ(Load(file, 0, c.mode), 23);

    std::vector<std::pair<ElementRow, std::string>> block = {
        {Cells(2, {{0, 10}, {1, 1}, {2, 4}, {3, 0}, {7, c.classes[0]}}), c.elementTexts[0]},
        {Cells(3, {{0, 20}, {1, 2}, {2, 3}, {3, 0}, {4, 1}, {5, 2}, {6, 3}, {7, 4}}), OldText(3)},
        {Cells(4, {{0, 30}, {1, 3}, {2, 4}, {3, 0}, {7, c.classes[1]}}), c.elementTexts[1]},
        {Cells(5, {{0, 40}, {1, 4}, {2, 4}, {3, 0}, {7, c.classes[2]}}), c.elementTexts[2]},
        {Cells(6, {{0, 0}, {1, 0}, {2, 4}, {3, 0}, {7, c.classes[3]}}), c.elementTexts[3]},
        {c.reserved7.empty() ? Cells(7, {}) : Cells(7, {{2, 4}}),
         c.reserved7.empty() ? OldText(7) : c.reserved7},
        {c.reserved8.empty() ? Cells(8, {}) : Cells(8, {{2, 4}}),
         c.reserved8.empty() ? OldText(8) : c.reserved8},
    };
    ExpectRow(1, Cells(1, {{0, 21}, {2, 3}, {3, 1234}, {4, 0}}), OldText(1));
    for (std::int32_t i = 0; i < 7; ++i) ExpectRow(2 + i, block[i].first, block[i].second);
    for (std::int32_t copy = 1; copy <= 2; ++copy) {
      for (std::int32_t i = 0; i < 7; ++i) {
        const std::int32_t d = 2 + 7 * copy + i;
        ElementRow cells = block[i].first;
        cells[8] = S(d);
        std::string text = block[i].second;
        if (i == 0) text = c.replaced[2 * (copy - 1)];
        if (i == 2) text = c.replaced[2 * (copy - 1) + 1];
        ExpectRow(d, cells, text);
      }
    }
    ExpectUntouched(23, 23);
    EXPECT_EQ(entryTable_[0], Entry(file.count, 1, 0, 1));
  }
}

TEST_F(EntryLoaderTest, ReservedRowsAndLinesPerCopy) {
  struct Case {
    const char* name;
    std::int16_t mode;
    std::vector<std::string> list;
    std::string reserved4, reserved5;
    std::string copiedText;  // row 6, the copy of "T1"
  };
  const std::vector<Case> cases = {
      // k = 3, lines per copy 1.
      {"three lines", 1, {"AA", "BB", "g"}, "BB      ", "g       ", "AA1"},
      {"two lines", 1, {"AA", "g"}, "AA      ", "g       ", "T1"},
      // Fewer than two lines: both reserved rows get the empty text, and the negative
      // lines per copy replace nothing.
      {"one line", 1, {"g"}, "", "", "T1"},
      {"no line", 1, {}, "", "", "T1"},
      // The list runs out without its ending line.
      {"no ending", 1, {"AA", "BB"}, "AA      ", "BB      ", "T1"},
      // Only mode 0 ends the list at a "v" line.
      {"v in mode 2", 2, {"vB", "g"}, "vB      ", "g       ", "T1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewTable(2500);
    EntryFile file;
    file.Line("T1").Line("p?").Line("p=2");
    for (const std::string& line : c.list) file.Line(line);
    EXPECT_EQ(Load(file, 0, c.mode), 10);
    ExpectRow(4, Cells(4, {{2, 4}}), c.reserved4);
    ExpectRow(5, Cells(5, {{2, 4}}), c.reserved5);
    // Copies take columns 0 to 7 of their source rows 2 and 4.
    ElementRow copied = Cells(2, {{0, 0}, {1, 0}, {2, 4}, {3, 0}, {7, 0}});
    copied[8] = S(6);
    ExpectRow(6, copied, c.copiedText);
    copied = Cells(4, {{2, 4}});
    copied[8] = S(8);
    ExpectRow(8, copied, c.reserved4);
  }
}

TEST_F(EntryLoaderTest, MarkerScan) {
  struct Case {
    const char* name;
    EntryFile between;  // records after the passed-over one, up to the marker
    bool found;
    bool endMark;  // without a marker: whether the records ran out
  };
  EntryFile tenth;
  tenth.Fillers(9).Line("%cont");
  EntryFile eleventh;
  eleventh.Fillers(10).Line("%cont");
  EntryFile inContinuation;  // the marker is the tail of the record read last
  inContinuation.Line("AB~").Continuation("12345678%cont");
  EntryFile beforeContinuation;
  beforeContinuation.Line("%cont~").Continuation("XY");
  EntryFile kind3;  // any kind word: only the text counts
  kind3.Text(1, 2, 3, 4, "%cont");
  EntryFile upperCase;
  upperCase.Line("%CONT");
  EntryFile longer;
  longer.Line("%conts");
  const std::vector<Case> cases = {
      {"tenth record", tenth, true, false},
      {"eleventh record", eleventh, false, false},
      {"in continuation", inContinuation, true, false},
      {"before continuation", beforeContinuation, false, true},
      {"kind 3", kind3, true, false},
      {"upper case", upperCase, false, true},
      {"longer", longer, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewTable(2500);
    EntryFile file;
    file.Line("p?").Line("x");
    file.records += c.between.records;
    file.count = static_cast<std::int16_t>(file.count + c.between.count);
    if (c.found) file.Line("p?");
    const std::int16_t rowCount = Load(file, 0, 0);
    // Block 1: header 1, "p?" at 2, reserved rows 3 and 4, spare row 5.
    if (c.found) {
      EXPECT_EQ(rowCount, 10);
      ExpectRow(1, Cells(1, {{0, 3}, {1, 5}, {2, 1}, {4, 0}}), OldText(1));
      ExpectRow(6, Cells(6, {{0, 3}, {2, 1}, {3, 1234}, {4, 1}}), OldText(6));
      ExpectRow(7, Cells(7, {{0, 0}, {1, 0}, {2, 4}, {3, 0}, {7, 0}}), "p?");
      EXPECT_EQ(entryTable_[0], Entry(file.count, 1, 1, 1));
    } else {
      EXPECT_EQ(rowCount, 5);
      ExpectRow(
          1, c.endMark ? Cells(1, {{0, 3}, {2, 1}, {3, 1234}, {4, 0}}) : Cells(1, {{0, 3}, {2, 1}}),
          OldText(1));
      ExpectUntouched(3, 7);
      EXPECT_EQ(entryTable_[0], Entry(file.count, 1, 0, 1));
    }
  }
}

TEST_F(EntryLoaderTest, TwoBlocksChained) {
  EntryFile file;
  file.Text(1, 1, 4, 0, "A")
      .Line("p?")
      .Line("p=2")
      .Line("AA")
      .Line("g")
      .Line("%cont")
      .Text(2, 2, 4, 0, "B")
      .Line("p?");
  EXPECT_EQ(Load(file, 20, 1), 36);
  // Block 1: header 21, rows 22 and 23, reserved 24 and 25, copy 26 to 29, spare 30.
  ExpectRow(21, Cells(21, {{0, 8}, {1, 30}, {2, 2}, {4, 0}}), OldText(21));
  ExpectRow(25, Cells(25, {{2, 4}}), "g       ");
  ExpectUntouched(30, 30);
  // Block 2 at the spare row + 1.
  ExpectRow(31, Cells(31, {{0, 4}, {2, 1}, {3, 1234}, {4, 1}}), OldText(31));
  // A one-character text leaves its markup class as it was.
  ExpectRow(32, Cells(32, {{0, 2}, {1, 2}, {2, 4}, {3, 0}}), "B");
  ExpectRow(33, Cells(33, {{0, 0}, {1, 0}, {2, 4}, {3, 0}, {7, 0}}), "p?");
  ExpectUntouched(34, 36);
  EXPECT_EQ(entryTable_[0], Entry(8, 21, 1, 1));
}

TEST_F(EntryLoaderTest, NoKind100Flag) {
  struct Case {
    const char* name;
    EntryFile file;
    std::int16_t mode0, mode1, mode2;  // column 7 of the entry row in each mode
  };
  EntryFile inMarkerScan;
  inMarkerScan.Line("p?").Line("x").Kind100();
  EntryFile inTrailingScan;
  inTrailingScan.Line("p?").Line("x").Fillers(10).Kind100();
  EntryFile repeated;  // the last block's repeat count is 2
  repeated.Line("p?").Line("p=2").Line("g").Kind100();
  EntryFile earlierBlock;  // only the last block's scans count
  earlierBlock.Line("p?").Line("x").Kind100().Line("%cont").Line("p?");
  EntryFile continuationSkipped;  // its bytes 4 and 5 read as kind word 0x2064
  continuationSkipped.Line("p?").Line("x").Line("A~").Continuation("0123d").Fillers(1);
  EntryFile continuationNotCounted;  // the kind-100 record is the last one counted
  continuationNotCounted.Line("p?").Line("x").Line("A~").Continuation("B").Kind100();
  EntryFile trailingContinuation;
  trailingContinuation.Line("p?").Line("x").Fillers(10).Line("A~").Continuation("0123d").Fillers(1);
  const std::vector<Case> cases = {
      {"in marker scan", inMarkerScan, 1, 0, 0},
      {"in trailing scan", inTrailingScan, 1, 0, 0},
      {"repeated block", repeated, 1, 1, 1},
      {"earlier block", earlierBlock, 1, 1, 1},
      {"continuation skipped", continuationSkipped, 1, 1, 1},
      {"continuation not counted", continuationNotCounted, 1, 0, 0},
      {"trailing continuation", trailingContinuation, 1, 1, 1},
  };
  for (const Case& c : cases) {
    for (const std::int16_t mode : {std::int16_t{0}, std::int16_t{1}, std::int16_t{2}}) {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
      NewTable(2500);
      Load(c.file, 0, mode);
      const std::int16_t expected = mode == 0 ? c.mode0 : mode == 1 ? c.mode1 : c.mode2;
      EXPECT_EQ(entryTable_[0][7], expected);
    }
  }
}

// A header that promises more records than the file holds: the trailing scan stops at the
// first read that does not get a whole record.
TEST_F(EntryLoaderTest, TrailingScanStopsAtEndOfFile) {
  EntryFile file;
  file.Line("p?").Line("x").Fillers(10);
  file.count = 30;
  // Record 14 is the first past the end; a read of record 15 would show the prompt.
  platform::InjectFault({platform::FaultOperation::kRead, 15, 0, errtrap::kDiskNotReady, 1});
  EXPECT_EQ(Load(file, 0, 1), 5);
  EXPECT_EQ(entryTable_[0], Entry(30, 1, 0, 1));
  EXPECT_EQ(Console(), "");
}

TEST_F(EntryLoaderTest, LimitTest) {
  NewTable(2500);
  EntryFile fits;
  fits.Line("p?").Fillers(99);
  EXPECT_EQ(Load(fits, 2400, 1), 2405);
  EXPECT_EQ(entryTable_[0], Entry(100, 2401, 0, 1));
  ExpectRow(2401, Cells(2401, {{0, 3}, {2, 1}}), OldText(2401));
  EXPECT_EQ(Console(), "");

  struct Case {
    const char* name;
    std::int16_t rowCount;
    std::int16_t elementCount;
  };
  const std::vector<Case> cases = {
      {"one over", 2400, 101},
      // Far over: the sum is compared without wrapping at 16 bits.
      {"past 32767", 2400, 30400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewTable(2500);
    fixture::ResetLibraryState();
    RestartConsole();
    EntryFile full;
    full.Line("p?").Fillers(99);
    full.count = c.elementCount;
    Write("ONE", full);
    const IntegerMatrix tableBefore = table_;
    const TextColumn textsBefore = texts_;
    const EntryTable entriesBefore = entryTable_;
    EXPECT_EQ(Load(1, c.rowCount, 0), c.rowCount);
    EXPECT_EQ(Console(), "Library Array Full\n");
    EXPECT_EQ(table_, tableBefore);
    EXPECT_EQ(texts_, textsBefore);
    EXPECT_EQ(entryTable_, entriesBefore);
    // The flags and the current file name keep what the load set before the test.
    EXPECT_EQ(Library().KeepMarkup, 0);
    EXPECT_EQ(Library().BlankOnZ, 1);
    EXPECT_EQ(errtrap::Trap().currentFileName, prefix_ + "ONE");
    EXPECT_EQ(Library().file.slot, -1);
  }
}

TEST_F(EntryLoaderTest, NegativeRepeatCountKeepsItsArithmetic) {
  EntryFile file;
  file.Line("p?").Line("p=-2");
  // Span 3 times -2: the row count falls to 1 - 6, plus the spare row.
  EXPECT_EQ(Load(file, 0, 1), -4);
  ExpectRow(1, Cells(1, {{0, -6}, {2, -2}, {3, 1234}, {4, 0}}), OldText(1));
  ExpectUntouched(3, 4);
  EXPECT_EQ(entryTable_[0], Entry(2, 1, 0, 1));
}

TEST_F(EntryLoaderTest, FullSubstitutionList) {
  // 31 lines fill every slot; the reserved rows take the last two.
  EntryFile file;
  file.Line("p?").Line("p=2");
  for (int i = 0; i < 30; ++i) file.Line("L" + std::to_string(i));
  file.Line("g");
  EXPECT_EQ(Load(file, 0, 1), 8);
  ExpectRow(3, Cells(3, {{2, 4}}), "L29     ");
  ExpectRow(4, Cells(4, {{2, 4}}), "g       ");
  EXPECT_EQ(Library().substitutions[0], "L0      ");
  // Lines per copy 29: every text row of the copy is replaced, followed by the last
  // character of the text it replaces.
  EXPECT_EQ(texts_[5], "L0?");
  EXPECT_EQ(texts_[6], "L19");
  EXPECT_EQ(texts_[7], "L2g");
}

TEST_F(EntryLoaderTest, RefusedLoadsEndWithFatalReport) {
  struct Case {
    const char* name;
    EntryFile file;
    std::int16_t lastRow;  // of the table
    std::int16_t rowCount;
    std::int16_t mode;
    int number;
    std::int32_t firstUntouched;  // rows from here to the table's end keep their sentinels
  };
  EntryFile longList;  // a 32nd line before the ending line
  longList.Line("p?").Line("p=2");
  for (int i = 0; i < 32; ++i) longList.Line("L" + std::to_string(i));
  EntryFile elementRows;
  elementRows.Fillers(5);
  EntryFile copies;
  copies.Line("T1").Line("p?").Line("p=1000").Line("g");
  EntryFile vgRun;
  vgRun.Line("p?").Line("v1").Line("v2").Line("v3").Line("v4");
  EntryFile negativeThenBlock;  // the next header row would be row -3
  negativeThenBlock.Line("p?").Line("p=-2").Line("%cont").Line("p?");
  EntryFile tooLarge;
  tooLarge.Line("p?").Line("p=40000");
  EntryFile tooSmall;
  tooSmall.Line("p?").Line("p=-32769");
  const std::vector<Case> cases = {
      {"substitution list of 32 lines", longList, 2500, 0, 1, 9, 3},
      {"element rows past the last row", elementRows, 4, 0, 1, 9, 5},
      {"copies past the last row", copies, 2500, 0, 1, 9, 4},
      {"v/g run past the last row", vgRun, 5, 0, 1, 9, 6},
      {"header row below row 0", negativeThenBlock, 2500, 0, 1, 9, 3},
      {"repeat count above 32767", tooLarge, 2500, 0, 1, 6, 3},
      {"repeat count below -32768", tooSmall, 2500, 0, 1, 6, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::ResetLibraryState();
    NewTable(c.lastRow);
    RestartConsole();
    ExpectFatal(c.file, c.rowCount, c.mode, c.number);
    EXPECT_EQ(table_.size(), static_cast<std::size_t>(c.lastRow) + 1);
    EXPECT_EQ(texts_.size(), static_cast<std::size_t>(c.lastRow) + 1);
    ExpectUntouched(c.firstUntouched, c.lastRow);
  }
}

TEST_F(EntryLoaderTest, EntryNumberOutsideTablesEndsWithFatalReportBeforeOpen) {
  struct Case {
    const char* name;
    std::int16_t entryNumber;
    std::size_t entryRows;
  };
  const std::vector<Case> cases = {
      {"past the names", 3, 3},
      {"negative", -1, 3},
      {"past the entry table", 2, 2},
  };
  names_[2] = "NOFILE";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::ResetLibraryState();
    entryTable_.assign(c.entryRows, Entry(0, 0, 0, 0));
    RestartConsole();
    std::int16_t rowCount = 0;
    EXPECT_THROW(
        LoadLibraryEntry(c.entryNumber, rowCount, table_, texts_, prefix_, entryTable_, names_, 1),
        platform::ProgramEnd);
    EXPECT_EQ(Console(), fixture::FatalReportText(9));
    EXPECT_EQ(rowCount, 0);
    EXPECT_FALSE(dir_.Exists("NOFILE.pic"));
  }
}

TEST_F(EntryLoaderTest, RepeatedReadGoesOnAsIfItHadWorked) {
  EntryFile file;
  file.Text(1, 1, 4, 0, "A").Line("p?").Line("p=2").Line("BB").Line("g").Kind100();
  const std::int16_t expectedRowCount = Load(file, 0, 1);
  const IntegerMatrix expectedTable = table_;
  const TextColumn expectedTexts = texts_;
  const EntryTable expectedEntries = entryTable_;

  for (const std::int32_t record : {2, 4, 5, 7}) {
    SCOPED_TRACE(record);
    fixture::ResetLibraryState();
    NewTable(2500);
    for (EntryRow& row : entryTable_) row.fill(kEntrySentinel);
    RestartConsole();
    platform::InjectFault({platform::FaultOperation::kRead, record, 0, errtrap::kDiskNotReady, 1});
    EXPECT_EQ(Load(0, 0, 1), expectedRowCount);
    EXPECT_EQ(Console(), "Disk not ready [push ENTER]\n");
    EXPECT_EQ(table_, expectedTable);
    EXPECT_EQ(texts_, expectedTexts);
    EXPECT_EQ(entryTable_, expectedEntries);
  }
}

}  // namespace
}  // namespace piclib
