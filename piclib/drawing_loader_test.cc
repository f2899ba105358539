// Tests of the drawing loader, in the process: which cells a load writes and which it
// leaves, the kind-100 layouts, the origin shift of old files, the header values handed
// back, and the refusal of a drawing too large for its table.
#include "piclib/drawing_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errtrap/trap.h"
#include "piclib/library_state.h"
#include "piclib/test_reset.h"
#include "platform/console.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "testing/console_capture.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"
#include "testing/trap_texts.h"

namespace piclib {
namespace {

using fixture::PicWriter;

constexpr std::int16_t kSentinel = 77;
constexpr std::int16_t kColumn8 = 99;

// What a load hands back besides the table.
struct Loaded {
  std::int16_t elementCount = 0;
  std::int16_t yScaleCode = -9;
  std::int16_t headerWord2 = -9;
  std::int16_t headerWord3 = -9;
  std::string sheetLetter = "stale";
};

class DrawingLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::ResetLibraryState();
    // Rows 0 to 500, as the comparison tool makes them, but with every cell and text set,
    // so that a cell the load must leave alone shows whether it was written.
    NewElementTable(500, table_, texts_);
    for (ElementRow& row : table_) {
      row.fill(kSentinel);
      row[8] = kColumn8;
    }
    for (std::string& text : texts_) text = "old";
  }
  void TearDown() override { fixture::ResetLibraryState(); }

  // Loads NAME through RESULT's count (its value on entry is kept) at BASEROW.
  void Load(const std::string& name, Loaded& result, std::int16_t baseRow = 0) {
    LoadDrawing(baseRow, result.elementCount, result.yScaleCode, table_, texts_, result.headerWord2,
                result.headerWord3, name, result.sheetLetter);
  }
  Loaded LoadNew(const PicWriter& file) {
    file.WriteTo(dir_.File("D.pic"));
    Loaded result;
    Load("D", result);
    return result;
  }
  // The table as a new load leaves it where it writes nothing.
  static ElementRow SentinelRow() {
    ElementRow row;
    row.fill(kSentinel);
    row[8] = kColumn8;
    return row;
  }

  fixture::TempDir dir_;
  fixture::ScopedChdir chdir_{dir_.Path()};
  IntegerMatrix table_;
  TextColumn texts_;
};

TEST_F(DrawingLoaderTest, WritesOnlyTheCellsOfEachKind) {
  PicWriter file;
  file.Header(6, '3', 0, 'C', 1234, -4321)
      .Element(10, 20, 0x0207, 30, 40, 50, 60, 70)  // plain kind 7: all eight words
      .Element(1, 2, 1, 3, 4, 5, 6, 7)              // two-point kind
      .Text(11, 12, 4, 13, "AB~")                   // text over two continuations
      .Continuation("CD~")
      .Continuation("EF")
      .Text(21, 22, 100, 100, "X|Y")                 // kind 100, current layout
      .Text(31, 32, 4, 33, "")                       // blank tail text
      .Element(-1, -2, 0x00FF, -3, -4, -5, -6, -7);  // kind 255, read after the continuations
  Loaded loaded = LoadNew(file);

  EXPECT_EQ(loaded.elementCount, 6);
  EXPECT_EQ(loaded.yScaleCode, 0);
  EXPECT_EQ(loaded.headerWord2, 1234);
  EXPECT_EQ(loaded.headerWord3, -4321);
  EXPECT_EQ(loaded.sheetLetter, "C");
  EXPECT_EQ(errtrap::Trap().currentFileName, "D");
  EXPECT_TRUE(errtrap::Trap().armed);

  const std::int16_t s = kSentinel, c8 = kColumn8;
  const std::vector<ElementRow> rows = {
      {s, s, s, s, s, s, s, s, c8},  // row 0 is never written
      {10, 20, 0x0207, 30, 40, 50, 60, 70, c8},
      {1, 2, 1, 3, 4, 5, 6, 7, c8},
      {11, 12, 4, 13, s, s, s, s, c8},
      {21, 22, 100, 100, s, 100, s, s, c8},
      {31, 32, 4, 33, s, s, s, s, c8},
      {-1, -2, 0x00FF, -3, -4, -5, -6, -7, c8},
      {s, s, s, s, s, s, s, s, c8},  // past the count
  };
  const std::vector<std::string> texts = {"old", "old",  "old", "EFCDAB",
                                          "X Y", "NUL!", "old", "old"};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(table_[r], rows[r]);
    EXPECT_EQ(texts_[r], texts[r]);
  }
  EXPECT_EQ(table_[500], SentinelRow());
}

TEST_F(DrawingLoaderTest, SecondLoadThroughTheSameCountClearsTheOldTexts) {
  PicWriter first;
  first.Header(5, '3')
      .Text(1, 1, 4, 0, "ONE")
      .Text(2, 2, 4, 0, "TWO")
      .Text(3, 3, 100, 8, "THREE")
      .Element(4, 4, 7, 4, 4, 4, 4, 4)
      .Text(5, 5, 4, 0, "FIVE");
  first.WriteTo(dir_.File("FIRST.pic"));
  PicWriter second;
  second.Header(2, '3').Element(9, 9, 7, 9, 9, 9, 9, 9).Text(8, 8, 4, 8, "NEW");
  second.WriteTo(dir_.File("SECOND.pic"));

  Loaded loaded;
  Load("FIRST", loaded);
  ASSERT_EQ(loaded.elementCount, 5);
  const IntegerMatrix afterFirst = table_;
  Load("SECOND", loaded);
  EXPECT_EQ(loaded.elementCount, 2);

  const std::vector<std::string> texts = {"old", "", "NEW", "", "", "", "old"};
  for (std::size_t r = 0; r < texts.size(); ++r) EXPECT_EQ(texts_[r], texts[r]) << "row " << r;
  EXPECT_EQ(table_[1], (ElementRow{9, 9, 7, 9, 9, 9, 9, 9, kColumn8}));
  // Row 2 gets its first four words; its columns 4 to 7 and rows 3 to 5 keep the first load's.
  EXPECT_EQ(table_[2],
            (ElementRow{8, 8, 4, 8, kSentinel, kSentinel, kSentinel, kSentinel, kColumn8}));
  for (std::size_t r = 3; r <= 5; ++r) EXPECT_EQ(table_[r], afterFirst[r]) << "row " << r;
}

TEST_F(DrawingLoaderTest, LoadsAfterTheBaseRow) {
  PicWriter file;
  file.Header(2, '3').Element(1, 1, 7).Text(2, 2, 4, 0, "T");
  file.WriteTo(dir_.File("D.pic"));
  Loaded loaded;
  Load("D", loaded, 10);
  for (std::size_t r = 0; r <= 10; ++r) EXPECT_EQ(table_[r], SentinelRow()) << "row " << r;
  EXPECT_EQ(table_[11][2], 7);
  EXPECT_EQ(table_[12][2], 4);
  EXPECT_EQ(texts_[12], "T");
  EXPECT_EQ(table_[13], SentinelRow());
}

// A kind-100 element followed by a plain element of kind 7, which shows from which record
// the load went on.
TEST_F(DrawingLoaderTest, Kind100InBothLayouts) {
  struct Case {
    char versionChar;
    std::int16_t w3;
    std::string tail;
    std::vector<std::string> continuations;
    std::int16_t column3, column5;
    std::string text;
    std::int16_t x, y;  // of the first point (400, 200) after the load
  };
  const std::vector<Case> cases = {
      // Old layout: tail text alone, "|" and "~" kept, the packed word re-encoded.
      {'0', 100, "AB|C", {}, 388, 387, "AB|C", 54, 39},
      {'0', 100, "AB~", {}, 388, 387, "AB~", 54, 39},
      {'0', -1, "", {}, -57, -58, "", 54, 39},
      {'0', 16, "X", {}, 64, 63, "X", 54, 39},
      {'0', 0x7FF0, "X", {}, -64, -65, "X", 54, 39},  // quantity 2047 wraps
      {'0', -32768, "X", {}, 0, -1, "X", 54, 39},     // quantity -2048 wraps
      {' ', 100, "AB ", {}, 388, 387, "AB", 54, 39},  // a blank is below "1" as a byte
      // Current layout: read as a text element; column 5 one less below "3".
      {'1', 100, "AB|C", {}, 100, 99, "AB C", 54, 39},
      {'1', 100, "AB~", {"CD"}, 100, 99, "CDAB", 54, 39},
      {'1', -1, "X", {}, -1, -1, "X", 54, 39},
      {'1', 100, "", {}, 100, 99, "NUL!", 54, 39},
      {'2', 8, "X", {}, 8, 7, "X", 400, 200},  // the borrow reaches bit 3
      {'2', -32768, "X", {}, -32768, 32767, "X", 400, 200},
      {'3', 100, "X", {}, 100, 100, "X", 400, 200},
      {'3', -1, "X", {}, -1, -1, "X", 400, 200},
      // A letter counts as high in the byte tests and as version 0 for the shift.
      {'A', 100, "X", {}, 100, 100, "X", 54, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("version ") + c.versionChar + ", w3 " + std::to_string(c.w3) +
                 ", tail " + c.tail);
    SetUp();
    PicWriter file;
    file.Header(2, c.versionChar).Text(400, 200, 100, c.w3, c.tail);
    for (const std::string& piece : c.continuations) file.Continuation(piece);
    file.Element(5, 6, 7, 8, 9, 10, 11, 12);
    LoadNew(file);
    EXPECT_EQ(table_[1], (ElementRow{c.x, c.y, 100, c.column3, kSentinel, c.column5, kSentinel,
                                     kSentinel, kColumn8}));
    EXPECT_EQ(texts_[1], c.text);
    EXPECT_EQ(table_[2][2], 7);
    EXPECT_EQ(texts_[2], "old");
  }
}

TEST_F(DrawingLoaderTest, ShiftsOldFilesToTheSheetOrigin) {
  struct Case {
    char versionChar;
    std::int16_t yScaleCode;
    std::int16_t kindWord;
    std::int16_t w0, w1, w3, w4;
    std::int16_t column0, column1, column3, column4;
  };
  const std::vector<Case> cases = {
      {'0', 1, 3, 400, 200, 500, 300, 54, 120, 500, 300},
      {'0', 0, 3, 400, 200, 500, 300, 54, 39, 500, 300},
      {'0', 2, 3, 400, 200, 500, 300, 54, 39, 500, 300},
      {'1', 0, 9, 400, 200, 500, 300, 54, 39, 154, 139},
      {'0', 1, 0x0105, 400, 200, 500, 300, 54, 120, 154, 220},  // kind 5 by its low byte
      {'0', 0, 0, 12, 34, 56, 78, 0, 0, 56, 78},                // kind 0: first point (0, 0)
      {'0', 0, 3, -32700, 0, 0, 0, 32490, -161, 0, 0},          // wraps
      {'2', 0, 9, 400, 200, 500, 300, 400, 200, 500, 300},
      {'2', 1, 0, 12, 34, 56, 78, 12, 34, 56, 78},
      {'9', 0, 9, 400, 200, 500, 300, 400, 200, 500, 300},
      {'Z', 0, 9, 400, 200, 500, 300, 54, 39, 154, 139},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("version ") + c.versionChar + ", y scale " +
                 std::to_string(c.yScaleCode) + ", kind word " + std::to_string(c.kindWord));
    SetUp();
    PicWriter file;
    file.Header(1, c.versionChar, c.yScaleCode)
        .Element(c.w0, c.w1, c.kindWord, c.w3, c.w4, 5, 6, 7);
    Loaded loaded = LoadNew(file);
    EXPECT_EQ(loaded.yScaleCode, c.yScaleCode);
    EXPECT_EQ(table_[1], (ElementRow{c.column0, c.column1, c.kindWord, c.column3, c.column4, 5, 6,
                                     7, kColumn8}));
  }
}

TEST_F(DrawingLoaderTest, HandsBackSheetLettersAToEOnly) {
  const std::vector<std::pair<char, std::string>> cases = {
      {'A', "A"}, {'B', "B"}, {'C', "C"}, {'D', "D"},  {'E', "E"},    {'F', "A"},
      {'@', "A"}, {'a', "A"}, {'e', "A"}, {'\0', "A"}, {'\xC4', "A"}, {' ', "A"},
  };
  for (const auto& [byte, letter] : cases) {
    SCOPED_TRACE("sheet byte " + std::to_string(static_cast<unsigned char>(byte)));
    SetUp();
    PicWriter file;
    file.Header(0, '3', 0, byte);
    EXPECT_EQ(LoadNew(file).sheetLetter, letter);
  }
}

TEST_F(DrawingLoaderTest, MissingFileIsCreatedAndLoadsNothing) {
  Loaded loaded;
  loaded.elementCount = 0;
  Load("NEWDRAW", loaded);
  EXPECT_EQ(loaded.elementCount, 0);
  EXPECT_EQ(loaded.yScaleCode, 0);
  EXPECT_EQ(loaded.headerWord2, 0);
  EXPECT_EQ(loaded.headerWord3, 0);
  EXPECT_EQ(loaded.sheetLetter, "A");
  ASSERT_TRUE(dir_.Exists("NEWDRAW.pic"));
  EXPECT_EQ(dir_.Read("NEWDRAW.pic"), "");
  for (std::size_t r = 0; r < table_.size(); ++r) {
    ASSERT_EQ(table_[r], SentinelRow()) << "row " << r;
    ASSERT_EQ(texts_[r], "old") << "row " << r;
  }
}

TEST_F(DrawingLoaderTest, NegativeCountLoadsNoRow) {
  PicWriter file;
  file.Header(-3, '3').Element(1, 2, 7, 4, 5, 6, 7, 8);
  Loaded loaded = LoadNew(file);
  EXPECT_EQ(loaded.elementCount, -3);
  EXPECT_EQ(table_[1], SentinelRow());
  // Handed back as read, a negative count then clears nothing on the next load.
  Load("D", loaded);
  EXPECT_EQ(texts_[1], "old");
}

TEST_F(DrawingLoaderTest, ShortFileGivesKindZeroRows) {
  PicWriter file;
  // The second element is cut after six bytes; the third is missing.
  file.Header(3, '2')
      .Element(1, 2, 7, 4, 5, 6, 7, 8)
      .Raw(std::string("\x05\x00\x06\x00\x07\x00", 6));
  LoadNew(file);
  EXPECT_EQ(table_[1], (ElementRow{1, 2, 7, 4, 5, 6, 7, 8, kColumn8}));
  EXPECT_EQ(table_[2], (ElementRow{5, 6, 7, 0, 0, 0, 0, 0, kColumn8}));
  EXPECT_EQ(table_[3], (ElementRow{0, 0, 0, 0, 0, 0, 0, 0, kColumn8}));
  EXPECT_EQ(table_[4], SentinelRow());
}

TEST_F(DrawingLoaderTest, FillsTheTableToItsLastRow) {
  PicWriter file;
  file.Header(500, '3');
  for (int i = 1; i <= 500; ++i) file.Element(static_cast<std::int16_t>(i), 0, 7);
  LoadNew(file);
  EXPECT_EQ(table_[1][0], 1);
  EXPECT_EQ(table_[500][0], 500);
}

// A load that runs into the trap's fatal-error report reads the operator's Enter from a
// file and writes the console to another one.
class DrawingLoaderConsoleTest : public DrawingLoaderTest {
 protected:
  void StartConsoleWithInput(const std::string& input) {
    console_.emplace(input);
    ASSERT_TRUE(console_->Started());
  }
  void TearDown() override {
    console_.reset();
    DrawingLoaderTest::TearDown();
  }
  std::string ConsoleOutput() const { return console_->Output(); }

  std::optional<fixture::ConsoleCapture> console_;
};

TEST_F(DrawingLoaderConsoleTest, DrawingPastTheTableIsRefusedBeforeAnyRowIsWritten) {
  struct Case {
    const char* name;
    std::int16_t baseRow;
    std::int16_t count;
  };
  const std::vector<Case> cases = {
      {"501 elements at base 0", 0, 501},
      {"491 elements at base 10", 10, 491},
      {"the largest count", 0, 32767},
      {"base row below -1", -2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    StartConsoleWithInput("\n");
    PicWriter file;
    file.Header(c.count, '3', 1, 'B', 2, 3);
    for (int i = 0; i < 501; ++i) file.Text(1, 1, 4, 1, "T");
    file.WriteTo(dir_.File("BIG.pic"));
    Loaded loaded;
    EXPECT_THROW(Load("BIG", loaded, c.baseRow), platform::ProgramEnd);
    EXPECT_EQ(ConsoleOutput(), fixture::FatalReportText(9));
    for (std::size_t r = 0; r < table_.size(); ++r) {
      ASSERT_EQ(table_[r], SentinelRow()) << "row " << r;
      ASSERT_EQ(texts_[r], "old") << "row " << r;
    }
    TearDown();
  }
}

TEST_F(DrawingLoaderConsoleTest, CountOnEntryPastTheTableIsRefusedBeforeTheOpen) {
  StartConsoleWithInput("\n");
  Loaded loaded;
  loaded.elementCount = 501;
  EXPECT_THROW(Load("NEVER", loaded), platform::ProgramEnd);
  EXPECT_EQ(ConsoleOutput(), fixture::FatalReportText(9));
  EXPECT_FALSE(dir_.Exists("NEVER.pic"));
  EXPECT_EQ(texts_[500], "old");
}

TEST_F(DrawingLoaderConsoleTest, RepeatedReadDeliversTheSameRecord) {
  StartConsoleWithInput("\n");
  PicWriter file;
  file.Header(2, '3').Element(1, 1, 7).Element(2, 2, 7);
  file.WriteTo(dir_.File("D.pic"));
  platform::InjectFault({platform::FaultOperation::kRead, 2, 0, errtrap::kDiskNotReady, 1});
  Loaded loaded;
  Load("D", loaded);
  EXPECT_EQ(ConsoleOutput(), "Disk not ready [push ENTER]\n");
  EXPECT_EQ(table_[1][0], 1);
  EXPECT_EQ(table_[2][0], 2);
  EXPECT_EQ(table_[3], SentinelRow());
}

TEST_F(DrawingLoaderConsoleTest, RepeatedOpenTriesTheOperatorsName) {
  StartConsoleWithInput("C\nOTHER\n");
  PicWriter file;
  file.Header(1, '3').Element(3, 3, 7);
  file.WriteTo(dir_.File("OTHER.pic"));
  Loaded loaded;
  Load("NODIR\\PART7", loaded);
  EXPECT_EQ(ConsoleOutput(),
            "File: NODIR\\PART7 not found\n"
            "Enter \"A\" to abort or \"C\" to continue:\n"
            "Enter new filename with extension:\n");
  EXPECT_EQ(errtrap::Trap().currentFileName, "OTHER");
  EXPECT_EQ(table_[1][0], 3);
}

}  // namespace
}  // namespace piclib
