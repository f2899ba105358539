// The matching contract of the comparison, case by case on drawings built in memory, and the
// offset search on drawings too large to pair by hand.
#include "engine/compare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/test_drawings.h"

namespace engine {
namespace {

using engine_test::Circle;
using engine_test::Describe;
using engine_test::Label;
using engine_test::Line;
using engine_test::MakeDrawing;
using Rows = std::vector<piclib::DrawingRow>;

struct MatchCase {
  const char* name;
  Rows oldRows;
  Rows newRows;
  DiffOptions options;
  // In "@37,-12 =4 ~3>3:3 ~4>4:/t" the offset is (37, -12), four pairs are the same, row 3 of OLD
  // pairs with row 3 of NEW but differs in column 3, and row 4 differs in its text alone. "-3" is
  // a removed row of OLD and "+1" an added row of NEW. A zero offset is left out.
  const char* expected;  // as Describe writes it
};

const DiffOptions kElements{};
// The values are positional (match, tolerance, align), so a change to the field order of
// DiffOptions must be carried over here. The names can repeat those of the enumerators because
// MatchMode is a scoped enum.
const DiffOptions kRows{MatchMode::kRows, 0, false};
const DiffOptions kAligned{MatchMode::kElements, 0, true};
DiffOptions Tolerance(std::int32_t t) {
  return DiffOptions{MatchMode::kElements, t, false};
}

const Rows kThree = {Line(0, 0, 10, 0), Line(0, 10, 10, 10), Circle(5, 5, 3)};

// A small drawing, and the same moved by (+37, -12) with the radius of its circle and the
// wording of its text changed.
const Rows kSheet = {Line(0, 0, 100, 0),     Line(0, 50, 100, 50), Circle(50, 25, 10),
                     Label(10, 60, "TITLE"), Circle(80, 80, 5),    Line(0, 0, 0, 50)};
// Moved by (37, -12), the circle at (50, 25) lands on (87, 13) but its radius 10 is now 12, and
// the label at (10, 60) lands on (47, 48) with other words; the remaining four rows match exactly.
// Without align, rows 3 and 4 share neither place nor shape with a row of NEW, so they come out as
// removed and added instead of changed.
const Rows kSheetMoved = {Line(37, -12, 137, -12),  Line(37, 38, 137, 38), Circle(87, 13, 12),
                          Label(47, 48, "TITLE 2"), Circle(117, 68, 5),    Line(37, -12, 37, 38)};

const piclib::DrawingRow kA = Circle(1, 1, 1);
const piclib::DrawingRow kX = Line(0, 0, 5, 5);

// Several cases turn on a single number. In "exact pairs before near ones" OLD's 11 takes NEW's 11
// first, which leaves 10 with 13, three apart at tolerance 2 and so changed. In "duplicates, order
// kept" rows 2 and 3 of OLD fit NEW in order, so row 1 is the one removed. In "offsets do not
// wrap" the step from 32767 to -32768 is -65535; taken in 16 bits it would be 1 and both circles
// would wrongly match at (1, 0).
const MatchCase kCases[] = {
    {"inserted at row 1",
     kThree,
     {Label(1, 1, "NEW"), kThree[0], kThree[1], kThree[2]},
     kElements,
     "=3 +1"},
    {"inserted at row 1, by rows",
     kThree,
     {Label(1, 1, "NEW"), kThree[0], kThree[1], kThree[2]},
     kRows,
     "=0 ~1>1:0,1,2,3/t ~2>2:1,4 ~3>3:0,1,2,3,4 +4"},
    {"reordered", kThree, {kThree[2], kThree[1], kThree[0]}, kElements, "=3"},
    {"moved sheet, aligned", kSheet, kSheetMoved, kAligned, "@37,-12 =4 ~3>3:3 ~4>4:/t"},
    {"moved sheet, not aligned", kSheet, kSheetMoved, kElements,
     "=0 ~1>1:0,1,3,4 ~2>2:0,1,3,4 -3 -4 ~5>5:0,1 ~6>6:0,1,3,4 +3 +4"},
    {"moved sheet, by rows, aligned",
     kSheet,
     kSheetMoved,
     {MatchMode::kRows, 0, true},
     "@37,-12 =4 ~3>3:3 ~4>4:/t"},
    {"moved element",
     {kThree[0], kThree[2]},
     {kThree[0], Circle(20, 30, 3)},
     kElements,
     "=1 ~2>2:0,1"},
    {"changed in place before moved",
     {Label(10, 10, "A")},
     {Label(50, 50, "A"), Label(10, 10, "B")},
     kElements,
     "=0 ~1>2:/t +1"},
    {"changed in place within tolerance: nearest",
     {Label(10, 10, "A")},
     {Label(13, 10, "B"), Label(11, 10, "C")},
     Tolerance(3),
     "=0 ~1>2:/t +1"},
    {"within tolerance T", {Line(10, 10, 20, 20)}, {Line(13, 10, 20, 17)}, Tolerance(3), "=1"},
    {"outside tolerance T - 1",
     {Line(10, 10, 20, 20)},
     {Line(13, 10, 20, 17)},
     Tolerance(2),
     "=0 ~1>1:0,4"},
    {"nearest within tolerance",
     {Circle(10, 0, 1)},
     {Circle(12, 0, 1), Circle(9, 0, 1)},
     Tolerance(2),
     "=1 +1"},
    {"equally near: lowest row",
     {Circle(10, 0, 1)},
     {Circle(12, 0, 1), Circle(8, 0, 1)},
     Tolerance(2),
     "=1 +2"},
    {"exact pairs before near ones",
     {Circle(10, 0, 1), Circle(11, 0, 1)},
     {Circle(11, 0, 1), Circle(13, 0, 1)},
     Tolerance(2),
     "=1 ~1>2:0"},
    {"tolerance does not cover other columns",
     {Circle(10, 0, 1)},
     {Circle(10, 0, 2)},
     Tolerance(5),
     "=0 ~1>1:3"},
    {"duplicates", {kA, kA, kA}, {kA, kA}, kElements, "=2 -3"},
    {"duplicates, order kept", {kA, kX, kA}, {kX, kA}, kElements, "=2 -1"},
    {"duplicates added", {kA}, {kA, kX, kA}, kElements, "=1 +2 +3"},
    {"both empty", {}, {}, kAligned, "=0"},
    {"old empty", {}, {kA}, kAligned, "=0 +1"},
    {"new empty", {kA}, {}, kAligned, "=0 -1"},
    {"16-bit extremes moved",
     {Circle(32767, -32768, 1)},
     {Circle(-32768, 32767, 1)},
     kAligned,
     "@-65535,65535 =1"},
    {"offsets do not wrap",
     {Circle(32767, 0, 1), Circle(0, 0, 2)},
     {Circle(-32768, 0, 1), Circle(1, 0, 2)},
     kAligned,
     "@1,0 =1 ~1>1:0"},
    {"offset tie: smallest x",
     {Circle(0, 0, 1)},
     {Circle(5, 0, 1), Circle(-5, 0, 1)},
     kAligned,
     "@-5,0 =1 +1"},
    {"offset tie: smallest y",
     {Circle(0, 0, 1)},
     {Circle(0, 5, 1), Circle(0, -5, 1)},
     kAligned,
     "@0,-5 =1 +1"},
    {"offset tie: zero wins",
     {Circle(0, 0, 1), Circle(10, 0, 2)},
     {Circle(0, 0, 1), Circle(30, 0, 2)},
     kAligned,
     "=1 ~2>2:0"},
    // (37, -12) and (37, -11) both make the three the same: the smaller |x| + |y| wins.
    {"aligned within a tolerance",
     {Circle(0, 0, 1), Circle(100, 0, 1), Circle(0, 100, 1)},
     {Circle(37, -12, 1), Circle(138, -12, 1), Circle(37, 88, 1)},
     {MatchMode::kElements, 1, true},
     "@37,-11 =3"},
    {"by rows, aligned, row added",
     {kThree[0], kThree[2]},
     {Line(37, -12, 47, -12), Circle(42, -7, 3), Line(1, 1, 2, 2)},
     {MatchMode::kRows, 0, true},
     "@37,-12 =2 +3"},
};

TEST(DiffDrawingsTest, FollowsTheMatchingContract) {
  for (const MatchCase& c : kCases) {
    const DiffResult result =
        DiffDrawings(MakeDrawing(c.oldRows), MakeDrawing(c.newRows), c.options);
    // EXPECT_EQ lets the loop go on after a mismatch, and the name tells which case it was.
    EXPECT_EQ(Describe(result), c.expected) << c.name;
  }
}

TEST(DiffDrawingsTest, ColumnEightIsNotCompared) {
  Rows oldRows = {kA};
  Rows newRows = {kA};
  // Columns 0 to 7 and the text still agree, so the answer comes from the row-for-row check,
  // before the match mode is looked at.
  newRows[0].columns[8] = 7;
  EXPECT_EQ(Describe(DiffDrawings(MakeDrawing(oldRows), MakeDrawing(newRows), kRows)), "=1");
}

// A fixed pseudo-random sequence of coordinates.
class Coordinates {
 public:
  // Unsigned arithmetic wraps by definition, and each object starts from the same state, so the
  // sequence repeats from run to run. The remainder 0 to 20000 less 10000 gives -10000 to 10000,
  // which fits 16 bits.
  std::int16_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int16_t>(static_cast<int>((state_ >> 33) % 20001) - 10000);
  }

 private:
  std::uint64_t state_ = 12345;
};

// Shifts the first point only, which is enough for the circles it is used on; a line would keep
// its old second point and change shape on the sheet.
piclib::DrawingRow Moved(piclib::DrawingRow row, std::int16_t dx, std::int16_t dy) {
  row.columns[0] = static_cast<std::int16_t>(row.columns[0] + dx);
  row.columns[1] = static_cast<std::int16_t>(row.columns[1] + dy);
  return row;
}

// Elements of one shape, equal apart from their coordinates: every pair of them proposes an
// offset; pairs of near elements keep the search far below quadratic.
TEST(DiffDrawingsTest, AlignFindsAnOffsetThatMakesAQuarterTheSame) {
  Coordinates random;
  Rows oldRows, newRows;
  for (int i = 0; i < 400; ++i) oldRows.push_back(Circle(random.Next(), random.Next(), 1));
  for (int i = 0; i < 400; ++i) {
    // One index in four (1, 5, up to 397) is a moved copy, which gives the 100 same pairs expected
    // below at tolerance 0.
    newRows.push_back(i % 4 == 1 ? Moved(oldRows[i], 37, -12)
                                 : Circle(random.Next(), random.Next(), 1));
  }
  DiffResult result = DiffDrawings(MakeDrawing(oldRows), MakeDrawing(newRows), kAligned);
  EXPECT_EQ(result.offset.x, 37);
  EXPECT_EQ(result.offset.y, -12);
  EXPECT_EQ(result.counts.same, 100);

  // The smaller drawing is NEW: its 250 elements all come from OLD.
  Rows fewer;
  for (int i = 0; i < 400; ++i) {
    // Five of every eight rows are kept, 250 of 400. Each row of NEW then has its partner, so the
    // other 150 rows of OLD are removed and none is changed.
    if (i % 8 < 5) fewer.push_back(Moved(oldRows[i], -300, 25));
  }
  result = DiffDrawings(MakeDrawing(oldRows), MakeDrawing(fewer), kAligned);
  EXPECT_EQ(result.offset.x, -300);
  EXPECT_EQ(result.offset.y, 25);
  EXPECT_EQ(result.counts.same, 250);
  EXPECT_EQ(result.counts.removed, 150);
}

// A regular grid of equal circles: every offset by a multiple of the spacing makes nearly as
// many the same as the true one.
TEST(DiffDrawingsTest, AlignFindsTheOffsetOfAGrid) {
  Rows oldRows, newRows;
  for (int x = 0; x < 20; ++x) {
    for (int y = 0; y < 20; ++y) {
      oldRows.push_back(
          Circle(static_cast<std::int16_t>(50 * x), static_cast<std::int16_t>(50 * y), 4));
      // The gap leaves 398 circles, all matched at (37, -12). One grid step further, at (87, -12),
      // 19 of the 20 columns overlap: 380 places less the two in the gap, 378 pairs. The search
      // has to tell these close counts apart.
      if (x == 3 && (y == 7 || y == 8)) continue;
      newRows.push_back(Circle(static_cast<std::int16_t>(50 * x + 37),
                               static_cast<std::int16_t>(50 * y - 12), 4));
    }
  }
  const DiffResult result = DiffDrawings(MakeDrawing(oldRows), MakeDrawing(newRows), kAligned);
  EXPECT_EQ(result.offset.x, 37);
  EXPECT_EQ(result.offset.y, -12);
  EXPECT_EQ(result.counts.same, 398);
  // The two circles of OLD that face the gap have no partner left, since every row of NEW is
  // already in a same pair.
  EXPECT_EQ(result.counts.removed, 2);
  EXPECT_EQ(result.counts.added, 0);
}

}  // namespace
}  // namespace engine
