// The text format on small comparisons: the exact lines, with and without colour, and file
// names and texts that hold bytes a terminal must not get raw.
#include "picdiff/text_format.h"

#include <gtest/gtest.h>

#include "engine/test_drawings.h"

namespace picdiff {
namespace {

using engine_test::Circle;
using engine_test::Label;
using engine_test::Line;
using engine_test::MakeDrawing;

// The string starts empty, so the result is exactly what one call appends.
std::string Render(const piclib::Drawing& oldDrawing, const piclib::Drawing& newDrawing,
                   const engine::DiffOptions& options, bool color) {
  std::string out;
  RenderTextComparison(MakeComparison(oldDrawing, newDrawing, options), Style{color}, out);
  return out;
}

// The first three elements of kNew are these moved by +37 and -12: the circle goes from 50, 25 to
// 87, 13. Beyond the move, the circle differs only in its radius and the label only in its text.
const piclib::Drawing kOld =
    MakeDrawing({Line(0, 0, 100, 0), Circle(50, 25, 10), Label(10, 60, "TITLE"), Circle(-5, 7, 2)},
                "a/OLD.pic");
const piclib::Drawing kNew = MakeDrawing(
    {Line(37, -12, 137, -12), Circle(87, 13, 12), Label(47, 48, "TITLE 2"), Label(0, 0, "NEW")},
    "b/New.PIC");

// The moved line counts as same and gets no line of its own. The fourth elements are a circle and
// a label, so they appear as one removal and one addition instead of a change.
TEST(TextFormatTest, ListsEachDifferenceWithItsRows) {
  EXPECT_EQ(Render(kOld, kNew, engine::DiffOptions{engine::MatchMode::kElements, 0, true}, false),
            "--- a/OLD.pic (4 elements)\n"
            "+++ b/New.PIC (4 elements)\n"
            "offset +37 -12\n"
            "~ 2 -> 2: column 3 10 -> 12\n"
            "~ 3 -> 3: text \"TITLE\" -> \"TITLE 2\"\n"
            "- 4: -5 7 3 2 0 0 0 0 \"\"\n"
            "+ 4: 0 0 4 0 0 0 0 0 \"NEW\"\n"
            "1 same, 2 changed, 1 removed, 1 added\n");
}

// In changed lines the row numbers and column names stay uncoloured, as does the line of totals.
TEST(TextFormatTest, ColoursAsGnuDiffDoes) {
  EXPECT_EQ(Render(kOld, kNew, engine::DiffOptions{engine::MatchMode::kElements, 0, true}, true),
            "\33[1m--- a/OLD.pic (4 elements)\33[m\n"
            "\33[1m+++ b/New.PIC (4 elements)\33[m\n"
            "\33[36moffset +37 -12\33[m\n"
            "~ 2 -> 2: column 3 \33[31m10\33[m -> \33[32m12\33[m\n"
            "~ 3 -> 3: text \33[31m\"TITLE\"\33[m -> \33[32m\"TITLE 2\"\33[m\n"
            "\33[31m- 4: -5 7 3 2 0 0 0 0 \"\"\33[m\n"
            "\33[32m+ 4: 0 0 4 0 0 0 0 0 \"NEW\"\33[m\n"
            "1 same, 2 changed, 1 removed, 1 added\n");
}

// The line break in the name would otherwise split the header in two. Names are quoted only when
// needed, as "plain.pic" shows, while texts are always quoted. The counts also cover "1 element"
// beside "0 elements".
TEST(TextFormatTest, QuotesNamesAndTextsThatAreNotPlain) {
  const piclib::Drawing oldDrawing =
      MakeDrawing({Label(1, 2, std::string("A\x1b[2J\nB \xE9"))}, "new\nline.pic");
  const piclib::Drawing newDrawing = MakeDrawing({}, "plain.pic");
  EXPECT_EQ(Render(oldDrawing, newDrawing, engine::DiffOptions{}, false),
            "--- \"new\\x0Aline.pic\" (1 element)\n"
            "+++ plain.pic (0 elements)\n"
            "- 1: 1 2 4 0 0 0 0 0 \"A\\x1B[2J\\x0AB \\xE9\"\n"
            "0 same, 0 changed, 1 removed, 0 added\n");
}

}  // namespace
}  // namespace picdiff
