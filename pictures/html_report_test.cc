#include "pictures/html_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/svg.h"
#include "pictures/test_golden.h"
#include "pictures/test_scenes.h"
#include "pictures/test_xml.h"

namespace pictures {
namespace {

using testing::FindAll;
using testing::XmlNode;

// A report of the small comparison, a pair that is the same, one only in the old directory
// and one that could not be read.
std::string SmallReport(const std::string& oddText = "") {
  auto c = testing::MakeSmallComparison();
  std::vector<ReportPair> pairs = {
      {"a.pic" + oddText, PairStatus::kDifferent, c.diff.counts, c.diff.offset, ""},
      {"b.pic", PairStatus::kSame, {4, 0, 0, 0}, {0, 0}, ""},
      {"c.pic", PairStatus::kOnlyInOld, {}, {}, ""},
      {"d.pic", PairStatus::kTrouble, {}, {}, "new/d.pic: Device I/O error" + oddText},
  };
  std::string out;
  AppendReportStart(out, {"old" + oddText, "new", "match elements, tolerance 0" + oddText});
  std::string picture;
  AppendComparisonSvg(picture, c.oldDrawing, c.newDrawing, c.diff,
                      {YDirection::kUp, SvgForm::kInline});
  AppendReportSection(out, pairs[0], picture,
                      "--- old/a.pic\n+++ new/a.pic\nremoved 2" + oddText + "\n");
  auto same = c;
  same.diff.differences.clear();
  std::string samePicture;
  AppendComparisonSvg(samePicture, same.oldDrawing, same.oldDrawing, same.diff,
                      {YDirection::kUp, SvgForm::kInline});
  AppendReportSection(out, pairs[1], samePicture, "same\n");
  AppendReportEnd(out, pairs);
  return out;
}

TEST(HtmlReport, MatchesGoldenFile) {
  testing::ExpectMatchesGolden("report.html", SmallReport());
}

TEST(HtmlReport, IsWellFormedAndSelfContained) {
  REQUIRE_XML_PARSER();
  XmlNode root;
  std::string error;
  std::string report = SmallReport();
  ASSERT_TRUE(testing::ParseXml(report, root, error)) << error;
  EXPECT_EQ(root.name, "html");
  EXPECT_TRUE(FindAll(root, "script").empty());
  for (const char* external : {"link", "img", "iframe", "object", "embed", "image", "use"}) {
    EXPECT_TRUE(FindAll(root, external).empty()) << external;
  }
  // Nothing refers outside the page; the namespace names are names, not references.
  std::string references = report;
  for (std::string name :
       {"xmlns=\"http://www.w3.org/1999/xhtml\"", "xmlns=\"http://www.w3.org/2000/svg\""}) {
    for (auto at = references.find(name); at != std::string::npos; at = references.find(name)) {
      references.erase(at, name.size());
    }
  }
  for (const char* reference : {"src=", "url(", "@import", "http:", "https:", "href=\"/"}) {
    EXPECT_EQ(references.find(reference), std::string::npos) << reference;
  }
  // Table: a row per pair, linked to the sections of the compared ones.
  auto rows = FindAll(FindAll(root, "tbody").at(0)[0], "tr");
  ASSERT_EQ(rows.size(), 4u);
  std::vector<std::string> cells;
  for (const XmlNode* row : rows) {
    std::string line;
    for (const XmlNode& cell : row->children) line += testing::AllText(cell) + "|";
    cells.push_back(line);
  }
  EXPECT_EQ(cells[0], "1|a.pic|different|1|2|1|1|(0, 0)|");
  EXPECT_EQ(cells[1], "2|b.pic|same|4|0|0|0|(0, 0)|");
  EXPECT_EQ(cells[2], "3|c.pic|only in old||||||");
  EXPECT_EQ(cells[3], "4|d.pic|trouble: new/d.pic: Device I/O error||||||");
  auto links = FindAll(root, "a");
  ASSERT_EQ(links.size(), 2u);
  auto sections = FindAll(root, "section");
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(links[0]->attributes.at("href"), "#pair-612e706963");  // "a.pic" in hexadecimal
  EXPECT_EQ(sections[0]->attributes.at("id"), "pair-612e706963");
  EXPECT_EQ(links[1]->attributes.at("href"), "#" + sections[1]->attributes.at("id"));
  // Sections: picture and listing in details; open where the pair differs.
  auto details = FindAll(root, "details");
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[0]->attributes.count("open"), 1u);
  EXPECT_EQ(details[1]->attributes.count("open"), 0u);
  EXPECT_EQ(FindAll(*details[0], "summary").at(0)->text, "a.pic: different");
  EXPECT_EQ(FindAll(*details[0], "svg").size(), 2u);
  EXPECT_EQ(FindAll(*details[0], "pre").at(0)->text, "--- old/a.pic\n+++ new/a.pic\nremoved 2\n");
}

TEST(HtmlReport, HostileNamesMessagesAndListingsAddNoMarkup) {
  REQUIRE_XML_PARSER();
  std::string hostile = testing::HostileText();
  std::string report = SmallReport(hostile);
  EXPECT_EQ(report.find("<script"), std::string::npos);
  for (char byte : report) EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
  XmlNode root;
  XmlNode harmless;
  std::string error;
  ASSERT_TRUE(testing::ParseXml(report, root, error)) << error;
  ASSERT_TRUE(testing::ParseXml(SmallReport(), harmless, error)) << error;
  EXPECT_EQ(testing::CountElements(root), testing::CountElements(harmless));
  const std::string shown = testing::HostileTextShown();
  EXPECT_EQ(FindAll(root, "title").at(0)->text, "picdiff: old" + shown + " against new");
  EXPECT_EQ(FindAll(root, "a").at(0)->text, "a.pic" + shown);
  EXPECT_EQ(FindAll(root, "summary").at(0)->text, "a.pic" + shown + ": different");
  EXPECT_EQ(FindAll(root, "pre").at(0)->text,
            "--- old/a.pic\n+++ new/a.pic\nremoved 2" + shown + "\n");
}

}  // namespace
}  // namespace pictures
