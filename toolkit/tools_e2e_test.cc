// The built picdump and picdiff side by side: the same fault gives both the same message in
// GNU's words (only the program's name differs), and both take GNU's abbreviations.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/pic_writer.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "toolkit/test_json.h"

namespace toolkit {
namespace {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

Outcome RunTool(const std::string& tool, const std::vector<std::string>& args,
                const std::string& dir) {
  const std::string variable = tool == "picdump" ? "PICDUMP_BIN" : "PICDIFF_BIN";
  fixture::ProgramResult r = fixture::RunProgram(fixture::ToolPath(variable.c_str()), args, dir, "",
                                                 30, fixture::ErrorStream::kApart);
  return Outcome{r.output, r.errorOutput, r.exitStatus};
}

TEST(ToolsAgreeTest, TheSameFaultGivesTheSameMessage) {
  fixture::TempDir dir;
  dir.Write("a.pic", fixture::PicWriter().Header(0).Bytes());
  std::filesystem::create_directory(dir.File("Sub"));
  const struct {
    std::vector<std::string> args;  // given to both, after the tool's own operands
    std::string message;            // after "TOOL: "
    bool usage;                     // a usage error: the "Try" line follows, status 2
  } cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'", true},
      {{"--bogus=1"}, "unrecognized option '--bogus=1'", true},
      {{"-x"}, "invalid option -- 'x'", true},
      {{"--help=me"}, "option '--help' doesn't allow an argument", true},
      {{"--vers=2"}, "option '--version' doesn't allow an argument", true},
      {{"--\x1B[2J"}, "unrecognized option \"--\\x1B[2J\"", true},
      {{"nope"}, "nope.pic: File not found", false},
      {{"sub\\NOPE.pic"}, "sub\\NOPE.pic: File not found", false},
      {{"nodir/x"}, "nodir/x.pic: Path not found", false},
      {{"a;b"}, "a;b.pic: Bad file name", false},
  };
  for (const std::string tool : {"picdump", "picdiff"}) {
    for (const auto& c : cases) {
      std::vector<std::string> args = c.args;
      // picdiff is given a second drawing that can be read.
      if (tool == "picdiff") args.push_back("a");
      Outcome run = RunTool(tool, args, dir.Path());
      const std::string expected =
          tool + ": " + c.message + "\n" +
          (c.usage ? "Try '" + tool + " --help' for more information.\n" : "");
      EXPECT_EQ(run.err, expected) << tool << " " << c.args[0];
      // A file that cannot be read is status 1 for picdump (no dump), 2 for picdiff (trouble).
      EXPECT_EQ(run.status, c.usage ? 2 : (tool == "picdump" ? 1 : 2)) << tool << " " << c.args[0];
      EXPECT_EQ(run.out, "") << tool;
    }
    Outcome none = RunTool(tool, {}, dir.Path());
    EXPECT_EQ(none.err,
              tool + ": missing operand\nTry '" + tool + " --help' for more information.\n");
    EXPECT_EQ(none.status, 2);
  }
}

TEST(ToolsAgreeTest, LongOptionsMayBeAbbreviated) {
  fixture::TempDir dir;
  dir.Write("a.pic", fixture::PicWriter().Header(1).Element(1, 2, 3).Bytes());
  dir.Write("b.pic", fixture::PicWriter().Header(1).Element(4, 2, 3).Bytes());
  for (const std::string tool : {"picdump", "picdiff"}) {
    EXPECT_EQ(RunTool(tool, {"--vers"}, dir.Path()).out,
              RunTool(tool, {"--version"}, dir.Path()).out);
    EXPECT_EQ(RunTool(tool, {"--he"}, dir.Path()).out, RunTool(tool, {"--help"}, dir.Path()).out);
  }
  EXPECT_EQ(RunTool("picdump", {"--rec", "--js", "a"}, dir.Path()).out,
            RunTool("picdump", {"--records", "--json", "a"}, dir.Path()).out);
  // A difference of 3 in column 0 is within --tol=3.
  EXPECT_EQ(RunTool("picdiff", {"--tol=3", "-q", "a", "b"}, dir.Path()).status, 0);
  EXPECT_EQ(RunTool("picdiff", {"--tol", "2", "--qui", "a", "b"}, dir.Path()).status, 1);
}

TEST(ToolsAgreeTest, TheSameValuesHaveTheSameJson) {
  fixture::TempDir dir;
  // Sheet byte 'x', which the loader hands back as the letter "A".
  dir.Write("a.pic", fixture::PicWriter()
                         .Header(2, '3', 1, 'x')
                         .Element(1, 2, 1, 3, 4)
                         .Text(5, 6, 4, 0, "HI")
                         .Bytes());
  using toolkit_test::ParseJson;
  const toolkit_test::Json drawing = ParseJson(RunTool("picdump", {"--json", "a"}, dir.Path()).out);
  const toolkit_test::Json records =
      ParseJson(RunTool("picdump", {"--records", "--json", "a"}, dir.Path()).out);
  EXPECT_EQ(drawing["header"], records["header"]);
  EXPECT_EQ(drawing["header"]["sheetLetter"].Text(), "A");
  EXPECT_EQ(drawing["header"]["sheetByte"].Text(), "x");
  // picdiff's elements are picdump's rows.
  const toolkit_test::Json compared =
      ParseJson(RunTool("picdiff", {"--format=json", "/dev/null", "a"}, dir.Path()).out);
  ASSERT_EQ(compared["differences"].Size(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_EQ(compared["differences"][i]["new"], drawing["rows"][i]) << i;
  EXPECT_EQ(compared["tool"].Text(), "picdiff");
  EXPECT_EQ(drawing["tool"].Text(), "picdump");
}

}  // namespace
}  // namespace toolkit
