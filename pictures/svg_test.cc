#include "pictures/svg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>

#include "pictures/test_golden.h"
#include "pictures/test_scenes.h"
#include "pictures/test_xml.h"

namespace pictures {
namespace {

using testing::FindAll;
using testing::OptionsOf;
using testing::ParseOrFail;
using testing::Row;
using testing::XmlNode;

std::string DrawingSvg(const piclib::Drawing& drawing, PictureOptions options = {}) {
  std::string out;
  AppendDrawingSvg(out, drawing, options);
  return out;
}

std::string ComparisonSvg(const testing::SmallComparison& c, PictureOptions options = {}) {
  std::string out;
  AppendComparisonSvg(out, c.oldDrawing, c.newDrawing, c.diff, options);
  return out;
}

// The drawing area: the nested <svg> that holds the drawn elements.
const XmlNode& DrawingArea(const XmlNode& root) {
  return *FindAll(root, "svg").at(1);
}

// The drawing areas: one, or two side by side.
std::vector<const XmlNode*> DrawingAreas(const XmlNode& root) {
  std::vector<const XmlNode*> areas = FindAll(root, "svg");
  areas.erase(areas.begin());
  return areas;
}

// The drawn elements of the group of class NAME, in every area.
std::vector<const XmlNode*> Group(const XmlNode& root, const std::string& name) {
  std::vector<const XmlNode*> elements;
  for (const XmlNode* area : DrawingAreas(root)) {
    if (const XmlNode* g = testing::FindByClass(*area, name)) {
      for (const XmlNode& child : g->children) elements.push_back(&child);
    }
  }
  return elements;
}

TEST(ComparisonSvg, MatchesGoldenFiles) {
  auto c = testing::MakeSmallComparison();
  testing::ExpectMatchesGolden("comparison.svg", ComparisonSvg(c));
  c.diff.offset = {37, -12};
  testing::ExpectMatchesGolden("comparison_offset_y_down.svg",
                               ComparisonSvg(c, OptionsOf(YDirection::kDown, SvgForm::kFile)));
  testing::ExpectMatchesGolden(
      "comparison_side_by_side.svg",
      ComparisonSvg(c, OptionsOf(YDirection::kUp, SvgForm::kFile, PictureView::kSideBySide)));
  testing::ExpectMatchesGolden("drawing.svg", DrawingSvg(c.newDrawing));
}

TEST(ComparisonSvg, ColoursEachKindOfDifferenceAndTitlesEveryElement) {
  REQUIRE_XML_PARSER();
  XmlNode root = ParseOrFail(ComparisonSvg(testing::MakeSmallComparison()));
  struct Expected {
    const char* group;
    const char* colour;
    std::vector<std::string> elements;
    std::vector<std::string> titles;
  };
  const Expected expected[] = {
      {"same",
       "#c4c4c4",
       {"line"},
       {"same: old row 1, new row 1; kind 1, columns 0 0 1 100 0 0 0 0"}},
      {"removed", "#d00000", {"circle"}, {"removed: old row 2; kind 3, columns 50 50 3 0 0 0 0 0"}},
      {"old",
       "#d00000",
       {"text", "line"},
       {"changed: old row 3 (new row 2), differs in text; kind 4, columns 10 80 4 0 0 0 0 0, "
        "text \"OLD\"",
        "changed: old row 4 (new row 3), differs in columns 1 4; kind 2, columns 0 100 2 100 100 0 "
        "0 0"}},
      {"new",
       "#00a000",
       {"text", "line"},
       {"changed: new row 2 (old row 3), differs in text; kind 4, columns 10 80 4 0 0 0 0 0, "
        "text \"NEW\"",
        "changed: new row 3 (old row 4), differs in columns 1 4; kind 2, columns 0 90 2 100 90 0 0 "
        "0"}},
      {"added", "#00a000", {"circle"}, {"added: new row 4; kind 7, columns 80 20 7 0 0 0 0 0"}},
  };
  for (const Expected& e : expected) {
    auto elements = Group(root, e.group);
    ASSERT_EQ(elements.size(), e.elements.size()) << e.group;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      EXPECT_EQ(elements[i]->name, e.elements[i]) << e.group;
      ASSERT_FALSE(elements[i]->children.empty()) << e.group;
      EXPECT_EQ(elements[i]->children[0].name, "title") << e.group;
      EXPECT_EQ(elements[i]->children[0].text, e.titles[i]) << e.group;
    }
  }
  for (const XmlNode* g : FindAll(DrawingArea(root), "g")) {
    if (g->attributes.count("class") == 0) continue;
    std::string name = g->attributes.at("class");
    EXPECT_EQ(g->attributes.count("stroke-dasharray"), name == "old" ? 1u : 0u) << name;
  }
  // The legend: the four counts and the offset.
  std::string legend;
  for (const XmlNode* text : FindAll(*FindAll(root, "g").at(0), "text")) legend += text->text + "|";
  EXPECT_EQ(legend,
            "old old.pic, new new.pic (y up)|same 1|changed 2|removed 1|added 1|offset (0, 0)|");
}

// The picture's y of a drawing's y: upward by default, so the coordinate is negated.
TEST(ComparisonSvg, YGrowsUpwardUnlessAskedOtherwise) {
  REQUIRE_XML_PARSER();
  auto c = testing::MakeSmallComparison();
  for (YDirection y : {YDirection::kUp, YDirection::kDown}) {
    XmlNode root = ParseOrFail(ComparisonSvg(c, OptionsOf(y, SvgForm::kFile)));
    const XmlNode* removed = Group(root, "removed").at(0);
    const XmlNode* added = Group(root, "added").at(0);
    EXPECT_EQ(removed->attributes.at("cy"), y == YDirection::kUp ? "-50" : "50");
    EXPECT_EQ(added->attributes.at("cy"), y == YDirection::kUp ? "-20" : "20");
  }
}

// OLD's elements are drawn moved by the offset, and the view holds both drawings with a
// margin on every side.
TEST(ComparisonSvg, ViewFitsBothDrawingsWithOldMovedByTheOffset) {
  REQUIRE_XML_PARSER();
  testing::SmallComparison c;
  c.oldDrawing.rows = {Row(-1000, 500, 3)};
  c.newDrawing.rows = {Row(2000, -700, 9, 2500, 300)};
  c.diff.offset = {-37, 12};
  c.diff.differences = {{engine::Change::kRemoved, 1, 0, {}, false},
                        {engine::Change::kAdded, 0, 1, {}, false}};
  XmlNode root = ParseOrFail(ComparisonSvg(c, OptionsOf(YDirection::kDown, SvgForm::kFile)));
  const XmlNode* removed = Group(root, "removed").at(0);
  EXPECT_EQ(removed->attributes.at("cx"), "-1037");
  EXPECT_EQ(removed->attributes.at("cy"), "512");
  EXPECT_NE(removed->children.at(0).text.find("drawn moved by (-37, 12)"), std::string::npos);
  // Points span x -1037 to 2500 and y -700 to 512, and the highlights reach 30 pixels
  // beyond: 162 units at the scale of the view they widen (800 / 4321 pixels a unit). That is
  // an extent of 3861 and a margin of 194.
  EXPECT_EQ(DrawingArea(root).attributes.at("viewBox"), "-1394 -1057 4251 1926");
}

struct RuleCase {
  piclib::DrawingRow row;
  const char* element;                    // what the element is drawn as
  std::map<std::string, std::string> at;  // its position attributes (y up)
  const char* text;                       // its text, for a text
};

TEST(DrawingSvg, DrawsEachKindByTheRules) {
  REQUIRE_XML_PARSER();
  const RuleCase cases[] = {
      {Row(1, 2, 1, 3, 4), "line", {{"x1", "1"}, {"y1", "-2"}, {"x2", "3"}, {"y2", "-4"}}, ""},
      {Row(1, 2, 2, 3, 4), "line", {{"x1", "1"}, {"y1", "-2"}, {"x2", "3"}, {"y2", "-4"}}, ""},
      {Row(1, 2, 5, 3, 4), "line", {{"x1", "1"}, {"y1", "-2"}, {"x2", "3"}, {"y2", "-4"}}, ""},
      {Row(1, 2, 9, 3, 4), "line", {{"x1", "1"}, {"y1", "-2"}, {"x2", "3"}, {"y2", "-4"}}, ""},
      {Row(1, 2, 0x0105, 3, 4), "line", {{"x1", "1"}, {"y1", "-2"}, {"x2", "3"}, {"y2", "-4"}}, ""},
      {Row(5, 6, 4, 0, 0, "A B"), "text", {{"x", "5"}, {"y", "-6"}}, "A B"},
      {Row(5, 6, 100, 7, 0, "K"), "text", {{"x", "5"}, {"y", "-6"}}, "K"},
      {Row(5, 6, 0x0204, 0, 0, "T"), "text", {{"x", "5"}, {"y", "-6"}}, "T"},
      {Row(5, 6, 4), "circle", {{"cx", "5"}, {"cy", "-6"}}, ""},
      {Row(5, 6, 3, 70, 80), "circle", {{"cx", "5"}, {"cy", "-6"}}, ""},
      {Row(5, 6, 0), "circle", {{"cx", "5"}, {"cy", "-6"}}, ""},
      {Row(5, 6, 255, 0, 0, "not drawn"), "circle", {{"cx", "5"}, {"cy", "-6"}}, ""},
      {Row(-32768, 32767, 1, 32767, -32768),
       "line",
       {{"x1", "-32768"}, {"y1", "-32767"}, {"x2", "32767"}, {"y2", "32768"}},
       ""},
  };
  for (const RuleCase& c : cases) {
    piclib::Drawing drawing;
    drawing.file = "rule.pic";
    drawing.rows = {c.row};
    XmlNode root = ParseOrFail(DrawingSvg(drawing));
    auto elements = Group(root, "element");
    ASSERT_EQ(elements.size(), 1u) << "kind word " << c.row.columns[2];
    EXPECT_EQ(elements[0]->name, c.element) << "kind word " << c.row.columns[2];
    for (const auto& [name, value] : c.at) {
      EXPECT_EQ(elements[0]->attributes.at(name), value) << "kind word " << c.row.columns[2];
    }
    EXPECT_EQ(elements[0]->text, c.text) << "kind word " << c.row.columns[2];
    EXPECT_EQ(elements[0]->children.size(), 1u);  // the title, nothing more
    if (elements[0]->name == "line") {
      EXPECT_EQ(elements[0]->attributes.at("vector-effect"), "non-scaling-stroke");
    }
  }
}

TEST(DrawingSvg, EmptyDrawingIsAValidPicture) {
  REQUIRE_XML_PARSER();
  piclib::Drawing drawing;
  drawing.file = "empty.pic";
  XmlNode root = ParseOrFail(DrawingSvg(drawing));
  EXPECT_TRUE(Group(root, "element").empty());
  EXPECT_EQ(DrawingArea(root).attributes.at("viewBox"), "-1 -1 2 2");
}

// A hostile text or file name shows as text: the picture has exactly the elements that a
// harmless one gives, and the text element shows the bytes.
TEST(Svg, HostileTextsAndNamesAddNoMarkup) {
  REQUIRE_XML_PARSER();
  std::string hostile = testing::HostileText();
  auto c = testing::MakeSmallComparison();
  auto harmless = testing::MakeSmallComparison();
  c.oldDrawing.file = hostile;
  c.newDrawing.file = hostile + ".pic";
  c.oldDrawing.rows[2].text = hostile;
  c.newDrawing.rows[1] = Row(10, 80, 100, 0, 0, hostile);
  harmless.newDrawing.rows[1] = Row(10, 80, 100, 0, 0, "NEW");
  for (const PictureOptions& options :
       {PictureOptions{}, OptionsOf(YDirection::kUp, SvgForm::kInline),
        OptionsOf(YDirection::kUp, SvgForm::kFile, PictureView::kSideBySide)}) {
    std::string svg = ComparisonSvg(c, options);
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_EQ(svg.find('\0'), std::string::npos);
    for (char byte : svg) EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
    XmlNode root = ParseOrFail(svg);
    XmlNode expectedShape = ParseOrFail(ComparisonSvg(harmless, options));
    EXPECT_EQ(testing::CountElements(root), testing::CountElements(expectedShape));
    EXPECT_TRUE(FindAll(root, "script").empty());
    const std::string shown = testing::HostileTextShown();
    EXPECT_EQ(Group(root, "old").at(0)->text, shown);
    EXPECT_EQ(Group(root, "new").at(0)->text, shown);
    EXPECT_NE(Group(root, "new").at(0)->children.at(0).text.find("text \"" + shown + "\""),
              std::string::npos);
    EXPECT_EQ(FindAll(root, "title").at(0)->text, shown + " against " + shown + ".pic");
  }
}

}  // namespace
}  // namespace pictures

namespace pictures {
namespace {

// Pixels per drawing unit of an area.
double ScaleOf(const XmlNode& area) {
  double vx = 0, vy = 0, vw = 0, vh = 0;
  std::sscanf(area.attributes.at("viewBox").c_str(), "%lf %lf %lf %lf", &vx, &vy, &vw, &vh);
  return std::stod(area.attributes.at("width")) / vw;
}

double Number(const XmlNode& node, const char* attribute) {
  return std::stod(node.attributes.at(attribute));
}

// Each difference has its highlight in its colour, numbered from the first number on, at
// least 16 pixels a side and around what it draws; the badge links to the difference's view,
// which a file holds and an inline picture leaves to its page.
TEST(ComparisonSvg, FramesAndNumbersEveryDifference) {
  REQUIRE_XML_PARSER();
  auto c = testing::MakeSmallComparison();
  struct Case {
    SvgForm form;
    PictureView view;
  };
  for (const Case& form :
       {Case{SvgForm::kFile, PictureView::kOverlay}, Case{SvgForm::kInline, PictureView::kOverlay},
        Case{SvgForm::kFile, PictureView::kSideBySide}}) {
    PictureOptions options = OptionsOf(YDirection::kUp, form.form, form.view);
    options.firstNumber = 3;
    std::vector<ChangeView> views;
    std::string svg;
    AppendComparisonSvg(svg, c.oldDrawing, c.newDrawing, c.diff, options, &views);
    XmlNode root = ParseOrFail(svg);
    auto areas = DrawingAreas(root);
    ASSERT_EQ(areas.size(), form.view == PictureView::kSideBySide ? 2u : 1u);
    for (const XmlNode* area : areas) {
      const XmlNode* highlights = testing::FindByClass(*area, "highlights");
      ASSERT_NE(highlights, nullptr);
      const std::vector<std::string> expected = {
          "highlight removed|#d00000|3: removed, old row 2",
          "highlight changed|#1060e0|4: changed, old row 3, new row 2",
          "highlight changed|#1060e0|5: changed, old row 4, new row 3",
          "highlight added|#00a000|6: added, new row 4"};
      ASSERT_EQ(highlights->children.size(), expected.size());
      const double scale = ScaleOf(*area);
      for (std::size_t i = 0; i < expected.size(); ++i) {
        const XmlNode& h = highlights->children[i];
        const XmlNode& frame = h.children.at(1);
        EXPECT_EQ(h.attributes.at("class") + "|" + frame.attributes.at("stroke") + "|" +
                      h.children.at(0).text,
                  expected[i]);
        EXPECT_GE(Number(frame, "width") * scale, 16 - 1e-6);
        EXPECT_GE(Number(frame, "height") * scale, 16 - 1e-6);
        const XmlNode& badge = h.children.at(2);
        const std::string number = std::to_string(3 + i);
        EXPECT_EQ(badge.attributes.at("href"), "#change-" + number);
        EXPECT_EQ(badge.children.at(1).text, number);
      }
      // The removed marker at (50, -50) and the added one at (80, -20) lie in their frames.
      for (auto [i, x, y] : {std::tuple{0, 50.0, -50.0}, std::tuple{3, 80.0, -20.0}}) {
        const XmlNode& frame = highlights->children[static_cast<std::size_t>(i)].children.at(1);
        EXPECT_LT(Number(frame, "x"), x);
        EXPECT_GT(Number(frame, "x") + Number(frame, "width"), x);
        EXPECT_LT(Number(frame, "y"), y);
        EXPECT_GT(Number(frame, "y") + Number(frame, "height"), y);
      }
    }
    std::vector<std::string> viewIds;
    for (const XmlNode* view : FindAll(root, "view")) viewIds.push_back(view->attributes.at("id"));
    if (form.form == SvgForm::kFile) {
      EXPECT_EQ(viewIds,
                (std::vector<std::string>{"change-3", "change-4", "change-5", "change-6"}));
    } else {
      EXPECT_TRUE(viewIds.empty());
    }
    // Each view lies inside the picture, and a small difference's shows less than an area:
    // zoomed (the changed line spans the drawing).
    ASSERT_EQ(views.size(), 4u);
    const double width = Number(root, "width");
    const double height = Number(root, "height");
    for (std::size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(views[i].number, static_cast<int>(3 + i));
      EXPECT_GE(views[i].x, 0);
      EXPECT_GE(views[i].y, 44);
      EXPECT_LE(views[i].x + views[i].width, width + 1e-6);
      EXPECT_LE(views[i].y + views[i].height, height + 1e-6);
      if (i != 2) {
        EXPECT_LT(views[i].width, Number(*areas[0], "width") / 2);
      }
    }
  }
}

// Texts are set at a size in pixels that follows the drawing: the cap for a few texts
// whatever the extent, smaller as texts crowd the area, never below the floor.
TEST(ComparisonSvg, TextSizeFollowsTheDrawing) {
  REQUIRE_XML_PARSER();
  struct Case {
    int texts;
    int extent;
    double lowest;  // pixels
    double highest;
  };
  const Case cases[] = {
      {3, 100, 13, 13},   {3, 60000, 13, 13},  {10, 1000, 13, 13},
      {100, 1000, 8, 11}, {2000, 30000, 7, 7}, {32767, 60000, 7, 7},
  };
  for (const Case& t : cases) {
    piclib::Drawing drawing;
    drawing.file = "texts.pic";
    for (int i = 0; i < t.texts; ++i) {
      auto x = static_cast<std::int16_t>((i * 7919LL) % (t.extent + 1) - t.extent / 2);
      auto y = static_cast<std::int16_t>((i * 104729LL) % (t.extent + 1) - t.extent / 2);
      drawing.rows.push_back(Row(x, y, 4, 0, 0, "T" + std::to_string(i % 100000)));
    }
    XmlNode root = ParseOrFail(DrawingSvg(drawing));
    const XmlNode& area = DrawingArea(root);
    const double pixels = Number(area.children.at(0), "font-size") * ScaleOf(area);
    // Within a few hundredths: the view fitted at the scale found once.
    EXPECT_GE(pixels, t.lowest - 0.05) << t.texts << " texts over " << t.extent;
    EXPECT_LE(pixels, t.highest + 0.05) << t.texts << " texts over " << t.extent;
  }
}

// The texts of the differences never cover each other, however many stand at one point:
// against every other pair, on random stacks of changed texts at a few points. The first
// stays at its point; OLD's of a changed pair is struck through; a lifted one has a leader.
TEST(ComparisonSvg, TextsOfTheDifferencesNeverCoverEachOther) {
  REQUIRE_XML_PARSER();
  std::uint32_t seed = 7;
  auto next = [&](int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
  };
  for (int round = 0; round < 60; ++round) {
    testing::SmallComparison c;
    c.oldDrawing.file = "old.pic";
    c.newDrawing.file = "new.pic";
    // At most 12 texts in a column of points: each finds a free line among the 12 above its
    // own (beyond that a text stays at its point).
    const int pairs = 1 + next(6);
    for (int i = 1; i <= pairs; ++i) {
      auto x = static_cast<std::int16_t>(next(3) * 40);
      auto y = static_cast<std::int16_t>(next(3) * 5);
      c.oldDrawing.rows.push_back(Row(x, y, 4, 0, 0, std::string(1 + next(12), 'O')));
      c.newDrawing.rows.push_back(
          Row(static_cast<std::int16_t>(x + next(3)), y, 4, 0, 0, std::string(1 + next(12), 'N')));
      c.diff.differences.push_back({engine::Change::kChanged, i, i, {}, true});
    }
    XmlNode root = ParseOrFail(ComparisonSvg(c));
    const XmlNode& area = DrawingArea(root);
    const double font = Number(area.children.at(0), "font-size");
    struct Placed {
      double left, top, right, bottom;
    };
    std::vector<Placed> boxes;
    for (const char* group : {"old", "new"}) {
      for (const XmlNode* text : Group(root, group)) {
        double x = Number(*text, "x");
        double y = Number(*text, "y");
        boxes.push_back({x, y - 1.05 * font, x + Number(*text, "textLength"), y + 0.35 * font});
      }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const Placed& a = boxes[i];
        const Placed& b = boxes[j];
        EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
            << "round " << round << ": texts " << i << " and " << j << " overlap";
      }
    }
    EXPECT_EQ(Group(root, "new").at(0)->attributes.at("y"),
              std::to_string(-c.newDrawing.rows[0].columns[1]));
    // A strike per old text, a leader per lifted text (whose y is no longer a whole number).
    std::size_t lifted = 0;
    for (const char* group : {"old", "new"}) {
      for (const XmlNode* text : Group(root, group)) {
        lifted += text->attributes.at("y").find('.') != std::string::npos ? 1 : 0;
      }
    }
    const XmlNode* marks = testing::FindByClass(area, "text-marks");
    ASSERT_NE(marks, nullptr);
    std::size_t strikes = 0;
    for (const XmlNode& mark : marks->children) {
      strikes += mark.attributes.at("stroke-dasharray") == "none" ? 1 : 0;
    }
    EXPECT_EQ(strikes, static_cast<std::size_t>(pairs));
    EXPECT_GE(marks->children.size() - strikes, lifted);
  }
}

// Side by side: two areas of one view and scale, OLD's elements (moved by the offset) on the
// left, NEW's on the right, captions over each.
TEST(ComparisonSvg, SideBySideDrawsOldLeftAndNewRightInOneView) {
  REQUIRE_XML_PARSER();
  auto c = testing::MakeSmallComparison();
  c.diff.offset = {37, -12};
  XmlNode root = ParseOrFail(
      ComparisonSvg(c, OptionsOf(YDirection::kUp, SvgForm::kFile, PictureView::kSideBySide)));
  auto areas = DrawingAreas(root);
  ASSERT_EQ(areas.size(), 2u);
  for (const char* attribute : {"viewBox", "width", "height", "y"}) {
    EXPECT_EQ(areas[0]->attributes.at(attribute), areas[1]->attributes.at(attribute)) << attribute;
  }
  EXPECT_EQ(Number(*areas[1], "x"), Number(*areas[0], "width") + 12);
  auto classes = [](const XmlNode& area) {
    std::string names;
    for (const XmlNode* g : FindAll(area, "g")) {
      if (g->attributes.count("class") != 0) names += g->attributes.at("class") + " ";
    }
    return names;
  };
  EXPECT_EQ(classes(*areas[0]),
            "same removed old text-marks highlights highlight removed "
            "highlight changed highlight changed highlight added ");
  EXPECT_EQ(classes(*areas[1]),
            "same new added highlights highlight removed "
            "highlight changed highlight changed highlight added ");
  // OLD's same line at OLD's place moved by the offset; NEW's at NEW's.
  const XmlNode& oldSame = testing::FindByClass(*areas[0], "same")->children.at(0);
  const XmlNode& newSame = testing::FindByClass(*areas[1], "same")->children.at(0);
  EXPECT_EQ(oldSame.attributes.at("x1"), "37");
  EXPECT_EQ(oldSame.attributes.at("y1"), "12");
  EXPECT_EQ(newSame.attributes.at("x1"), "0");
  EXPECT_EQ(newSame.attributes.at("y1"), "0");
  // The old text of a changed pair is not lifted: nothing covers it on its side.
  EXPECT_EQ(testing::FindByClass(*areas[0], "old")->children.at(0).attributes.at("y"), "-68");
  std::string captions;
  for (const XmlNode* text : FindAll(*FindAll(root, "g").at(0), "text")) {
    if (text->attributes.count("font-weight") != 0) captions += text->text + "|";
  }
  EXPECT_EQ(captions, "old old.pic|new new.pic|");
}

}  // namespace
}  // namespace pictures
