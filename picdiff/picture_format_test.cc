// The picture formats of the built picdiff, end to end: --format svg (both views), png and
// html of two files and of two directories, read back with a real XML parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pictures/test_png.h"
#include "pictures/test_xml.h"
#include "testing/pic_writer.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace picdiff {
namespace {

using pictures::testing::FindAll;
using pictures::testing::XmlNode;

fixture::ProgramResult Picdiff(const std::vector<std::string>& args, const std::string& dir) {
  return fixture::RunProgram(fixture::ToolPath("PICDIFF_BIN"), args, dir, "", 60,
                             fixture::ErrorStream::kApart);
}

XmlNode Parse(const std::string& xml) {
  XmlNode root;
  std::string error;
  EXPECT_TRUE(pictures::testing::ParseXml(xml, root, error)) << error << "\n" << xml;
  return root;
}

// OLD: a line, a marker, a text; NEW: the same moved by (DX, DY), with the text reworded.
void WritePair(const fixture::TempDir& dir, const std::string& oldName, const std::string& newName,
               std::int16_t dx = 0, std::int16_t dy = 0, const char* newText = "NEW") {
  auto at = [](int value, int delta) { return static_cast<std::int16_t>(value + delta); };
  fixture::PicWriter oldPic;
  oldPic.Header(3, '3').Element(10, 20, 1, 110, 20).Element(60, 70, 3).Text(5, 90, 4, 0, "OLD");
  oldPic.WriteTo(dir.File(oldName));
  fixture::PicWriter newPic;
  newPic.Header(3, '3')
      .Element(at(10, dx), at(20, dy), 1, at(110, dx), at(20, dy))
      .Element(at(60, dx), at(70, dy), 3)
      .Text(at(5, dx), at(90, dy), 4, 0, newText);
  newPic.WriteTo(dir.File(newName));
}

TEST(PicdiffSvg, PicturesTwoFilesWithTheOffsetAndTheYDirection) {
  REQUIRE_XML_PARSER();
  fixture::TempDir dir;
  WritePair(dir, "old.pic", "new.pic", 37, -12);
  for (const char* y : {"up", "down"}) {
    auto result = Picdiff({"--format=svg", "--align", std::string("--y-axis=") + y, "old", "new"},
                          dir.Path());
    EXPECT_EQ(result.exitStatus, 1) << result.errorOutput;
    EXPECT_EQ(result.errorOutput, "");
    ASSERT_EQ(result.output.rfind("<?xml", 0), 0u);
    XmlNode root = Parse(result.output);
    std::string legend;
    for (const XmlNode* text : FindAll(*FindAll(root, "g").at(0), "text")) {
      legend += text->text + "|";
    }
    EXPECT_EQ(legend, std::string("old old.pic, new new.pic (y ") + y +
                          ")|same 2|changed 1|removed 0|added 0|offset (37, -12)|");
    // OLD's text, drawn moved by the offset onto NEW's (at x 42, y 78), and set a line above
    // it, since NEW's stands there.
    const XmlNode* old = nullptr;
    for (const XmlNode* g : FindAll(root, "g")) {
      if (g->attributes.count("class") != 0 && g->attributes.at("class") == "old") old = g;
    }
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->children.at(0).attributes.at("x"), "42");
    const double above =
        std::stod(old->children.at(0).attributes.at("y")) - (std::string(y) == "up" ? -78 : 78);
    EXPECT_LT(above, -1);
    EXPECT_GT(above, -30);
  }
}

TEST(PicdiffSvg, IdenticalFilesAndRefusedDirectories) {
  fixture::TempDir dir;
  WritePair(dir, "old.pic", "same.pic", 0, 0, "OLD");
  auto same = Picdiff({"--format", "svg", "old", "same"}, dir.Path());
  EXPECT_EQ(same.exitStatus, 0) << same.errorOutput;
  EXPECT_NE(same.output.find("changed 0"), std::string::npos);
  std::filesystem::create_directory(dir.File("a"));
  std::filesystem::create_directory(dir.File("b"));
  auto refused = Picdiff({"-f", "svg", "a", "b"}, dir.Path());
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(refused.errorOutput,
            "picdiff: --format svg pictures two files; for directories use --format html\n");
  auto badAxis = Picdiff({"--y-axis=left", "old", "same"}, dir.Path());
  EXPECT_EQ(badAxis.exitStatus, 2);
  EXPECT_EQ(badAxis.output, "");
  EXPECT_NE(badAxis.errorOutput.find("'--y-axis'"), std::string::npos);
}

// Side by side: two areas of one view; the badges number the differences by their listing
// lines (after the two file lines and the offset's).
TEST(PicdiffSvg, SideBySideAndTheNumbersOfTheListing) {
  REQUIRE_XML_PARSER();
  fixture::TempDir dir;
  WritePair(dir, "old.pic", "new.pic", 37, -12);
  auto result =
      Picdiff({"--format=svg", "--view=side-by-side", "--align", "old", "new"}, dir.Path());
  EXPECT_EQ(result.exitStatus, 1) << result.errorOutput;
  XmlNode root = Parse(result.output);
  auto areas = FindAll(root, "svg");
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[1]->attributes.at("viewBox"), areas[2]->attributes.at("viewBox"));
  auto listing = Picdiff({"--align", "old", "new"}, dir.Path());
  EXPECT_EQ(listing.output.substr(0, listing.output.find("\n~")).find("offset +37 -12"),
            listing.output.find("offset"));
  // The one difference is on line 4 of the listing.
  std::vector<std::string> badges;
  for (const XmlNode* link : FindAll(root, "a")) badges.push_back(link->attributes.at("href"));
  EXPECT_EQ(badges, (std::vector<std::string>{"#change-4", "#change-4"}));
  EXPECT_EQ(FindAll(root, "view").at(0)->attributes.at("id"), "change-4");
}

// --format png: the svg picture (either view) as an image of its size; refused for
// directories; where this build or machine has no renderer, a usage error that says so.
TEST(PicdiffPng, WritesThePictureAsAnImageOfItsSize) {
  fixture::TempDir dir;
  WritePair(dir, "old.pic", "new.pic");
  for (const char* view : {"--view=overlay", "--view=side-by-side"}) {
    auto png = Picdiff({"--format=png", view, "old", "new"}, dir.Path());
    if (png.exitStatus == 2 &&
        png.errorOutput.find("--format png is not available: ") != std::string::npos) {
      GTEST_SKIP() << png.errorOutput;
    }
    EXPECT_EQ(png.exitStatus, 1) << png.errorOutput;
    EXPECT_EQ(png.errorOutput, "");
    auto svg = Picdiff({"--format=svg", view, "old", "new"}, dir.Path());
    int width = 0;
    int height = 0;
    ASSERT_TRUE(pictures::testing::PngSize(png.output, width, height)) << view;
    EXPECT_NE(svg.output.find(" width=\"" + std::to_string(width) + "\" height=\"" +
                              std::to_string(height) + "\""),
              std::string::npos)
        << view;
  }
  std::filesystem::create_directory(dir.File("a"));
  std::filesystem::create_directory(dir.File("b"));
  auto refused = Picdiff({"-f", "png", "a", "b"}, dir.Path());
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(refused.errorOutput,
            "picdiff: --format png pictures two files; for directories use --format html\n");
}

// The listing under each picture is the text format's, byte for byte.
TEST(PicdiffHtml, ReportOfTwoFilesHoldsThePictureAndTheTextListing) {
  REQUIRE_XML_PARSER();
  fixture::TempDir dir;
  WritePair(dir, "old.pic", "new.pic", 0, 0);
  auto plain = Picdiff({"old", "new"}, dir.Path());
  auto html = Picdiff({"--color=always", "--format=html", "old", "new"}, dir.Path());
  EXPECT_EQ(html.exitStatus, 1) << html.errorOutput;
  XmlNode root = Parse(html.output);
  EXPECT_EQ(pictures::testing::ListingText(*FindAll(root, "pre").at(0)), plain.output);
  EXPECT_EQ(html.output.find('\33'), std::string::npos) << "colour codes in the report";
  auto cells = FindAll(*FindAll(root, "tbody").at(0), "td");
  ASSERT_EQ(cells.size(), 8u);
  EXPECT_EQ(pictures::testing::AllText(*cells[1]), "old.pic against new.pic");
  EXPECT_EQ(cells[2]->text, "different");
  // The overlay (and its area), the zoomed view of the difference, and the pair side by side
  // (and its two areas).
  EXPECT_EQ(FindAll(root, "svg").size(), 6u);
  EXPECT_TRUE(FindAll(root, "script").empty());
}

TEST(PicdiffHtml, DirectoryRunTablesEveryNameAndIsTheSameForEveryJobCount) {
  REQUIRE_XML_PARSER();
  fixture::TempDir dir;
  std::filesystem::create_directory(dir.File("old"));
  std::filesystem::create_directory(dir.File("new"));
  WritePair(dir, "old/a.pic", "new/A.PIC");
  WritePair(dir, "old/b.pic", "new/b.pic", 0, 0, "OLD");
  WritePair(dir, "old/c.pic", "old/c2.pic");
  WritePair(dir, "new/d.pic", "new/d2.pic");
  auto one = Picdiff({"--format=html", "-j", "1", "old", "new"}, dir.Path());
  auto eight = Picdiff({"--format=html", "-j", "8", "old", "new"}, dir.Path());
  EXPECT_EQ(one.exitStatus, 1) << one.errorOutput;
  EXPECT_EQ(one.output, eight.output);
  XmlNode root = Parse(one.output);
  std::vector<std::string> rows;
  for (const XmlNode* row : FindAll(*FindAll(root, "tbody").at(0), "tr")) {
    std::string line;
    for (const XmlNode& cell : row->children) line += pictures::testing::AllText(cell) + "|";
    rows.push_back(line);
  }
  const std::vector<std::string> expected = {
      "1|a.pic|different|2|1|0|0|(0, 0)|", "2|b.pic|same|3|0|0|0|(0, 0)|",
      "3|c.pic|only in old||||||",         "4|c2.pic|only in old||||||",
      "5|d.pic|only in new||||||",         "6|d2.pic|only in new||||||",
  };
  EXPECT_EQ(rows, expected);
  auto sections = FindAll(root, "section");
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(FindAll(*sections[0], "summary").at(0)->text, "a.pic: different");
  EXPECT_EQ(FindAll(*sections[1], "details").at(0)->attributes.count("open"), 0u);
}

}  // namespace
}  // namespace picdiff
