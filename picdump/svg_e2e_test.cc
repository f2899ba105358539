// picdump --svg and --png end to end: the picture of a drawing as the reader reads it, read
// back with a real XML parser, the same picture as a PNG image, and the usage errors of the
// options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picdump/test_process.h"
#include "pictures/test_png.h"
#include "pictures/test_xml.h"
#include "testing/pic_writer.h"
#include "testing/pty.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

using picdump_test::Outcome;
using picdump_test::RunPicdump;
using pictures::testing::FindAll;
using pictures::testing::XmlNode;

// A segment, a marker, a text holding markup and bytes outside ASCII, and a kind-100 element.
void WriteDrawing(const fixture::TempDir& dir) {
  // The first element's kind word 0x0105 is 261 with low byte 5, so it tells the kind from the
  // whole word. The length 7 is given for the text because it is made of raw bytes: five
  // characters of markup, then 0x01 and 0xE9.
  fixture::PicWriter pic;
  pic.Header(4, '3')
      .Element(10, 20, 0x0105, 110, 40)
      .Element(-30, 70, 3, 9, 9)
      .Text(5, 90, 4, 0, std::string("<s>&\"\x01\xE9", 7))
      .Text(50, -60, 100, 64, "V1");
  // Stored with capitals, while the tests ask for "plan", so they also go through the search that
  // ignores case.
  pic.WriteTo(dir.File("Plan.PIC"));
}

TEST(PicdumpSvg, PicturesTheDrawingByTheRules) {
  if (!pictures::testing::HaveXmlParser()) {
    GTEST_SKIP() << "built without libxml2 (Debian libxml2-dev)";
  }
  fixture::TempDir dir;
  WriteDrawing(dir);
  // The empty string stands for a run without the option, which must behave as y upward.
  for (const char* y : {"", "--y-axis=down"}) {
    std::vector<std::string> args = {"--svg", "plan"};
    // The option is added only when there is one; an empty string would reach the program as an
    // argument of its own.
    if (*y != 0) args.insert(args.begin(), y);
    Outcome run = RunPicdump(args, dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    XmlNode root;
    std::string error;
    ASSERT_TRUE(pictures::testing::ParseXml(run.out, root, error)) << error;
    // SVG's y grows downward, so a drawing with y upward has its values negated: the segment's end
    // at 40 becomes "-40" by default and stays "40" with --y-axis=down.
    const int sign = *y == 0 ? -1 : 1;  // y upward unless asked otherwise
    const XmlNode* group = nullptr;
    for (const XmlNode* g : FindAll(root, "g")) {
      // The count comes first because at() throws for a group without a class.
      if (g->attributes.count("class") != 0 && g->attributes.at("class") == "element") group = g;
    }
    ASSERT_NE(group, nullptr);
    // An ASSERT, since the four children are indexed below.
    ASSERT_EQ(group->children.size(), 4u);
    const XmlNode& line = group->children[0];
    EXPECT_EQ(line.name, "line");
    EXPECT_EQ(line.attributes.at("y2"), std::to_string(40 * sign));
    // The line's first child carries the stored values, so they keep their signs in both rounds:
    // 20 and 40 here even where y2 is "-40". The kind is 5, while the third column shows the whole
    // word, 261.
    EXPECT_EQ(line.children.at(0).text, "row 1; kind 5, columns 10 20 261 110 40 0 0 0");
    EXPECT_EQ(group->children[1].name, "circle");
    EXPECT_EQ(group->children[1].attributes.at("cy"), std::to_string(70 * sign));
    EXPECT_EQ(group->children[2].name, "text");
    // The parser has already turned the markup's entities back into characters. The bytes 0x01 and
    // 0xE9 come out as visible escapes of four characters each; XML 1.0 does not allow the
    // character 0x01 at all.
    EXPECT_EQ(group->children[2].text, "<s>&\"\\x01\\xE9");
    EXPECT_EQ(group->children[3].name, "text");
    EXPECT_EQ(group->children[3].text, "V1");
    // A negative value is flipped as well: -60 becomes "60" with y upward.
    EXPECT_EQ(group->children[3].attributes.at("y"), std::to_string(-60 * sign));
  }
}

TEST(PicdumpSvg, UsageErrorsAndMissingFiles) {
  fixture::TempDir dir;
  WriteDrawing(dir);
  struct Case {
    std::vector<std::string> args;
    // 2 for a usage error, 1 for a file that cannot be found.
    int status;
    std::string err;
  };
  // Ends the usage errors only; the message for the missing file comes without it.
  const std::string tryHelp = "\nTry 'picdump --help' for more information.\n";
  const std::string combined =
      "picdump: --svg pictures the drawing; it cannot be combined with --json, --records or "
      "--entry";
  // The usage cases name a drawing that exists, so the options alone can be the cause of the
  // failure. --svg is tried both before and after the option it clashes with, and the message is
  // the same.
  const Case cases[] = {
      {{"--svg", "--json", "plan"}, 2, combined + tryHelp},
      {{"--svg", "--records", "plan"}, 2, combined + tryHelp},
      {{"--entry", "--svg", "plan"}, 2, combined + tryHelp},
      {{"--png", "--records", "plan"},
       2,
       "picdump: --png pictures the drawing; it cannot be combined with --json, --records or "
       "--entry" +
           tryHelp},
      {{"--svg", "--png", "plan"}, 2, "picdump: --svg and --png cannot be combined" + tryHelp},
      {{"--y-axis=down", "plan"}, 2, "picdump: option '--y-axis' needs --svg or --png" + tryHelp},
      {{"--svg", "--y-axis=left", "plan"},
       2,
       "picdump: invalid argument 'left' for '--y-axis' (valid arguments are 'up' and 'down')" +
           tryHelp},
      {{"--svg", "plan", "plan"},
       2,
       "picdump: extra operand 'plan' (only --entry takes several FILEs)" + tryHelp},
      {{"--svg", "nope"}, 1, "picdump: nope.pic: File not found\n"},
  };
  for (const Case& c : cases) {
    Outcome run = RunPicdump(c.args, dir.Path());
    EXPECT_EQ(run.status, c.status) << c.args[0];
    // A failed run must leave standard output empty, with no partial picture.
    EXPECT_EQ(run.out, "") << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];
  }
  // Looking for a missing drawing must not create it.
  EXPECT_FALSE(dir.Exists("nope.pic"));
}

// --png: the picture that --svg writes, as an image of its size; or, where this build or
// machine has no renderer, a usage error that says so.
TEST(PicdumpPng, WritesThePictureAsAnImageOfItsSize) {
  fixture::TempDir dir;
  WriteDrawing(dir);
  Outcome png = RunPicdump({"--png", "--y-axis=down", "plan"}, dir.Path());
  // Skips only on this message together with status 2; any other failure goes on to the ASSERT and
  // fails the test.
  if (png.status == 2 && png.err.find("--png is not available: ") != std::string::npos) {
    GTEST_SKIP() << png.err;
  }
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.err, "");
  // Run with the same options as the PNG, so that the two sizes can be compared.
  Outcome svg = RunPicdump({"--svg", "--y-axis=down", "plan"}, dir.Path());
  int width = 0;
  int height = 0;
  ASSERT_TRUE(pictures::testing::PngSize(png.out, width, height));
  // The blank before width keeps the search from matching an attribute such as stroke-width. For
  // an image of 300 by 200 it looks for width="300" height="200" side by side.
  EXPECT_NE(svg.out.find(" width=\"" + std::to_string(width) + "\" height=\"" +
                         std::to_string(height) + "\""),
            std::string::npos);
  Outcome missing = RunPicdump({"--png", "nope"}, dir.Path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
}

// An image is not written to a terminal.
TEST(PicdumpPng, WritesNoImageToATerminal) {
  fixture::TempDir dir;
  WriteDrawing(dir);
  // Gives the program a terminal to write to, unlike the runs above, whose output is captured for
  // comparison.
  fixture::Pty pty;
  pty.Start(fixture::ToolPath("PICDUMP_BIN"), {"--png", "plan"}, dir.Path());
  EXPECT_EQ(pty.WaitExit(), 2);
  EXPECT_NE(pty.Output().find("picdump: --png "), std::string::npos) << pty.Output();
  // A PNG file has the letters "PNG" in its signature, so their absence shows that no image was
  // sent. The option's name in the message is in lower case and does not match.
  EXPECT_EQ(pty.Output().find("PNG"), std::string::npos);
}

}  // namespace
