// End-to-end tests of the built picmake: picdump's JSON of a drawing, edited or not, made
// into a picture file that reads back as the JSON says; refusals, bad input and bad usage
// leave the directory as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "piclib/reader.h"
#include "testing/pic_writer.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

using fixture::PicWriter;
using fixture::ProgramResult;

class PicmakeTest : public testing::Test {
 protected:
  ProgramResult Picmake(const std::vector<std::string>& args, const std::string& input = "") {
    return fixture::RunProgram(fixture::ToolPath("PICMAKE_BIN"), args, dir_.Path(), input, 30,
                               fixture::ErrorStream::kApart);
  }
  // picdump --json SOURCE, then SED's edit of it, into picmake TARGET, through the shell.
  ProgramResult Pipeline(const std::string& source, const std::string& sed,
                         const std::string& target) {
    return fixture::RunProgram(
        "/bin/sh",
        {"-c", "\"$0\" --json \"$2\" | sed \"$3\" | \"$1\" \"$4\"",
         fixture::ToolPath("PICDUMP_BIN"), fixture::ToolPath("PICMAKE_BIN"), source, sed, target},
        dir_.Path(), "", 30, fixture::ErrorStream::kApart);
  }
  piclib::Drawing Read(const std::string& name) {
    piclib::Drawing drawing = piclib::ReadDrawing(dir_.File(name));
    drawing.file.clear();
    return drawing;
  }

  fixture::TempDir dir_;
};

// Canonical: words, an old version's shift, a long text over continuation records, blanks.
std::string CanonicalDrawing() {
  return PicWriter()
      .Header(4, '1', 1, 'C', 2, -3)
      .Element(400, 200, 9, 500, 300, 1, 2, 3)
      .Text(400, 200, 4, 0, "SE|PLAN~")
      .Continuation("PUMP|HOU")
      .Text(346, 80, 100, 100, "Q")
      .Element(-1, -2, 0x0203, 4, 5, 6, 7, 8)
      .Bytes();
}

TEST_F(PicmakeTest, MakesThePictureFileThatPicdumpShows) {
  dir_.Write("SRC.pic", CanonicalDrawing());
  ProgramResult run = Pipeline("SRC.pic", "", "NEW.pic");
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_EQ(run.errorOutput, "");
  EXPECT_EQ(dir_.Read("NEW.pic"), CanonicalDrawing());
  // A sheet byte that gives the letter "A" is kept as stored.
  std::string lowerSheet = CanonicalDrawing();
  lowerSheet[8] = 'e';
  dir_.Write("LOWER.pic", lowerSheet);
  EXPECT_EQ(Pipeline("LOWER.pic", "", "NEW.pic").exitStatus, 0);
  EXPECT_EQ(dir_.Read("NEW.pic"), lowerSheet);

  // An edit of a text and of a column, and a row removed (the count follows the rows).
  run = Pipeline("SRC.pic",
                 "s/PUMP HOUSE PLAN/PUMP STATION PLAN/; s/,515,4,5,/,771,4,5,/; "
                 "/\"columns\":\\[54,120,9/d",
                 "NEW.pic");
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  const piclib::Drawing made = Read("NEW.pic");
  ASSERT_EQ(made.rows.size(), 3u);
  EXPECT_EQ(made.header.elementCount, 3);
  EXPECT_EQ(made.rows[0].text, "PUMP STATION PLAN");
  EXPECT_EQ(made.rows[2].columns[2], 771);
  EXPECT_EQ(made.header.sheetLetter, "C");
}

TEST_F(PicmakeTest, RefusesAndFailsWithoutWritingAnything) {
  dir_.Write("SRC.pic", CanonicalDrawing());
  dir_.Write("KEEP.pic", "kept");
  ASSERT_EQ(mkdir(dir_.File("DIR.pic").c_str(), 0755), 0);
  const auto listing = fixture::TreeListing(dir_.Path());
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"NEW.pic"},
       "{\"rows\":[",
       1,
       "picmake: standard input: JSON: unexpected end at offset 9\n"},
      {{"NEW.pic"}, "", 1, "picmake: standard input: JSON: unexpected end at offset 0\n"},
      {{"NEW.pic"},
       R"({"rows":[{"columns":[0,0,1,0,0,0,0,0],"kind":4}]})",
       1,
       "picmake: standard input: rows[0].kind: is not the low byte of column 2, the kind word\n"},
      {{"KEEP.pic"},
       R"({"rows":[{"columns":[0,0,4,0,0,0,0,0],"text":"A|B"}]})",
       1,
       "picmake: KEEP.pic: row 1: a text that holds \"|\" (\"|\" is stored for a blank)\n"},
      {{"DIR.pic"}, "{}", 1, "picmake: DIR.pic: Path/File access error\n"},
      {{"NODIR/N.pic"}, "{}", 1, "picmake: NODIR/N.pic: Path not found\n"},
      {{"bad\nname"}, "{\"rows\":[1]}", 1, "picmake: standard input: rows[0]: needs an object\n"},
      {{"bad\x1b]name/X"}, "{}", 1, "picmake: \"bad\\x1B]name/X\": Path not found\n"},
      {{}, "{}", 2, "picmake: missing operand\nTry 'picmake --help' for more information.\n"},
      {{"A", "B"},
       "{}",
       2,
       "picmake: extra operand 'B'\nTry 'picmake --help' for more information.\n"},
      {{"--json", "A"},
       "{}",
       2,
       "picmake: unrecognized option '--json'\nTry 'picmake --help' for more information.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProgramResult run = Picmake(c.args, c.input);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.errorOutput, c.message);
    EXPECT_EQ(run.output, "");
  }
  EXPECT_EQ(fixture::TreeListing(dir_.Path()), listing);
  EXPECT_EQ(dir_.Read("KEEP.pic"), "kept");
}

// A run ended by a signal while the kernel holds one of its writing calls (strace's delay):
// the signal is held off until the file is in its place, so the file is the new one and no
// temporary file is left.
TEST_F(PicmakeTest, AnInterruptedRunLeavesTheFileWholeAndNoTemporaryFile) {
  constexpr char kStrace[] = "/usr/bin/strace";
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << kStrace << " is not there";
  if (fixture::RunProgram(kStrace, {"-qq", "-o", "/dev/null", "/bin/true"}, dir_.Path())
          .exitStatus != 0)
    GTEST_SKIP() << "strace cannot trace a program here";
  dir_.Write("SRC.pic", CanonicalDrawing());
  fixture::RunProgram(
      "/bin/sh", {"-c", "\"$0\" --json SRC.pic > drawing.json", fixture::ToolPath("PICDUMP_BIN")},
      dir_.Path());
  struct Call {
    const char* name;
    long number;
  };
  for (const Call call : {Call{"write", SYS_write}, Call{"fsync", SYS_fsync}}) {
    SCOPED_TRACE(call.name);
    dir_.Write("NEW.pic", "old");
    const std::string inject = std::string("inject=") + call.name + ":delay_enter=2000000";
    const pid_t tracer = fixture::SpawnProgram(
        "/bin/sh",
        {"-c",
         "exec \"$0\" -qq -o /dev/null -e trace=\"$1\" -e \"$2\" -- \"$3\" NEW.pic "
         "< drawing.json",
         kStrace, call.name, inject, fixture::ToolPath("PICMAKE_BIN")},
        dir_.Path());
    ASSERT_GT(tracer, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool held = false;
    while (!held && std::chrono::steady_clock::now() < deadline) {
      const pid_t run = fixture::ChildOf(tracer);
      held = run > 0 && fixture::CurrentSystemCall(run) == call.number;
      if (held) kill(run, SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(held) << "the run never made the call";
    EXPECT_EQ(fixture::WaitForProgram(tracer, 20), 128 + SIGTERM);
    EXPECT_EQ(dir_.Read("NEW.pic"), CanonicalDrawing());
    EXPECT_EQ(fixture::TreeListing(dir_.Path()).size(), 3u);  // SRC.pic, drawing.json, NEW.pic
  }
}

TEST_F(PicmakeTest, HelpAndVersion) {
  ProgramResult run = Picmake({"--help"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output.rfind("Usage: picmake FILE\n", 0), 0u);
  run = Picmake({"-V"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, "picmake " + std::string(PICLIB_VERSION) + "\n");
  // "-" is standard output.
  run = Picmake({"-"}, R"({"rows":[{"columns":[1,2,1,3,4,0,0,0]}]})");
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_EQ(run.output, PicWriter().Header(1, '3').Element(1, 2, 1, 3, 4).Bytes());
  run = Picmake({"-"}, R"({"rows":[{"columns":[1,2,1,3,4,0,0,0],"text":"A"}]})");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errorOutput,
            "picmake: standard output: row 1: a text on an element of kind 1, which has none\n");
  // "--" ends the options: a file named "-x".
  run = Picmake({"--", "-x"}, "{}");
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_TRUE(dir_.Exists("-x"));
}

}  // namespace
