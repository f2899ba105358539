// End-to-end tests of the built picdiff on fixture files: the exact output of both formats,
// exit statuses, the name rules, files that cannot be read (nothing created), write
// failures, memory that runs out, colour on a terminal, and directory runs whose output is
// the same for any -j, also where fewer threads can be started and under limits of
// descriptors and memory, and a deep tree walked in a small stack.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "picdump/test_process.h"
#include "testing/pic_writer.h"
#include "testing/pty.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "toolkit/test_json.h"

namespace picdiff {
namespace {

using fixture::PicWriter;
using fixture::TempDir;

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

std::string PicdiffPath() {
  return fixture::ToolPath("PICDIFF_BIN");
}

// Runs picdiff with ARGS in DIR, INPUT on its standard input.
Outcome RunPicdiff(const std::vector<std::string>& args, const std::string& dir,
                   const std::string& input = "") {
  fixture::ProgramResult r =
      fixture::RunProgram(PicdiffPath(), args, dir, input, 60, fixture::ErrorStream::kApart);
  return Outcome{r.output, r.errorOutput, r.exitStatus};
}

// Runs picdiff with ARGS in DIR after the shell commands LIMITS (ulimit, say).
Outcome RunPicdiffUnder(const std::string& limits, const std::vector<std::string>& args,
                        const std::string& dir) {
  std::vector<std::string> shellArgs{"-c", limits + "; exec \"$0\" \"$@\"", PicdiffPath()};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  fixture::ProgramResult r =
      fixture::RunProgram("/bin/sh", shellArgs, dir, "", 60, fixture::ErrorStream::kApart);
  return Outcome{r.output, r.errorOutput, r.exitStatus};
}

// A drawing of COUNT lines, each from (x, y) to a second point, every one of them moved by DX.
std::string ManyLines(int count, int dx) {
  PicWriter lines;
  lines.Header(static_cast<std::int16_t>(count));
  for (int e = 0; e < count; ++e) {
    lines.Element(static_cast<std::int16_t>(e * 7 % 30000 + dx),
                  static_cast<std::int16_t>(e * 13 % 30000), 1, static_cast<std::int16_t>(e % 1000),
                  static_cast<std::int16_t>(e % 977));
  }
  return lines.Bytes();
}

// A drawing of a line, a circle, a continued text and a kind-100 element (format version 2:
// column 5 is column 3 less 1), and the same moved
// by (+37, -12) with an element inserted at row 1 and the circle's radius changed.
std::string OldBytes() {
  return PicWriter()
      .Header(4)
      .Element(0, 0, 1, 100, 0)
      .Element(50, 25, 3, 10)
      .Text(10, 60, 4, 12, "PUMP ~")
      .Continuation("HOUSE")
      .Text(300, 250, 100, 322, "V1")
      .Bytes();
}
std::string NewBytes() {
  return PicWriter()
      .Header(5)
      .Text(0, 0, 4, 12, "NEW")
      .Element(37, -12, 1, 137, -12)
      .Element(87, 13, 3, 12)
      .Text(47, 48, 4, 12, "PUMP ~")
      .Continuation("HOUSE")
      .Text(337, 238, 100, 322, "V1")
      .Bytes();
}

class PicdiffTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("OLD.pic", OldBytes());
    dir_.Write("new.PIC", NewBytes());
  }
  TempDir dir_;
};

TEST_F(PicdiffTest, WritesTheTextListing) {
  Outcome run = RunPicdiff({"--align", "OLD.pic", "new.PIC"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "--- OLD.pic (4 elements)\n"
            "+++ new.PIC (5 elements)\n"
            "offset +37 -12\n"
            "~ 2 -> 3: column 3 10 -> 12\n"
            "+ 1: 0 0 4 12 0 0 0 0 \"NEW\"\n"
            "3 same, 1 changed, 0 removed, 1 added\n");

  run = RunPicdiff({"--match=rows", "OLD.pic", "new.PIC"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "--- OLD.pic (4 elements)\n"
            "+++ new.PIC (5 elements)\n"
            "~ 1 -> 1: column 2 1 -> 4, column 3 100 -> 12, text \"\" -> \"NEW\"\n"
            "~ 2 -> 2: column 0 50 -> 37, column 1 25 -> -12, column 2 3 -> 1, column 3 10 -> "
            "137, column 4 0 -> -12\n"
            "~ 3 -> 3: column 0 10 -> 87, column 1 60 -> 13, column 2 4 -> 3, text "
            "\"HOUSEPUMP\\x20\" -> \"\"\n"
            "~ 4 -> 4: column 0 300 -> 47, column 1 250 -> 48, column 2 100 -> 4, column 3 322 -> "
            "12, column 5 321 -> 0, text \"V1\" -> \"HOUSEPUMP\\x20\"\n"
            "+ 5: 337 238 100 322 0 321 0 0 \"V1\"\n"
            "0 same, 4 changed, 0 removed, 1 added\n");
}

TEST_F(PicdiffTest, WritesTheJsonOutput) {
  Outcome run = RunPicdiff({"--align", "--format=json", "old", "NEW"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "{\"tool\":\"picdiff\",\"mode\":\"files\","
            "\"old\":{\"file\":\"OLD.pic\",\"elements\":4},"
            "\"new\":{\"file\":\"new.PIC\",\"elements\":5},"
            "\"match\":\"elements\",\"tolerance\":0,\"align\":true,"
            "\"offset\":{\"x\":37,\"y\":-12},\"differences\":[\n"
            "{\"change\":\"changed\","
            "\"old\":{\"row\":2,\"columns\":[50,25,3,10,0,0,0,0,0],\"kind\":3,\"text\":\"\"},"
            "\"new\":{\"row\":3,\"columns\":[87,13,3,12,0,0,0,0,0],\"kind\":3,\"text\":\"\"},"
            "\"changedColumns\":[3],\"textChanged\":false},\n"
            "{\"change\":\"added\",\"old\":null,"
            "\"new\":{\"row\":1,\"columns\":[0,0,4,12,0,0,0,0,0],\"kind\":4,\"text\":\"NEW\"}}],"
            "\"counts\":{\"same\":3,\"changed\":1,\"removed\":0,\"added\":1}}\n");
}

TEST_F(PicdiffTest, StatusFollowsCmp) {
  dir_.Write("copy.pic", OldBytes());
  PicWriter moved;
  moved.Header(4)
      .Element(37, -12, 1, 137, -12)
      .Element(87, 13, 3, 10)
      .Text(47, 48, 4, 12, "PUMP ~")
      .Continuation("HOUSE")
      .Text(337, 238, 100, 322, "V1");
  moved.WriteTo(dir_.File("moved.pic"));
  struct Case {
    std::vector<std::string> args;
    int status;
    bool quietOutput;
  };
  const Case cases[] = {
      {{"OLD", "copy"}, 0, false},
      {{"-q", "OLD", "copy"}, 0, true},
      {{"-q", "OLD", "new"}, 1, true},
      {{"OLD", "moved"}, 1, false},
      // Only the offset differs: the same drawing, and the offset still reported.
      {{"--align", "OLD", "moved"}, 0, false},
      {{"--align", "--match=rows", "OLD", "moved"}, 0, false},
      {{"--quiet", "--align", "OLD", "moved"}, 0, true},
  };
  for (const Case& c : cases) {
    Outcome run = RunPicdiff(c.args, dir_.Path());
    EXPECT_EQ(run.status, c.status) << c.args[c.args.size() - 1];
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.empty(), c.quietOutput) << run.out;
  }
  EXPECT_EQ(RunPicdiff({"--align", "OLD", "moved"}, dir_.Path()).out,
            "--- OLD.pic (4 elements)\n"
            "+++ moved.pic (4 elements)\n"
            "offset +37 -12\n"
            "4 same, 0 changed, 0 removed, 0 added\n");
}

TEST_F(PicdiffTest, AFileThatCannotBeReadIsTroubleAndNothingIsCreated) {
  std::filesystem::create_directory(dir_.File("sub"));
  const std::set<std::string> before = fixture::TreeListing(dir_.Path());
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"OLD", "missing"}, "picdiff: missing.pic: File not found\n"},
      {{"missing.pic", "OLD"}, "picdiff: missing.pic: File not found\n"},
      {{"-q", "gone", "lost"},
       "picdiff: gone.pic: File not found\npicdiff: lost.pic: File not found\n"},
      {{"OLD", "nodir/x"}, "picdiff: nodir/x.pic: Path not found\n"},
      {{"OLD", "sub"},
       "picdiff: cannot compare directory sub with file OLD: give two directories or two "
       "picture files\n"},
      {{"OLD", "\x1b]0;x\a"}, "picdiff: \"\\x1B]0;x\\x07.pic\": Bad file name\n"},
  };
  for (const Case& c : cases) {
    Outcome run = RunPicdiff(c.args, dir_.Path());
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(fixture::TreeListing(dir_.Path()), before);
}

TEST_F(PicdiffTest, UsageHelpAndVersion) {
  Outcome run = RunPicdiff({"--help"}, dir_.Path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Usage: picdiff [OPTION]... OLD NEW\n", 0), 0u);
  EXPECT_EQ(run.err, "");
  run = RunPicdiff({"--version"}, dir_.Path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("picdiff ", 0), 0u);
  run = RunPicdiff({"--tolerance=x", "OLD", "new"}, dir_.Path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "picdiff: invalid argument 'x' for '--tolerance' (a whole number from 0 to 65535)\n"
            "Try 'picdiff --help' for more information.\n");
}

TEST_F(PicdiffTest, AFailedWriteIsTrouble) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  fixture::ProgramResult r =
      fixture::RunProgram("/bin/sh", {"-c", "\"$0\" OLD new >/dev/full", PicdiffPath()},
                          dir_.Path(), "", 60, fixture::ErrorStream::kApart);
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.errorOutput, "picdiff: write error: No space left on device\n");
}

TEST_F(PicdiffTest, MemoryThatRunsOutIsTroubleSaidPlainly) {
  if (picdump_test::UnderAddressSpaceHungrySanitizer()) {
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
  }
  // Two drawings of 32767 elements do not fit in 6 MB of address space; the program does.
  const std::string limit = "ulimit -v 6000";
  if (RunPicdiffUnder(limit, {"OLD", "new"}, dir_.Path()).status != 1) {
    GTEST_SKIP() << "picdiff does not run in 6 MB of address space here (linked dynamically?)";
  }
  dir_.Write("big1.pic", ManyLines(32767, 0));
  dir_.Write("big2.pic", ManyLines(32767, 1));
  Outcome run = RunPicdiffUnder(limit, {"big1", "big2"}, dir_.Path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "picdiff: out of memory\n");
  EXPECT_EQ(run.out, "");

  // In a directory run the pair fails and the run goes on.
  std::filesystem::create_directory(dir_.File("a"));
  std::filesystem::create_directory(dir_.File("b"));
  dir_.Write("a/big.pic", ManyLines(32767, 0));
  dir_.Write("b/big.pic", ManyLines(32767, 1));
  run = RunPicdiffUnder(limit, {"a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "picdiff: big.pic: out of memory\n");
}

// Two drawings of one kind at unrelated places: no translation makes more than a few the same,
// and proving which is best would pass the search's work bound, which the run says (for files
// and in directory mode) beside its answer.
TEST_F(PicdiffTest, AnOffsetSearchThatReachesItsBoundSaysSo) {
  std::uint64_t state = 3;
  auto coordinate = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int16_t>(static_cast<int>((state >> 33) % 60001) - 30000);
  };
  for (const char* name : {"a/scatter.pic", "b/scatter.pic"}) {
    PicWriter scatter;
    scatter.Header(30000);
    for (int i = 0; i < 30000; ++i) scatter.Element(coordinate(), coordinate(), 3, 5);
    std::filesystem::create_directories(dir_.File(name).substr(0, dir_.File(name).rfind('/')));
    scatter.WriteTo(dir_.File(name));
  }
  Outcome run = RunPicdiff({"-q", "-a", "a/scatter", "b/scatter"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "picdiff: a/scatter.pic and b/scatter.pic: --align stopped at its work bound; the "
            "offset found may not be the best\n");
  run = RunPicdiff({"-q", "-a", "a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "picdiff: scatter.pic: --align stopped at its work bound; the offset found may not "
            "be the best\n");
}

// A reader that has gone (head, a pager quit early) wants no more output and no message.
TEST_F(PicdiffTest, ABrokenPipeEndsQuietly) {
  if (!std::filesystem::exists("/bin/bash")) GTEST_SKIP() << "no /bin/bash on this system";
  // More than a pipe holds, so that the write meets the closed pipe whenever the reader ends.
  PicWriter many;
  many.Header(3000);
  for (int i = 0; i < 3000; ++i) many.Element(static_cast<std::int16_t>(i), 0, 3, 1);
  many.WriteTo(dir_.File("many.pic"));
  fixture::ProgramResult r = fixture::RunProgram(
      "/bin/bash", {"-c", "\"$0\" many new 2>err | true; echo ${PIPESTATUS[0]}", PicdiffPath()},
      dir_.Path(), "", 60, fixture::ErrorStream::kApart);
  EXPECT_EQ(r.output, "2\n");
  EXPECT_EQ(dir_.Read("err"), "");
}

TEST_F(PicdiffTest, ColoursOnlyOnATerminalWhenAuto) {
  EXPECT_EQ(RunPicdiff({"OLD", "new"}, dir_.Path()).out.find('\33'), std::string::npos);
  EXPECT_NE(RunPicdiff({"--color=always", "OLD", "new"}, dir_.Path()).out.find("\33[32m+ 1:"),
            std::string::npos);
  for (const std::string& color : {std::string("--color"), std::string("--color=never")}) {
    fixture::Pty pty;
    pty.Start(PicdiffPath(), {color, "OLD", "new"}, dir_.Path());
    EXPECT_EQ(pty.WaitExit(), 1);
    const bool colored = pty.Output().find("\33[32m+ 1:") != std::string::npos;
    EXPECT_EQ(colored, color == "--color") << pty.Output();
  }
}

// An image is not written to a terminal.
TEST_F(PicdiffTest, WritesNoImageToATerminal) {
  fixture::Pty pty;
  pty.Start(PicdiffPath(), {"--format=png", "OLD", "new"}, dir_.Path());
  EXPECT_EQ(pty.WaitExit(), 2);
  const bool refused =
      pty.Output().find("--format png writes an image, not for a terminal") != std::string::npos ||
      pty.Output().find("--format png is not available") != std::string::npos;
  EXPECT_TRUE(refused) << pty.Output();
  EXPECT_EQ(pty.Output().find("PNG"), std::string::npos);
}

TEST_F(PicdiffTest, NoColorTurnsOffAutomaticColour) {
  // NO_COLOR set and not empty: no colour on a terminal, unless --color=always asks for it.
  const struct {
    std::string noColor;
    std::string color;
    bool colored;
  } cases[] = {
      {"NO_COLOR=1", "--color", false},
      {"NO_COLOR=", "--color", true},
      {"NO_COLOR=1", "--color=always", true},
  };
  for (const auto& c : cases) {
    fixture::Pty pty;
    pty.Start("/usr/bin/env", {c.noColor, PicdiffPath(), c.color, "OLD", "new"}, dir_.Path());
    EXPECT_EQ(pty.WaitExit(), 1);
    const bool colored = pty.Output().find("\33[32m+ 1:") != std::string::npos;
    EXPECT_EQ(colored, c.colored) << c.noColor << " " << c.color;
  }
}

TEST_F(PicdiffTest, ReadsStandardInputAndDevNull) {
  const std::string listing = RunPicdiff({"OLD", "new"}, dir_.Path()).out;
  auto named = [&](const std::string& oldName, const std::string& newName) {
    std::string text = listing;
    text.replace(text.find("OLD.pic"), 7, oldName);
    text.replace(text.find("new.PIC"), 7, newName);
    return text;
  };
  Outcome run = RunPicdiff({"-", "new"}, dir_.Path(), OldBytes());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, named("-", "new.PIC"));
  // Both operands "-": standard input is read once and is the same drawing on both sides.
  run = RunPicdiff({"-q", "-", "-"}, dir_.Path(), OldBytes());
  EXPECT_EQ(run.status, 0);
  // The labels stand for the names, in the listing as in JSON.
  run = RunPicdiff({"--label=a/plan.pic", "-L", "b/plan.pic", "OLD", "-"}, dir_.Path(), NewBytes());
  EXPECT_EQ(run.out, named("a/plan.pic", "b/plan.pic"));
  run = RunPicdiff({"--format=json", "--label", "before", "OLD", "new"}, dir_.Path());
  const toolkit_test::Json doc = toolkit_test::ParseJson(run.out);
  EXPECT_EQ(doc["old"]["file"].Text(), "before");
  EXPECT_EQ(doc["new"]["file"].Text(), "new.PIC");
  run = RunPicdiff({"-L", "a", "-L", "b", "-L", "c", "OLD", "new"}, dir_.Path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "picdiff: too many file label options\nTry 'picdiff --help' for more information.\n");

  // /dev/null is an empty drawing on either side.
  run = RunPicdiff({"/dev/null", "OLD"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.starts_with("--- /dev/null (0 elements)\n+++ OLD.pic (4 elements)\n"))
      << run.out;
  EXPECT_TRUE(run.out.ends_with("0 same, 0 changed, 0 removed, 4 added\n")) << run.out;
  run = RunPicdiff({"OLD", "/dev/null"}, dir_.Path());
  EXPECT_TRUE(run.out.ends_with("0 same, 0 changed, 4 removed, 0 added\n")) << run.out;
  EXPECT_EQ(RunPicdiff({"/dev/null", "/dev/null"}, dir_.Path()).status, 0);
}

TEST_F(PicdiffTest, BriefListsOnlyWhatDiffers) {
  dir_.Write("copy.pic", OldBytes());
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"-s", "OLD", "new"}, 1, "Files OLD.pic and new.PIC differ\n"},
      {{"--brief", "OLD", "copy"}, 0, ""},
      {{"--brief", "-L", "a/x.pic", "-L", "b/x.pic", "OLD", "new"},
       1,
       "Files a/x.pic and b/x.pic differ\n"},
      // -q writes nothing whatever else is asked.
      {{"-qs", "OLD", "new"}, 1, ""},
  };
  for (const auto& c : cases) {
    Outcome run = RunPicdiff(c.args, dir_.Path());
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  Outcome run = RunPicdiff({"-s", "--format=json", "OLD", "new"}, dir_.Path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "picdiff: --brief lists pairs as text; it cannot be combined with --format=json\n"
            "Try 'picdiff --help' for more information.\n");
}

TEST_F(PicdiffTest, AFileShorterThanItsHeaderIsTroubleUnlessAllowed) {
  dir_.Write("text.pic", "Jumps");  // five bytes: a partial header giving 30026 elements
  dir_.Write("cut.pic", OldBytes().substr(0, 40));
  dir_.Write("empty.pic", "");  // the empty drawing, which drawcmp creates
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"text", "OLD"},
       2,
       "picdiff: text.pic: the header gives 30026 elements, the file holds 0 records\n"},
      {{"OLD", "cut"},
       2,
       "picdiff: cut.pic: the header gives 4 elements, the file holds 1 record\n"},
      {{"-", "OLD"}, 2, "picdiff: -: the header gives 4 elements, the file holds 1 record\n"},
      {{"--allow-short", "-q", "OLD", "cut"}, 1, ""},
      {{"-q", "empty", "/dev/null"}, 0, ""},
  };
  for (const auto& c : cases) {
    Outcome run = RunPicdiff(c.args, dir_.Path(), OldBytes().substr(0, 40));
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_EQ(run.err, c.err);
    if (c.status == 2) {
      EXPECT_EQ(run.out, "");
    }
  }
}

TEST_F(PicdiffTest, IsGitsExternalDiffDriver) {
  // git's seven arguments: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE, nine for
  // a rename, PATH alone for an unmerged path. The status is 0 unless there is trouble.
  const std::string hex = "0123456789abcdef0123456789abcdef01234567";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string head;  // the first lines of the output
  } cases[] = {
      {{"plan.pic", "OLD.pic", hex, "100644", "new.PIC", hex, "100644"},
       0,
       "--- plan.pic (4 elements)\n+++ plan.pic (5 elements)\n"},
      {{"plan.pic", "OLD.pic", hex, "100644", "OLD.pic", hex, "100644"},
       0,
       "--- plan.pic (4 elements)\n+++ plan.pic (4 elements)\n4 same"},
      {{"plan.pic", "/dev/null", ".", ".", "new.PIC", hex, "100644"},
       0,
       "--- /dev/null (0 elements)\n+++ plan.pic (5 elements)\n"},
      {{"plan.pic", "OLD.pic", hex, "100644", "/dev/null", ".", "."},
       0,
       "--- plan.pic (4 elements)\n+++ /dev/null (0 elements)\n"},
      {{"old/plan.pic", "OLD.pic", hex, "100644", "new.PIC", hex, "100644", "new/plan.pic",
        "similarity index 90%\nrename from old/plan.pic\nrename to new/plan.pic\n"},
       0,
       "--- old/plan.pic (4 elements)\n+++ new/plan.pic (5 elements)\n"},
      {{"plan.pic"}, 0, "* Unmerged path plan.pic\n"},
      {{"plan.pic", "gone.pic", hex, "100644", "new.PIC", hex, "100644"}, 2, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--git-driver"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome run = RunPicdiff(args, dir_.Path());
    EXPECT_EQ(run.status, c.status) << c.args[1 % c.args.size()];
    EXPECT_TRUE(run.out.starts_with(c.head)) << run.out;
    EXPECT_EQ(run.err.empty(), c.status == 0) << run.err;
  }
  Outcome run = RunPicdiff({"--git-driver", "a", "b", "c"}, dir_.Path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "picdiff: --git-driver takes git's 1, 7 or 9 arguments, not 3\n"
            "Try 'picdiff --help' for more information.\n");
}

// Two directories: a pair that differs, a pair that is the same (names matched ignoring
// case), a file on each side only, a subdirectory on one side only, one in both (compared
// with -r only), a file that cannot be read and a file that is no picture file.
class DirectoryTest : public testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    for (const char* sub : {"a", "b", "a/deep", "b/DEEP", "a/extra"})
      fs::create_directory(dir_.File(sub));
    dir_.Write("a/pump.pic", OldBytes());
    dir_.Write("b/PUMP.PIC", NewBytes());
    dir_.Write("a/same.pic", OldBytes());
    dir_.Write("b/same.pic", OldBytes());
    dir_.Write("a/old-only.pic", OldBytes());
    dir_.Write("b/new-only.pic", NewBytes());
    dir_.Write("a/notes.txt", "not a drawing");
    dir_.Write("b/notes.txt", "not one either");
    dir_.Write("a/deep/inner.pic", OldBytes());
    dir_.Write("b/DEEP/inner.pic", NewBytes());
    dir_.Write("a/extra/x.pic", OldBytes());
  }
  TempDir dir_;
};

TEST_F(DirectoryTest, ComparesThePictureFilesOfBoth) {
  const std::set<std::string> before = fixture::TreeListing(dir_.Path());
  Outcome run = RunPicdiff({"a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Only in b: new-only.pic\n"
            "Only in a: old-only.pic\n"
            "--- a/pump.pic (4 elements)\n"
            "+++ b/PUMP.PIC (5 elements)\n"
            "~ 1 -> 2: column 0 0 -> 37, column 1 0 -> -12, column 3 100 -> 137, column 4 0 -> "
            "-12\n"
            "- 2: 50 25 3 10 0 0 0 0 \"\"\n"
            "~ 3 -> 4: column 0 10 -> 47, column 1 60 -> 48\n"
            "~ 4 -> 5: column 0 300 -> 337, column 1 250 -> 238\n"
            "+ 1: 0 0 4 12 0 0 0 0 \"NEW\"\n"
            "+ 3: 87 13 3 12 0 0 0 0 \"\"\n"
            "0 same, 3 changed, 1 removed, 2 added\n"
            "2 compared (1 same, 1 different), 1 only in a, 1 only in b, 0 could not be read\n");

  run = RunPicdiff({"-r", "--align", "a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "--- a/deep/inner.pic (4 elements)\n"
            "+++ b/DEEP/inner.pic (5 elements)\n"
            "offset +37 -12\n"
            "~ 2 -> 3: column 3 10 -> 12\n"
            "+ 1: 0 0 4 12 0 0 0 0 \"NEW\"\n"
            "3 same, 1 changed, 0 removed, 1 added\n"
            "Only in a: extra\n"
            "Only in b: new-only.pic\n"
            "Only in a: old-only.pic\n"
            "--- a/pump.pic (4 elements)\n"
            "+++ b/PUMP.PIC (5 elements)\n"
            "offset +37 -12\n"
            "~ 2 -> 3: column 3 10 -> 12\n"
            "+ 1: 0 0 4 12 0 0 0 0 \"NEW\"\n"
            "3 same, 1 changed, 0 removed, 1 added\n"
            "3 compared (1 same, 2 different), 2 only in a, 1 only in b, 0 could not be read\n");
  EXPECT_EQ(fixture::TreeListing(dir_.Path()), before);
}

TEST_F(DirectoryTest, BriefListsThePairsThatDifferInDiffsWords) {
  Outcome run = RunPicdiff({"-r", "--brief", "a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Files a/deep/inner.pic and b/DEEP/inner.pic differ\n"
            "Only in a: extra\n"
            "Only in b: new-only.pic\n"
            "Only in a: old-only.pic\n"
            "Files a/pump.pic and b/PUMP.PIC differ\n");
  run = RunPicdiff({"--label=x", "a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "picdiff: --label names the two files; it cannot label directories\n");
}

TEST_F(DirectoryTest, AShortFileIsAPairThatCannotBeRead) {
  dir_.Write("b/same.pic", OldBytes().substr(0, 40));
  Outcome run = RunPicdiff({"a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "picdiff: b/same.pic: the header gives 4 elements, the file holds 1 record\n");
  EXPECT_TRUE(
      run.out.ends_with("1 compared (0 same, 1 different), 1 only in a, 1 only in b, 1 "
                        "could not be read\n"))
      << run.out;
  run = RunPicdiff({"--allow-short", "a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
}

TEST_F(DirectoryTest, SameDirectoriesAreStatusZeroAndUnreadableFilesTwo) {
  std::filesystem::remove_all(dir_.File("a"));
  std::filesystem::create_directory(dir_.File("a"));
  dir_.Write("a/same.pic", OldBytes());
  std::filesystem::remove_all(dir_.File("b"));
  std::filesystem::create_directory(dir_.File("b"));
  dir_.Write("b/Same.pic", OldBytes());
  Outcome run = RunPicdiff({"a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "1 compared (1 same, 0 different), 0 only in a, 0 only in b, 0 could not be read\n");

  // Names that differ only in letter case: the first in byte order is paired.
  dir_.Write("a/Dup.pic", OldBytes());
  dir_.Write("a/dup.pic", NewBytes());
  dir_.Write("b/DUP.PIC", OldBytes());
  run = RunPicdiff({"a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "Only in a: dup.pic\n"
            "2 compared (2 same, 0 different), 1 only in a, 0 only in b, 0 could not be read\n");
  std::filesystem::remove(dir_.File("a/dup.pic"));

  // A directory named like a picture file stands where a file is expected.
  std::filesystem::create_directory(dir_.File("a/broken.pic"));
  dir_.Write("b/broken.pic", OldBytes());
  run = RunPicdiff({"-q", "a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 1);  // broken.pic is a directory in a: only in b
  EXPECT_EQ(run.out, "");
}

// Symbolic links: one to a file is the file, one that leads nowhere is a file that cannot be
// read, and one to a directory is never followed (a link to the directory above would walk
// for ever), also where its name is a picture file's.
TEST_F(DirectoryTest, SymbolicLinksToFilesAreFilesAndToDirectoriesNotFollowed) {
  namespace fs = std::filesystem;
  for (const char* sub : {"la", "lb", "la/sub", "lb/sub"}) fs::create_directory(dir_.File(sub));
  for (const char* side : {"la", "lb"}) {
    dir_.Write(std::string(side) + "/same.pic", OldBytes());
    fs::create_directory_symlink("..", dir_.File(std::string(side) + "/up"));
  }
  dir_.Write("la/sub/in.pic", OldBytes());
  dir_.Write("lb/sub/in.pic", NewBytes());
  fs::create_symlink("same.pic", dir_.File("la/link.pic"));
  dir_.Write("lb/link.pic", OldBytes());
  fs::create_symlink("nowhere.pic", dir_.File("la/gone.pic"));
  dir_.Write("lb/gone.pic", OldBytes());
  fs::create_directory_symlink("sub", dir_.File("la/dir.pic"));
  dir_.Write("lb/dir.pic", OldBytes());
  for (const char* jobs : {"-j1", "-j4"}) {
    Outcome run = RunPicdiff({"-r", jobs, "la", "lb"}, dir_.Path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "picdiff: la/gone.pic: File not found\n");
    EXPECT_TRUE(run.out.starts_with("Only in lb: dir.pic\n--- la/sub/in.pic (4 elements)\n"))
        << run.out;
    EXPECT_TRUE(
        run.out.ends_with("3 compared (2 same, 1 different), 0 only in la, 1 only in lb, "
                          "1 could not be read\n"))
        << run.out;
  }
}

TEST_F(DirectoryTest, OneJsonValueForTheWholeRun) {
  Outcome run = RunPicdiff({"-r", "--format=json", "a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  const toolkit_test::Json parsed = toolkit_test::ParseJson(run.out);
  const toolkit_test::Json& entries = parsed["entries"];
  ASSERT_EQ(entries.Size(), 6u);
  const char* names[] = {"deep/inner.pic", "extra",    "new-only.pic",
                         "old-only.pic",   "pump.pic", "same.pic"};
  const char* statuses[] = {"different", "onlyInOld", "onlyInNew",
                            "onlyInOld", "different", "same"};
  for (std::size_t i = 0; i < entries.Size(); ++i) {
    EXPECT_EQ(entries[i]["name"].Text(), names[i]);
    EXPECT_EQ(entries[i]["status"].Text(), statuses[i]);
  }
  EXPECT_EQ(entries[0]["comparison"]["new"]["file"].Text(), "b/DEEP/inner.pic");
  EXPECT_EQ(entries[1]["file"].Text(), "a/extra");
  EXPECT_EQ(parsed["summary"]["different"].Int(), 2);
}

TEST_F(DirectoryTest, AnUnreadableFileIsTroubleForTheRun) {
  // A text past 32767 bytes cannot be read: a continued text of 3000 records.
  PicWriter longText;
  longText.Header(1).Text(0, 0, 4, 0, "A~");
  for (int i = 0; i < 3000; ++i) longText.Continuation("BBBBBBBBBBBBBBB~");
  longText.Continuation("END");
  longText.WriteTo(dir_.File("b/same.pic"));
  Outcome run = RunPicdiff({"--format=json", "a", "b"}, dir_.Path());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("picdiff: b/same.pic"), std::string::npos) << run.err;
  const toolkit_test::Json parsed = toolkit_test::ParseJson(run.out);
  EXPECT_EQ(parsed["entries"][3]["status"].Text(), "error");
  EXPECT_EQ(parsed["summary"]["errors"].Int(), 1);
}

TEST_F(DirectoryTest, TheOutputIsTheSameForEveryJobCount) {
  namespace fs = std::filesystem;
  // Forty pairs more, some the same, some differing, so that eight jobs finish out of order.
  for (int i = 0; i < 40; ++i) {
    const std::string name = "/m" + std::to_string(i) + ".pic";
    PicWriter many;
    many.Header(static_cast<std::int16_t>(200 + i));
    for (int e = 0; e < 200 + i; ++e) {
      many.Element(static_cast<std::int16_t>(e * 7 % 997), static_cast<std::int16_t>(e * 13 % 991),
                   3, static_cast<std::int16_t>(e % 5));
    }
    many.WriteTo(dir_.File("a" + name));
    (i % 3 == 0 ? dir_.Write("b" + name, OldBytes()) : many.WriteTo(dir_.File("b" + name)));
  }
  for (const char* format : {"--format=text", "--format=json", "--format=jsonl"}) {
    Outcome one = RunPicdiff({"-r", "--align", format, "-j", "1", "a", "b"}, dir_.Path());
    Outcome eight = RunPicdiff({"-r", "--align", format, "-j8", "a", "b"}, dir_.Path());
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(eight.status, 1);
    EXPECT_GT(one.out.size(), 1000u);
    EXPECT_EQ(one.out, eight.out) << format;
    EXPECT_EQ(one.err, eight.err);
  }
  // The same pairs from a list, in the list's order (the reverse of the names' here), for
  // any -j; with -0 the same from NUL-separated names.
  std::string list, nulList;
  for (int i = 39; i >= 0; --i) {
    const std::string name = "m" + std::to_string(i) + ".pic";
    list += "a/" + name + " \tb/" + name + "\r\n\n";
    nulList += "a/" + name + '\0' + "b/" + name + '\0';
  }
  dir_.Write("pairs", list);
  Outcome one = RunPicdiff({"--pairs-from=pairs", "-f", "jsonl", "-j1"}, dir_.Path());
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(one.err, "");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = one.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(one.out.substr(at, end - at));
  ASSERT_EQ(lines.size(), 40u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const toolkit_test::Json doc = toolkit_test::ParseJson(lines[i]);
    EXPECT_EQ(doc["mode"].Text(), "pair");
    EXPECT_EQ(doc["old"].Text(), "a/m" + std::to_string(39 - i) + ".pic");
    EXPECT_EQ(doc["status"].Text(), (39 - i) % 3 == 0 ? "different" : "same");
  }
  EXPECT_EQ(RunPicdiff({"--pairs-from", "pairs", "-f", "jsonl", "-j8"}, dir_.Path()).out, one.out);
  EXPECT_EQ(RunPicdiff({"--pairs-from", "-", "-0", "-f", "jsonl", "-j8"}, dir_.Path(), nulList).out,
            one.out);
  Outcome text = RunPicdiff({"--pairs-from=pairs", "-j8"}, dir_.Path());
  EXPECT_TRUE(text.out.ends_with("\n40 compared (26 same, 14 different), 0 could not be read\n"))
      << text.out.substr(text.out.size() - 200);
  const toolkit_test::Json json =
      toolkit_test::ParseJson(RunPicdiff({"--pairs-from=pairs", "-f", "json"}, dir_.Path()).out);
  EXPECT_EQ(json["mode"].Text(), "pairs");
  EXPECT_EQ(json["entries"].Size(), 40u);
  EXPECT_EQ(json["summary"]["different"].Int(), 14);
}

TEST_F(DirectoryTest, AListThatIsNoListOfPairsIsTrouble) {
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string err;
  } cases[] = {
      {{"--pairs-from", "-"},
       "a/pump.pic b/PUMP.PIC\nonly-one\n",
       "picdiff: -:2: 1 name, not the two of a pair (OLD NEW; for names with blanks use -0)\n"},
      {{"--pairs-from", "-", "-0"},
       std::string("a\0b\0c\0", 6),
       "picdiff: -: 3 names: OLD and NEW come in pairs\n"},
      {{"--pairs-from", "-", "-0"},
       std::string("a\0b", 3),
       "picdiff: -: the last name does not end in a NUL byte\n"},
      {{"--pairs-from", "-", "-0"},
       std::string("a\0\0", 3),
       "picdiff: -: pair 1 has an empty name\n"},
      {{"--pairs-from", "nolist"}, "", "picdiff: nolist: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    Outcome run = RunPicdiff(c.args, dir_.Path(), c.input);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  const struct {
    std::vector<std::string> args;
    std::string message;
  } usage[] = {
      {{"--pairs-from=x", "a", "b"}, "extra operand 'a' (--pairs-from lists the pairs)"},
      {{"--pairs-from=x", "--format=html"}, "--pairs-from writes --format text, json or jsonl"},
      {{"-0", "a", "b"}, "-0 separates the names of --pairs-from"},
  };
  for (const auto& c : usage) {
    Outcome run = RunPicdiff(c.args, dir_.Path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "picdiff: " + c.message + "\nTry 'picdiff --help' for more information.\n");
  }
  // A listed pair that cannot be read is one line of the output, and the others go on.
  Outcome run = RunPicdiff({"--pairs-from", "-", "-f", "jsonl"}, dir_.Path(),
                           "a/same.pic b/same.pic\na/none.pic b/same.pic\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "picdiff: a/none.pic: File not found\n");
  EXPECT_EQ(run.out,
            "{\"tool\":\"picdiff\",\"mode\":\"pair\",\"old\":\"a/same.pic\",\"new\":\"b/"
            "same.pic\",\"status\":\"same\",\"comparison\":{\"old\":{\"file\":\"a/same.pic\","
            "\"elements\":4},\"new\":{\"file\":\"b/same.pic\",\"elements\":4},\"match\":"
            "\"elements\",\"tolerance\":0,\"align\":false,\"offset\":{\"x\":0,\"y\":0},"
            "\"differences\":[],\"counts\":{\"same\":4,\"changed\":0,\"removed\":0,"
            "\"added\":0}}}\n"
            "{\"tool\":\"picdiff\",\"mode\":\"pair\",\"old\":\"a/none.pic\",\"new\":\"b/"
            "same.pic\",\"status\":\"error\",\"file\":\"a/none.pic\",\"message\":\"a/"
            "none.pic: File not found\"}\n");
}

TEST_F(DirectoryTest, JobsThatCannotStartLeaveTheWorkToFewer) {
  if (picdump_test::UnderAddressSpaceHungrySanitizer()) {
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
  }
  // Each thread takes a stack of 8 MB: in 24 MB of address space at most two could start, and
  // the run starts none, so as to leave the room to the pairs; it needs no more than itself.
  Outcome one = RunPicdiff({"-r", "-j", "1", "a", "b"}, dir_.Path());
  Outcome limited = RunPicdiffUnder("ulimit -s 8192 && ulimit -v 24000",
                                    {"-r", "-j", "64", "a", "b"}, dir_.Path());
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "");
  EXPECT_EQ(limited.out, one.out);
}

// Pairs that fail for want of descriptors or memory while others run are compared again
// when the others have finished: under a limit the output is the one of -j 1.
TEST_F(DirectoryTest, TheOutputIsTheSameForEveryJobCountUnderResourceLimits) {
  // The sanitizers reserve far more address space than the program uses, and probe memory
  // through pipes of their own, which a descriptor limit refuses (a false "invalid vptr").
  if (picdump_test::UnderAddressSpaceHungrySanitizer()) {
    GTEST_SKIP() << "the sanitizer needs address space and descriptors beyond the limits";
  }
  namespace fs = std::filesystem;
  // Descriptors: 0, 1 and 2 leave four to sixteen jobs that each open one file at a time.
  fs::create_directory(dir_.File("fa"));
  fs::create_directory(dir_.File("fb"));
  for (int i = 0; i < 60; ++i) {
    const std::string name = "/p" + std::to_string(i) + ".pic";
    dir_.Write("fa" + name, ManyLines(2000, 0));
    dir_.Write("fb" + name, ManyLines(2000, i % 2));
  }
  const Outcome one = RunPicdiff({"-j", "1", "fa", "fb"}, dir_.Path());
  ASSERT_EQ(one.status, 1);
  ASSERT_EQ(one.err, "");
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Outcome limited = RunPicdiffUnder("ulimit -n 7", {"-j", "16", "fa", "fb"}, dir_.Path());
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "");
    EXPECT_EQ(limited.out, one.out);
  }
  // With -r the subdirectories are listed while the pairs found before them are compared
  // (more pairs than the run places ahead of its output, so that the walk goes on while the
  // threads are busy): a listing that finds no descriptor free is done again alone, as a
  // pair is.
  for (int d = 0; d < 200; ++d) {
    const std::string sub = "/s" + std::to_string(d);
    fs::create_directory(dir_.File("fa" + sub));
    fs::create_directory(dir_.File("fb" + sub));
    for (int i = 0; i < 3; ++i) {
      const std::string name = sub + "/q" + std::to_string(i) + ".pic";
      dir_.Write("fa" + name, ManyLines(300, 0));
      dir_.Write("fb" + name, ManyLines(300, (d + i) % 2));
    }
  }
  const Outcome tree = RunPicdiff({"-r", "-j", "1", "fa", "fb"}, dir_.Path());
  ASSERT_EQ(tree.status, 1);
  ASSERT_EQ(tree.err, "");
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Outcome limited =
        RunPicdiffUnder("ulimit -n 7", {"-r", "-j", "16", "fa", "fb"}, dir_.Path());
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "");
    EXPECT_EQ(limited.out, tree.out);
  }

  // Memory: at the smallest of these limits under which -j 1 compares every pair, so do 16
  // jobs.
  fs::create_directory(dir_.File("ma"));
  fs::create_directory(dir_.File("mb"));
  for (int i = 0; i < 4; ++i) {
    const std::string name = "/big" + std::to_string(i) + ".pic";
    dir_.Write("ma" + name, ManyLines(32767, 0));
    dir_.Write("mb" + name, ManyLines(32767, i + 1));
  }
  bool tried = false;
  for (const char* kilobytes : {"30000", "45000", "60000", "90000", "150000", "250000"}) {
    const std::string limit = std::string("ulimit -v ") + kilobytes;
    const Outcome alone =
        RunPicdiffUnder(limit, {"-q", "--align", "-j", "1", "ma", "mb"}, dir_.Path());
    if (alone.status != 1 || !alone.err.empty()) continue;
    const Outcome many = RunPicdiffUnder(limit, {"--align", "-j", "16", "ma", "mb"}, dir_.Path());
    EXPECT_EQ(many.status, 1) << limit;
    EXPECT_EQ(many.err, "") << limit;
    EXPECT_EQ(many.out, RunPicdiff({"--align", "-j", "1", "ma", "mb"}, dir_.Path()).out);
    tried = true;
    break;
  }
  EXPECT_TRUE(tried) << "no limit of the table lets -j 1 compare the pairs";
}

// ROOT/d/d/.../d (LEVELS of d) holding x.pic with BYTES, made a level at a time from the one
// above, since the whole path is longer than a path may be.
void MakeDeepTree(const std::string& root, int levels, const std::string& bytes) {
  ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
  int at = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; level < levels && at >= 0; ++level) {
    ASSERT_EQ(mkdirat(at, "d", 0755), 0) << level;
    const int inner = openat(at, "d", O_RDONLY | O_DIRECTORY);
    close(at);
    at = inner;
  }
  ASSERT_GE(at, 0);
  const int file = openat(at, "x.pic", O_WRONLY | O_CREAT, 0644);
  close(at);
  ASSERT_GE(file, 0);
  EXPECT_EQ(write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(file);
}

// Removes what MakeDeepTree made, the top level at a time (ROOT/d/d becomes ROOT/d).
void RemoveDeepTree(const std::string& root) {
  const std::string top = root + "/d", lifted = root + "/e";
  while (rename((top + "/d").c_str(), lifted.c_str()) == 0) {
    rmdir(top.c_str());
    rename(lifted.c_str(), top.c_str());
  }
  unlink((top + "/x.pic").c_str());
  rmdir(top.c_str());
  rmdir(root.c_str());
}

// The walk of -r keeps its place in a deep tree on the heap: 2,040 levels (the deepest
// relative name just below PATH_MAX) end cleanly in a stack of 1 MiB.
TEST_F(DirectoryTest, ADeepTreeIsWalkedInASmallStack) {
  constexpr int kLevels = 2040;
  MakeDeepTree(dir_.File("ta"), kLevels, OldBytes());
  MakeDeepTree(dir_.File("tb"), kLevels, NewBytes());
  std::string deep;
  for (int level = 0; level < kLevels; ++level) deep += "d/";
  const Outcome run = RunPicdiffUnder("ulimit -s 1024", {"-r", "ta", "tb"}, dir_.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("--- ta/" + deep + "x.pic (4 elements)\n"), std::string::npos);
  EXPECT_NE(run.out.find("1 compared (0 same, 1 different)"), std::string::npos);
  RemoveDeepTree(dir_.File("ta"));
  RemoveDeepTree(dir_.File("tb"));
}

}  // namespace
}  // namespace picdiff
