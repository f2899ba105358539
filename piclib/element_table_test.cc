// Element tables: new tables, the row guard and the sheet-origin shift.
#include "piclib/element_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "errtrap/run_time_error.h"
#include "errtrap/trap.h"
#include "piclib/test_reset.h"
#include "testing/error_number.h"

namespace piclib {
namespace {

TEST(NewElementTable, MakesRowsZeroToLastRowAllEmpty) {
  // Rows are copied in blocks of 256, so the sizes cover one part block (1 row), a full block plus
  // 245 (501 rows) and 128 full blocks (32768 rows). The last also needs the row count widened
  // before the 1 is added, since 32768 does not fit in 16 bits.
  for (std::int16_t lastRow : {std::int16_t{0}, std::int16_t{500}, std::int16_t{32767}}) {
    // Starts with three filled rows, so that any cell or text carried over from the old table
    // would show.
    IntegerMatrix table(3, ElementRow{1, 2, 3, 4, 5, 6, 7, 8, 9});
    TextColumn texts(3, "old");
    NewElementTable(lastRow, table, texts);
    // The sizes are asserted first because the loop below indexes both columns by the table's
    // size.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(lastRow) + 1);
    ASSERT_EQ(texts.size(), table.size());
    for (std::size_t row = 0; row < table.size(); ++row) {
      ASSERT_EQ(table[row], ElementRow{}) << row;
      ASSERT_EQ(texts[row], "") << row;
    }
  }
}

TEST(NewElementTable, RefusesANegativeLastRow) {
  IntegerMatrix table(2);
  TextColumn texts(2);
  EXPECT_EQ(fixture::RaisedNumber([&] { NewElementTable(-1, table, texts); }),
            errtrap::kSubscriptOutOfRange);
  EXPECT_EQ(fixture::RaisedNumber([&] { NewElementTable(-32768, table, texts); }),
            errtrap::kSubscriptOutOfRange);
  // The error is raised before either argument is assigned, so the old two rows remain.
  EXPECT_EQ(table.size(), 2u);
}

TEST(CheckRows, RaisesUnlessTheRangeLiesInside) {
  struct Case {
    std::size_t rows;
    std::int32_t first;
    std::int32_t last;
    bool inside;
  };
  // With 501 rows the last valid row is 500. Empty ranges pass before any bound is looked at, even
  // { 0, 1, 0 } on a table without rows. In { 501, -1, 0 } only the first row is outside, in {
  // 501, 0, 501 } only the last.
  const Case cases[] = {
      {501, 0, 500, true},
      {501, 1, 1, true},
      {501, 500, 500, true},
      {501, 0, 501, false},
      {501, 501, 501, false},
      {501, -1, 0, false},
      {501, -1, -1, false},
      {0, 0, 0, false},
      {501, 5, 4, true},
      {0, 1, 0, true},
      {501, 400, 2147483647, false},
      {501, -2147483647 - 1, 3, false},
  };
  for (const Case& c : cases) {
    // RaisedNumber gives 0 when the call raises nothing.
    EXPECT_EQ(fixture::RaisedNumber([&] { CheckRows(c.rows, c.first, c.last); }),
              c.inside ? 0 : errtrap::kSubscriptOutOfRange)
        << c.rows << " rows, " << c.first << " to " << c.last;
  }
}

class ShiftToOriginTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture::ResetLibraryState(); }
  void TearDown() override { fixture::ResetLibraryState(); }
};

TEST_F(ShiftToOriginTest, MovesThePointsOfTheRowByItsKind) {
  struct Case {
    // Passed apart from the row: kind word 0x0105 in column 2 goes with kind 5 here and must come
    // back whole.
    std::int16_t kind;
    ElementRow before;
    std::int16_t xOffset;
    std::int16_t yOffset;
    ElementRow after;
  };
  // Kind 9 at (400, 200) with offsets 346 and 161 gives 400 - 346 = 54 and 200 - 161 = 39. In the
  // wrapping rows, -32700 - 346 = -33046 comes back as 32490, and 32000 + 1000 = 33000 as -32536.
  const Case cases[] = {
      // Kind 0: first point to (0, 0), everything else kept.
      {0, {12, 34, 0, 56, 78, 5, 6, 7, 8}, 346, 161, {0, 0, 0, 56, 78, 5, 6, 7, 8}},
      {0, {12, 34, 0x0100, 56, 78, 0, 0, 0, 0}, 346, 80, {0, 0, 0x0100, 56, 78, 0, 0, 0, 0}},
      // Two-point kinds: both points.
      {9, {400, 200, 9, 500, 300, 1, 2, 3, 4}, 346, 161, {54, 39, 9, 154, 139, 1, 2, 3, 4}},
      {1, {400, 200, 1, 500, 300, 0, 0, 0, 0}, 346, 80, {54, 120, 1, 154, 220, 0, 0, 0, 0}},
      {2, {0, 0, 2, 0, 0, 0, 0, 0, 0}, 346, 161, {-346, -161, 2, -346, -161, 0, 0, 0, 0}},
      {5,
       {400, 200, 0x0105, 500, 300, 0, 0, 0, 0},
       346,
       161,
       {54, 39, 0x0105, 154, 139, 0, 0, 0, 0}},
      // Any other kind: the first point only.
      {3, {400, 200, 3, 500, 300, 0, 0, 0, 0}, 346, 161, {54, 39, 3, 500, 300, 0, 0, 0, 0}},
      {4, {400, 200, 4, 500, 300, 0, 0, 0, 0}, 346, 161, {54, 39, 4, 500, 300, 0, 0, 0, 0}},
      {100, {400, 200, 100, 500, 300, 9, 0, 0, 0}, 346, 161, {54, 39, 100, 500, 300, 9, 0, 0, 0}},
      {255, {1, 1, 255, 1, 1, 0, 0, 0, 0}, 1, 1, {0, 0, 255, 1, 1, 0, 0, 0, 0}},
      // 16-bit wrap, both ways.
      {9,
       {-32700, 0, 9, -32700, 0, 0, 0, 0, 0},
       346,
       161,
       {32490, -161, 9, 32490, -161, 0, 0, 0, 0}},
      {3, {32000, -32768, 3, 0, 0, 0, 0, 0, 0}, -1000, 1, {-32536, 32767, 3, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The rows on either side of the shifted one hold 7s, so a write to a neighbour shows.
    IntegerMatrix table(3, ElementRow{7, 7, 7, 7, 7, 7, 7, 7, 7});
    table[1] = c.before;
    ShiftToOrigin(table, c.kind, 1, c.xOffset, c.yOffset);
    EXPECT_EQ(table[1], c.after) << "kind " << c.kind;
    EXPECT_EQ(table[0], (ElementRow{7, 7, 7, 7, 7, 7, 7, 7, 7})) << "kind " << c.kind;
    EXPECT_EQ(table[2], (ElementRow{7, 7, 7, 7, 7, 7, 7, 7, 7})) << "kind " << c.kind;
  }
}

TEST_F(ShiftToOriginTest, ARowOutsideTheTableIsALibraryError) {
  // Row 3 is the first past a table of three rows; -1 must not turn into a large index.
  for (std::int16_t row : {std::int16_t{3}, std::int16_t{-1}, std::int16_t{32767}}) {
    IntegerMatrix table(3, ElementRow{1, 1, 1, 1, 1, 1, 1, 1, 1});
    // Caught by hand because the error's part is checked as well as its number.
    try {
      ShiftToOrigin(table, 9, row, 346, 161);
      ADD_FAILURE() << "row " << row << ": no error raised";
    } catch (const errtrap::RunTimeError& error) {
      EXPECT_EQ(error.number, errtrap::kSubscriptOutOfRange);
      EXPECT_EQ(error.part, errtrap::ProgramPart::kLibrary);
    }
    // The row is checked before it is handed to the shift, so a refused call changes no cell.
    EXPECT_EQ(table, IntegerMatrix(3, ElementRow{1, 1, 1, 1, 1, 1, 1, 1, 1}));
  }
}

}  // namespace
}  // namespace piclib
