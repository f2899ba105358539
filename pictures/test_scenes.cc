/*
 * Builds pairs of drawings together with the comparison expected of them, which is written out
 * here and not computed by the engine. A change therefore names its rows by position, counted from
 * 1, with 0 where a side has no row, and the columns by their place in Row, counted from 0.
 * Whoever adds, drops or reorders a row has to adjust the lists and counts of the same function.
 * Fixed formulas and a fixed seed make repeated calls return the same scene.
 */
#include "pictures/test_scenes.h"

#include <utility>

#include "piclib/picture_format.h"

namespace pictures::testing {

// The order of the columns here is what the changed-column lists below refer to: x is 0, y is 1,
// x2 is 3 and y2 is 4.
piclib::DrawingRow Row(std::int16_t x, std::int16_t y, std::int16_t kindWord, std::int16_t x2,
                       std::int16_t y2, std::string text) {
  piclib::DrawingRow row;
  row.columns = {x, y, kindWord, x2, y2, 0, 0, 0, 0};
  row.text = std::move(text);
  return row;
}

SmallComparison MakeSmallComparison() {
  SmallComparison c;
  c.oldDrawing.file = "old.pic";
  c.oldDrawing.rows = {Row(0, 0, 1, 100, 0), Row(50, 50, 3), Row(10, 80, 4, 0, 0, "OLD"),
                       Row(0, 100, 2, 100, 100)};
  c.newDrawing.file = "new.pic";
  c.newDrawing.rows = {Row(0, 0, 1, 100, 0), Row(10, 80, 4, 0, 0, "NEW"), Row(0, 90, 2, 100, 90),
                       Row(80, 20, 7)};
  using engine::Change;
  c.diff.same = {{Change::kSame, 1, 1, {}, false}};
  // Each entry holds the old row, the new row, the changed columns and whether the text changed.
  // Old row 4 became new row 3 with y and y2 going from 100 to 90, hence columns 1 and 4.
  c.diff.differences = {{Change::kRemoved, 2, 0, {}, false},
                        {Change::kChanged, 3, 2, {}, true},
                        {Change::kChanged, 4, 3, {1, 4}, false},
                        {Change::kAdded, 0, 4, {}, false}};
  // The order is same, changed, removed, added, and the numbers have to agree with the two lists
  // above.
  c.diff.counts = {1, 2, 1, 1};
  return c;
}

// Each pass adds one row to both drawings, so element i is row i on both sides. Of 100 elements,
// 37 and 74 are replaced, 10 are moved and 88 stay the same.
SmallComparison MakeLargeComparison(int elements) {
  static constexpr std::int16_t kKinds[] = {1, 3, piclib::kTextKind, 9, piclib::kKind100, 7, 2, 5};
  SmallComparison c;
  c.oldDrawing.file = "large-old.pic";
  c.newDrawing.file = "large-new.pic";
  c.oldDrawing.rows.reserve(static_cast<std::size_t>(elements));
  c.newDrawing.rows.reserve(static_cast<std::size_t>(elements));
  using engine::Change;
  for (int i = 1; i <= elements; ++i) {
    // The remainder lies in 0 to 60000, so x and y stay within -30000 to 30000 and fit 16 bits,
    // negated too. LL keeps the product from overflowing an int. Element 1 lands at x = 7919 -
    // 30000 = -22081.
    auto x = static_cast<std::int16_t>((i * 7919LL) % 60001 - 30000);
    auto y = static_cast<std::int16_t>((i * 104729LL) % 60001 - 30000);
    std::int16_t kind = kKinds[i % 8];
    std::string text =
        (kind == piclib::kTextKind || kind == piclib::kKind100) ? "T" + std::to_string(i) : "";
    piclib::DrawingRow oldRow = Row(x, y, kind, static_cast<std::int16_t>(x / 2 + 100),
                                    static_cast<std::int16_t>(y / 2 - 100), text);
    piclib::DrawingRow newRow = oldRow;
    // Tested before the tens, so element 370, a multiple of both, is replaced and not counted as
    // moved.
    if (i % 37 == 0) {
      newRow = Row(static_cast<std::int16_t>(-x), static_cast<std::int16_t>(-y), 3);
      c.diff.differences.push_back({Change::kRemoved, i, 0, {}, false});
      c.diff.differences.push_back({Change::kAdded, 0, i, {}, false});
      ++c.diff.counts.removed;
      ++c.diff.counts.added;
    } else if (i % 10 == 0) {
      // Only x is halved; x2 and y2 were copied from the old row, so column 0 is the one listed.
      newRow.columns[0] = static_cast<std::int16_t>(x / 2);
      c.diff.differences.push_back({Change::kChanged, i, i, {0}, false});
      ++c.diff.counts.changed;
    } else {
      c.diff.same.push_back({Change::kSame, i, i, {}, false});
      ++c.diff.counts.same;
    }
    c.oldDrawing.rows.push_back(std::move(oldRow));
    c.newDrawing.rows.push_back(std::move(newRow));
  }
  return c;
}

SmallComparison MakeBusyComparison() {
  SmallComparison c;
  c.oldDrawing.file = "busy-old.pic";
  c.newDrawing.file = "busy-new.pic";
  std::uint32_t seed = 12345;
  // Gives a number from 0 to BELOW - 1; BELOW must be above 0. Every call moves the sequence on,
  // so one draw more or less changes the elements after it.
  auto next = [&](int below) {
    // Unsigned arithmetic wraps by definition. The shift drops the low 8 bits, which repeat after
    // short periods in a generator of this kind.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
  };
  static const char* const kLabels[] = {"P", "V", "T", "PUMP", "TANK", "FLOW", "LINE", "M"};
  for (int i = 1; i <= 500; ++i) {
    auto x = static_cast<std::int16_t>(next(3000));
    auto y = static_cast<std::int16_t>(next(2000));
    int pick = next(20);
    piclib::DrawingRow row;
    // Of the 20 picks, 8 give short lines, 2 boxes, 4 labels, 1 a text of kind 100 and 5 markers
    // (15 to 17 of kind 3, 18 and 19 of kind 7).
    if (pick < 8) {
      row = Row(x, y, 1, static_cast<std::int16_t>(x + 20 + next(100)),
                static_cast<std::int16_t>(y + next(60) - 30));
    } else if (pick < 10) {
      row = Row(x, y, 2, static_cast<std::int16_t>(x + 40 + next(160)),
                static_cast<std::int16_t>(y + 40 + next(100)));
    } else if (pick < 14) {
      row = Row(x, y, piclib::kTextKind, 0, 0,
                std::string(kLabels[next(8)]) + " " + std::to_string(next(100)));
    } else if (pick < 15) {
      row = Row(x, y, piclib::kKind100, 0, 0, "Q" + std::to_string(next(10)));
    } else {
      row = Row(x, y, static_cast<std::int16_t>(pick < 18 ? 3 : 7));
    }
    // These two rows are overwritten after their random draws, so the rows that follow are what
    // they would be without them.
    if (i == 101) row = Row(1000, 1000, 1, 1030, 1000);
    if (i == 202) row = Row(1800, 600, piclib::kTextKind, 0, 0, "VALVE 7");
    // The old drawing gets its row before the next two lines edit it for the new one.
    c.oldDrawing.rows.push_back(row);
    if (i == 101) row = Row(1005, 1000, 1, 1035, 1000);
    if (i == 202) row.text = "VALVE 8";
    c.newDrawing.rows.push_back(row);
  }
  c.newDrawing.rows.push_back(Row(2400, 1500, 3));
  using engine::Change;
  for (int i = 1; i <= 500; ++i) {
    if (i != 101 && i != 202) c.diff.same.push_back({Change::kSame, i, i, {}, false});
  }
  // Row 101 has x going from 1000 to 1005 and x2 from 1030 to 1035, hence columns 0 and 3. Row 202
  // differs in its text alone, so its column list is empty.
  c.diff.differences = {{Change::kChanged, 101, 101, {0, 3}, false},
                        {Change::kChanged, 202, 202, {}, true},
                        {Change::kAdded, 0, 501, {}, false}};
  c.diff.counts = {498, 2, 0, 1};
  return c;
}

PictureOptions OptionsOf(YDirection y, SvgForm form, PictureView view) {
  PictureOptions options;
  options.y = y;
  options.form = form;
  options.view = view;
  return options;
}

std::string HostileText() {
  // The NUL is appended as a char because a string made from a literal ends at the first NUL.
  return std::string("</svg><script>alert(\"x\")</script>'&amp;") + '\0' + "\x07\x7F\xE9\xFF<!--";
}

// Has to change together with HostileText. A parser undoes the character references, so the markup
// reads as before, while the NUL stays the four characters \x00.
std::string HostileTextShown() {
  return "</svg><script>alert(\"x\")</script>'&amp;\\x00\\x07\\x7F\\xE9\\xFF<!--";
}

}  // namespace pictures::testing
