/*
 * Builds one small report and checks it against a golden file, as parsed XML and as raw text.
 * SmallReport makes the page through the public calls in their required order, with an optional
 * odd text placed in names, settings, the message and a listing line. The tests then follow the
 * ids through the page, from table to section and from listing line to zoomed view, and compare a
 * hostile report with the harmless one. Changing the fixture's pairs or listing also changes the
 * golden file and the literal ids and rows expected below.
 */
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
  // The differences are numbered from line 3 of the listing on.
  PictureOptions options = testing::OptionsOf(YDirection::kUp, SvgForm::kInline);
  options.firstNumber = 3;
  // Must come from the pair's own name, odd text included, because AppendReportSection derives the
  // same prefix for its links.
  options.idPrefix = SectionIdPrefix(pairs[0].name);
  SectionPictures pictures;
  std::string overlay;
  AppendComparisonSvg(overlay, c.oldDrawing, c.newDrawing, c.diff, options, &pictures.views);
  // SectionPictures holds views of strings, so overlay and sideBySide have to live until
  // AppendReportSection returns.
  pictures.overlay = overlay;
  options.view = PictureView::kSideBySide;
  std::string sideBySide;
  // No list of views is asked for here: the zoomed views show the overlay alone.
  AppendComparisonSvg(sideBySide, c.oldDrawing, c.newDrawing, c.diff, options);
  pictures.sideBySide = sideBySide;
  AppendReportSection(
      out, pairs[0], pictures,
      "--- old/a.pic\n+++ new/a.pic\n- 2" + oddText + "\n~ 3\n~ 4\n+ 4\n4 changes\n");
  // The pair without differences draws the old drawing against itself; its section gets no views,
  // so its one listing line is plain.
  auto same = c;
  same.diff.differences.clear();
  std::string samePicture;
  options = testing::OptionsOf(YDirection::kUp, SvgForm::kInline);
  options.idPrefix = SectionIdPrefix(pairs[1].name);
  AppendComparisonSvg(samePicture, same.oldDrawing, same.oldDrawing, same.diff, options);
  AppendReportSection(out, pairs[1], {samePicture, "", {}}, "same\n");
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
  for (const char* external : {"link", "img", "iframe", "object", "embed", "image"}) {
    EXPECT_TRUE(FindAll(root, external).empty()) << external;
  }
  // A <use> shows a picture of the page again.
  for (const XmlNode* use : FindAll(root, "use")) {
    // rfind with position 0 tests only the beginning, so it works as a starts-with.
    EXPECT_EQ(use->attributes.at("href").rfind("#pair-", 0), 0u) << use->attributes.at("href");
  }
  // Nothing refers outside the page; the namespace names are names, not references.
  std::string references = report;
  // The two namespace declarations contain "http:", which the search below would report, so each
  // occurrence is erased first.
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
    // A bar closes each cell, so empty cells can be counted: after "only in old" come six bars,
    // its own and those of the five empty cells.
    for (const XmlNode& cell : row->children) line += testing::AllText(cell) + "|";
    cells.push_back(line);
  }
  EXPECT_EQ(cells[0], "1|a.pic|different|1|2|1|1|(0, 0)|");
  EXPECT_EQ(cells[1], "2|b.pic|same|4|0|0|0|(0, 0)|");
  EXPECT_EQ(cells[2], "3|c.pic|only in old||||||");
  EXPECT_EQ(cells[3], "4|d.pic|trouble: new/d.pic: Device I/O error||||||");
  auto links = FindAll(*FindAll(root, "nav").at(0), "a");
  // Four rows but two links, since c.pic and d.pic were not compared and have no section.
  ASSERT_EQ(links.size(), 2u);
  auto sections = FindAll(root, "section");
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(links[0]->attributes.at("href"), "#pair-612e706963");  // "a.pic" in hexadecimal
  EXPECT_EQ(sections[0]->attributes.at("id"), "pair-612e706963");
  EXPECT_EQ(links[1]->attributes.at("href"), "#" + sections[1]->attributes.at("id"));
  // Sections: picture and listing in details; open where the pair differs.
  std::vector<const XmlNode*> details;
  // The details element has to be the section's first child.
  for (const XmlNode* section : sections) details.push_back(&section->children.at(0));
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[0]->attributes.count("open"), 1u);
  EXPECT_EQ(details[1]->attributes.count("open"), 0u);
  EXPECT_EQ(FindAll(*details[0], "summary").at(0)->text, "a.pic: different");
  EXPECT_EQ(testing::ListingText(*FindAll(*details[0], "pre").at(0)),
            "--- old/a.pic\n+++ new/a.pic\n- 2\n~ 3\n~ 4\n+ 4\n4 changes\n");
}

// Each line of the listing that reports a difference links to the part of the page that
// shows it zoomed: the overlay again, through a <use>, in the difference's view.
TEST(HtmlReport, ListingLinesLeadToEachDifferenceZoomed) {
  REQUIRE_XML_PARSER();
  XmlNode root = testing::ParseOrFail(SmallReport());
  const XmlNode& section = *FindAll(root, "section").at(0);
  const std::string prefix = "pair-612e706963-";
  std::vector<std::string> linked;
  // Anchors occur in the listing only on lines that have a view, so the headings and the total are
  // absent from the list.
  for (const XmlNode* link : FindAll(*FindAll(section, "pre").at(0), "a")) {
    linked.push_back(link->text + " -> " + link->attributes.at("href"));
  }
  const std::vector<std::string> expected = {
      "- 2 -> #" + prefix + "change-3", "~ 3 -> #" + prefix + "change-4",
      "~ 4 -> #" + prefix + "change-5", "+ 4 -> #" + prefix + "change-6"};
  EXPECT_EQ(linked, expected);
  std::vector<std::string> zooms;
  for (const XmlNode* div : FindAll(section, "div")) {
    // A div without a class would make at() throw, so each div in the section needs one.
    if (div->attributes.at("class") != "zoom") continue;
    const XmlNode* use = FindAll(*div, "use").at(0);
    EXPECT_EQ(use->attributes.at("href"), "#" + prefix + "picture");
    zooms.push_back(div->attributes.at("id"));
  }
  EXPECT_EQ(zooms, (std::vector<std::string>{prefix + "change-3", prefix + "change-4",
                                             prefix + "change-5", prefix + "change-6"}));
  // The pictures: the overlay the zoomed views show, and the pair side by side.
  std::vector<std::string> pictures;
  for (const XmlNode* svg : FindAll(section, "svg")) {
    // The svg elements of the zoomed views carry no id and are passed over; only the two pictures
    // remain.
    if (svg->attributes.count("id") != 0) pictures.push_back(svg->attributes.at("id"));
  }
  EXPECT_EQ(pictures, (std::vector<std::string>{prefix + "picture", prefix + "side-by-side"}));
}

TEST(HtmlReport, HostileNamesMessagesAndListingsAddNoMarkup) {
  REQUIRE_XML_PARSER();
  std::string hostile = testing::HostileText();
  std::string report = SmallReport(hostile);
  EXPECT_EQ(report.find("<script"), std::string::npos);
  // The whole page has to be ASCII, whichever bytes the names and messages bring.
  for (char byte : report) EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
  XmlNode root;
  XmlNode harmless;
  std::string error;
  ASSERT_TRUE(testing::ParseXml(report, root, error)) << error;
  ASSERT_TRUE(testing::ParseXml(SmallReport(), harmless, error)) << error;
  // Text that broke out of its place would add or remove elements, so the two counts must agree.
  EXPECT_EQ(testing::CountElements(root), testing::CountElements(harmless));
  const std::string shown = testing::HostileTextShown();
  EXPECT_EQ(FindAll(root, "title").at(0)->text, "picdiff: old" + shown + " against new");
  EXPECT_EQ(FindAll(*FindAll(root, "nav").at(0), "a").at(0)->text, "a.pic" + shown);
  EXPECT_EQ(FindAll(root, "summary").at(0)->text, "a.pic" + shown + ": different");
  EXPECT_EQ(testing::ListingText(*FindAll(root, "pre").at(0)),
            "--- old/a.pic\n+++ new/a.pic\n- 2" + shown + "\n~ 3\n~ 4\n+ 4\n4 changes\n");
}

}  // namespace
}  // namespace pictures
