#include "pictures/test_scenes.h"

#include <utility>

#include "piclib/picture_format.h"

namespace pictures::testing {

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
  c.diff.differences = {{Change::kRemoved, 2, 0, {}, false},
                        {Change::kChanged, 3, 2, {}, true},
                        {Change::kChanged, 4, 3, {1, 4}, false},
                        {Change::kAdded, 0, 4, {}, false}};
  c.diff.counts = {1, 2, 1, 1};
  return c;
}

SmallComparison MakeLargeComparison(int elements) {
  static constexpr std::int16_t kKinds[] = {1, 3, piclib::kTextKind, 9, piclib::kKind100, 7, 2, 5};
  SmallComparison c;
  c.oldDrawing.file = "large-old.pic";
  c.newDrawing.file = "large-new.pic";
  c.oldDrawing.rows.reserve(static_cast<std::size_t>(elements));
  c.newDrawing.rows.reserve(static_cast<std::size_t>(elements));
  using engine::Change;
  for (int i = 1; i <= elements; ++i) {
    auto x = static_cast<std::int16_t>((i * 7919LL) % 60001 - 30000);
    auto y = static_cast<std::int16_t>((i * 104729LL) % 60001 - 30000);
    std::int16_t kind = kKinds[i % 8];
    std::string text =
        (kind == piclib::kTextKind || kind == piclib::kKind100) ? "T" + std::to_string(i) : "";
    piclib::DrawingRow oldRow = Row(x, y, kind, static_cast<std::int16_t>(x / 2 + 100),
                                    static_cast<std::int16_t>(y / 2 - 100), text);
    piclib::DrawingRow newRow = oldRow;
    if (i % 37 == 0) {
      newRow = Row(static_cast<std::int16_t>(-x), static_cast<std::int16_t>(-y), 3);
      c.diff.differences.push_back({Change::kRemoved, i, 0, {}, false});
      c.diff.differences.push_back({Change::kAdded, 0, i, {}, false});
      ++c.diff.counts.removed;
      ++c.diff.counts.added;
    } else if (i % 10 == 0) {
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

std::string HostileText() {
  return std::string("</svg><script>alert(\"x\")</script>'&amp;") + '\0' + "\x07\x7F\xE9\xFF<!--";
}

std::string HostileTextShown() {
  return "</svg><script>alert(\"x\")</script>'&amp;\\x00\\x07\\x7F\\xE9\\xFF<!--";
}

}  // namespace pictures::testing
