#include "pictures/svg.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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
  c.diff.differences = {{picdiff::Change::kRemoved, 1, 0, {}, false},
                        {picdiff::Change::kAdded, 0, 1, {}, false}};
  XmlNode root = ParseOrFail(ComparisonSvg(c, OptionsOf(YDirection::kDown, SvgForm::kFile)));
  const XmlNode* removed = Group(root, "removed").at(0);
  EXPECT_EQ(removed->attributes.at("cx"), "-1037");
  EXPECT_EQ(removed->attributes.at("cy"), "512");
  EXPECT_NE(removed->children.at(0).text.find("drawn moved by (-37, 12)"), std::string::npos);
  // Points span x -1037 to 2500 and y -700 to 512 (an extent of 3537, a margin of 177), and
  // the highlights reach 30 pixels beyond, at the scale of that view (600 / 3891 pixels a
  // unit): 195 units. That is an extent of 3927 and a margin of 197.
  EXPECT_EQ(DrawingArea(root).attributes.at("viewBox"), "-1429 -1092 4321 1996");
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
