// Hostile picture files and names, end to end: the built drawcmp meets counts past its
// tables, texts past the text limit, refused and overlong names, and picture files that are
// directories, FIFOs, devices or unreadable. Each run must end by itself with exit status 0
// and the expected console text, create no file but the empty picture files a load may
// make, and leave ERROR.DOC either untouched or with exactly the run's whole lines added.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/pic_writer.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "testing/trap_texts.h"
#include "tool/test_unprivileged.h"

namespace {

using fixture::PicWriter;

// It has no end-of-file mark, so a run's lines are expected directly behind these bytes.
constexpr char kEarlierReport[] = "EARLIER\r\n";
// Long enough for a program that has to wait on nothing.
constexpr int kTimeoutSeconds = 20;

std::string Heading(const std::string& first, const std::string& second) {
  return "***************************************\r\nComparing " + first + " and " + second +
         "\r\n";
}

std::string Found(int count) {
  return "Found " + std::to_string(count) + " errors\r\n";
}

std::string Block(int row, const std::string& first, const std::string& second) {
  return "Index= " + std::to_string(row) + "\r\n" + first + "\r\n" + second + "\r\n";
}

// Stands for the second drawing's row where that drawing has no such element, as with a drawing
// that had to be created.
constexpr char kZeroRow[] = " 0  0  0  0  0  0  0  0 ";

// The small valid drawing the cases put beside the hostile one. Its two elements give the rows
// spelled out as planRows in HostileCases.
std::string Plan() {
  PicWriter d;
  d.Header(2, '3').Element(1, 2, 7).Text(3, 4, 4, 0, "T");
  return d.Bytes();
}

// A text element whose text, assembled from its tail and its continuations, is LENGTH
// bytes: "ABCDEFG" in its tail and pieces of "x" in front.
std::string LongText(int length) {
  // LENGTH must be at least 7, the size of the tail. At exactly 7 the tail has no ~ and no
  // continuation follows; above that the ~ announces the pieces, which carry LENGTH - 7 bytes.
  // LongText(32767) therefore has 32760 bytes of x in front of ABCDEFG.
  PicWriter d;
  d.Header(1, '3');
  d.Text(0, 0, 4, 0, length > 7 ? "ABCDEFG~" : "ABCDEFG");
  d.Continuations(length - 7, 'x');
  return d.Bytes();
}

// COUNT goes into the header and RECORDS is what really follows, so the two can contradict each
// other, as in Count(32767, 2) or Count(-5, 3).
std::string Count(std::int16_t count, int records) {
  PicWriter d;
  d.Header(count, '3');
  for (int i = 1; i <= records; ++i) d.Element(static_cast<std::int16_t>(i), 1, 7);
  return d.Bytes();
}

void Put(const fixture::TempDir& dir, const std::string& name, const std::string& bytes) {
  dir.Write(name, bytes);
}

// SETUP returns void because the ASSERT macros used in some of them expand to a plain return. It
// may be null when a case needs no files of its own.
struct Case {
  std::string name;
  std::function<void(const fixture::TempDir&)> setup;
  std::vector<std::string> args;
  std::string input;
  std::string output;
  std::optional<std::string> newLines;  // what the run adds to ERROR.DOC; none: nothing
  std::set<std::string> created = {};   // files the run may create
};

// Gives the names directly inside DIR, without what lies in its subdirectories. A set makes the
// comparison independent of the order in which the directory is listed.
std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// Runs CASE in a fresh directory that holds the earlier report and what the case sets up.
void RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  fixture::TempDir dir;
  dir.Write("ERROR.DOC", kEarlierReport);
  // The test for null is needed: calling an empty std::function throws.
  if (c.setup) c.setup(dir);
  // Taken after the setup and before the run, so that the case's own files are expected and
  // whatever else appears later was made by the program.
  std::set<std::string> expectedEntries = Entries(dir.Path());
  expectedEntries.insert(c.created.begin(), c.created.end());

  // The time limit matters for the FIFOs and /dev/zero: a program that opened or read them like
  // ordinary files could wait or read without end.
  fixture::ProgramResult result =
      fixture::RunProgram(fixture::DrawcmpPath(), c.args, dir.Path(), c.input, kTimeoutSeconds);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(dir.Read("ERROR.DOC"), kEarlierReport + c.newLines.value_or(""));
  // The sets must be equal, so a name in CREATED has to be there after the run, and a file that
  // was present before must not have gone.
  EXPECT_EQ(Entries(dir.Path()), expectedEntries);
}

std::vector<Case> HostileCases() {
  const std::string plan = Plan();
  // The two rows of Plan() against a second drawing without elements.
  const std::string planRows = Block(1, " 1  2  7  0  0  0  0  0 ", kZeroRow) +
                               Block(2, " 3  4  4  0  0  0  0  0 T", kZeroRow);
  // Makes a setup that writes FIRST as OLD.pic and the valid drawing as NEW.pic. Both strings are
  // captured by copy, because the setups are called after HostileCases has returned and its locals
  // are gone.
  auto pair = [plan](const std::string& first) {
    return [plan, first](const fixture::TempDir& dir) {
      Put(dir, "OLD.pic", first);
      Put(dir, "NEW.pic", plan);
    };
  };
  PicWriter blankContinuation;
  blankContinuation.Header(1, '3').Text(0, 0, 4, 0, "AB~").Continuation("");
  // The length 4 is given because the text contains a NUL byte; built from the literal alone, the
  // string would end after the A.
  PicWriter oddBytes;
  oddBytes.Header(1, '3').Text(0, 0, 4, 0, std::string("A\0\xff\x1a", 4));

  // A count too large is refused whatever the file holds: 32767 with two records gives the same
  // report for error 9 as 501 with all its records. A negative count or a header of three bytes is
  // no error and loads as a drawing without elements. The text cases lie on both sides of the
  // limit, 32767 bytes accepted and 32768 refused. In the overlong name case the operator types
  // 300 characters and the next dialogue shows 255 of them.
  std::vector<Case> cases = {
      {"an element count above 500",
       pair(Count(501, 501)),
       {"OLD", "NEW"},
       "\n",
       fixture::FatalReportText(9),
       std::nullopt},
      {"a count of 32767 in a short file",
       pair(Count(32767, 2)),
       {"OLD", "NEW"},
       "\n",
       fixture::FatalReportText(9),
       std::nullopt},
      {"a count of 32767 in the second drawing",
       [plan](const fixture::TempDir& dir) {
         // The first drawing is valid, so the error can come only from the second load; ERROR.DOC
         // must be untouched even then.
         Put(dir, "OLD.pic", plan);
         Put(dir, "NEW.pic", Count(32767, 2));
       },
       {"OLD", "NEW"},
       "\n",
       fixture::FatalReportText(9),
       std::nullopt},
      {"a negative count in the first drawing",
       pair(Count(-5, 3)),
       {"OLD", "NEW"},
       "",
       "",
       Heading("OLD", "NEW") + Found(0)},
      {"a count of -32768 in the second drawing",
       [plan](const fixture::TempDir& dir) {
         // Unlike a negative count in the first drawing, which leaves nothing to compare, one in
         // the second leaves the first drawing's two rows to be reported against zeros.
         Put(dir, "OLD.pic", plan);
         Put(dir, "NEW.pic", Count(-32768, 3));
       },
       {"OLD", "NEW"},
       "",
       "",
       Heading("OLD", "NEW") + planRows + Found(2)},
      {"a header cut short",
       pair(std::string("\x02\x00\x00", 3)),
       {"OLD", "MISSING"},
       "",
       "",
       Heading("OLD", "MISSING") + Found(0),
       {"MISSING.pic"}},
      {"a continuation chain of exactly 32767 bytes",
       pair(LongText(32767)),
       {"OLD", "MISSING"},
       "",
       "",
       Heading("OLD", "MISSING") +
           Block(1, " 0  0  4  0  0  0  0  0 " + std::string(32760, 'x') + "ABCDEFG", kZeroRow) +
           Found(1),
       {"MISSING.pic"}},
      {"a continuation chain past 32767 bytes",
       pair(LongText(32768)),
       {"OLD", "NEW"},
       "\n",
       fixture::FatalReportText(14),
       std::nullopt},
      {"an all-blank continuation record",
       pair(blankContinuation.Bytes()),
       {"OLD", "NEW"},
       "\n",
       fixture::FatalReportText(5),
       std::nullopt},
      {"texts with NUL, 0x1A and bytes above 0x7F",
       pair(oddBytes.Bytes()),
       {"OLD", "MISSING"},
       "",
       "",
       Heading("OLD", "MISSING") +
           Block(1, " 0  0  4  0  0  0  0  0 " + std::string("A\0\xff\x1a", 4), kZeroRow) +
           Found(1),
       {"MISSING.pic"}},
      {"a name longer than the file system allows",
       nullptr,
       {"NODIR/OLD", "NEW"},
       "C\n" + std::string(300, 'X') + "\nA\n",
       fixture::NotFoundDialogueText("NODIR/OLD") + fixture::kNewNamePromptText +
           fixture::NotFoundDialogueText(std::string(255, 'X')),
       std::nullopt},
      {"a directory named OLD.pic",
       [](const fixture::TempDir& dir) { std::filesystem::create_directory(dir.File("OLD.pic")); },
       {"OLD", "NEW"},
       "A\n",
       fixture::NotFoundDialogueText("OLD"),
       std::nullopt},
      {"a directory named OLD.pic, another name given",
       [plan](const fixture::TempDir& dir) {
         // The operator's answer new.PIC leads the first load to NEW.pic, so both loads read the
         // same file and no row differs. The heading still names OLD, as the command text does.
         std::filesystem::create_directory(dir.File("OLD.pic"));
         Put(dir, "NEW.pic", plan);
       },
       {"OLD", "NEW"},
       "C\nnew.PIC\n",
       fixture::NotFoundDialogueText("OLD") + fixture::kNewNamePromptText,
       Heading("OLD", "NEW") + Found(0)},
      {"a FIFO named OLD.pic",
       [](const fixture::TempDir& dir) { ASSERT_EQ(mkfifo(dir.File("OLD.pic").c_str(), 0600), 0); },
       {"OLD", "NEW"},
       "A\n",
       fixture::NotFoundDialogueText("OLD"),
       std::nullopt},
      {"a symbolic link OLD.pic to /dev/zero",
       [](const fixture::TempDir& dir) {
         ASSERT_EQ(symlink("/dev/zero", dir.File("OLD.pic").c_str()), 0);
       },
       {"OLD", "NEW"},
       "A\n",
       fixture::NotFoundDialogueText("OLD"),
       std::nullopt},
      {"a symbolic link OLD.pic to itself",
       [](const fixture::TempDir& dir) {
         // Opening a link that leads to itself fails in the system, and the operator sees the same
         // dialogue as for a missing file.
         ASSERT_EQ(symlink("OLD.pic", dir.File("OLD.pic").c_str()), 0);
       },
       {"OLD", "NEW"},
       "A\n",
       fixture::NotFoundDialogueText("OLD"),
       std::nullopt},
      {"a FIFO as the second drawing after a good first one",
       [plan](const fixture::TempDir& dir) {
         // Lets the first load succeed, so that the dialogue must name NEW and the abort comes
         // between the first load and the report.
         Put(dir, "OLD.pic", plan);
         ASSERT_EQ(mkfifo(dir.File("NEW.pic").c_str(), 0600), 0);
       },
       {"OLD", "NEW"},
       "A\n",
       fixture::NotFoundDialogueText("NEW"),
       std::nullopt},
  };

  // Each refused character, and the refused shapes of a name, in the first name.
  struct Refused {
    const char* what;
    std::string name;
  };
  // The literals with \x01 and \x1f are split because B is a hexadecimal digit and would otherwise
  // be read as part of the escape. No name contains a blank or a comma, which would separate it
  // into two names, and the letters are upper case because the dialogue is expected to repeat the
  // name as given here.
  const std::vector<Refused> refused = {
      {"a control byte",
       "A\x01"
       "B"},
      {"the byte 0x1F",
       "A\x1f"
       "B"},
      {"a tab", "A\tB"},
      {"a quotation mark", "A\"B"},
      {"a plus sign", "A+B"},
      {"a colon", "A:B"},
      {"a semicolon", "A;B"},
      {"a less-than sign", "A<B"},
      {"an equals sign", "A=B"},
      {"a greater-than sign", "A>B"},
      {"an opening bracket", "A[B"},
      {"a closing bracket", "A]B"},
      {"a vertical bar", "A|B"},
      {"a second dot", "A.B"},
      {"a name ending in a separator", "A\\"},
      {"a directory part with two dots", "A.B.C/OLD"},
  };
  // Both drawings exist and are valid, so the name alone brings up the dialogue. RunCase also
  // checks that no file was created under a refused name or a part of it.
  for (const Refused& r : refused) {
    cases.push_back({std::string("a name with ") + r.what,
                     pair(plan),
                     {r.name, "NEW"},
                     "A\n",
                     fixture::NotFoundDialogueText(r.name),
                     std::nullopt});
  }
  return cases;
}

TEST(HostileInputTest, EveryRunEndsInOrder) {
  for (const Case& c : HostileCases()) RunCase(c);
}

// Files that only an unprivileged user is refused; the program runs as user nobody.
TEST(HostileInputTest, PictureFilesThatMayNotBeReadOrWritten) {
  // Here SETUP must not be null, as the loop calls it without a test. There is no list of created
  // files because this test does not compare the directory's entries.
  struct Unprivileged {
    const char* name;
    std::function<void(const fixture::TempDir&)> setup;
    std::vector<std::string> args;
    std::string input;
    std::string output;
    std::optional<std::string> newLines;
  };
  const std::string plan = Plan();
  const std::vector<Unprivileged> cases = {
      {"a picture file that cannot be read",
       [plan](const fixture::TempDir& dir) {
         Put(dir, "OLD.pic", plan);
         // The mode is changed after the write, since an ordinary user could not open the file for
         // writing afterwards.
         ASSERT_EQ(chmod(dir.File("OLD.pic").c_str(), 0), 0);
       },
       {"OLD", "NEW"},
       "A\n",
       fixture::NotFoundDialogueText("OLD"),
       std::nullopt},
      {"a picture file that may be read but not written",
       [plan](const fixture::TempDir& dir) {
         Put(dir, "OLD.pic", plan);
         // Read permission is enough for a load: the drawing is compared as usual and no dialogue
         // appears.
         ASSERT_EQ(chmod(dir.File("OLD.pic").c_str(), 0444), 0);
       },
       {"OLD", "NEW"},
       "",
       "",
       Heading("OLD", "NEW") + Found(0)},
      // Opened for reading only, a FIFO would wait for a writer.
      {"a FIFO that may only be read",
       [](const fixture::TempDir& dir) {
         ASSERT_EQ(mkfifo(dir.File("OLD.pic").c_str(), 0444), 0);
         // mkfifo applies the process's umask to its mode; chmod does not, and so makes the mode
         // exactly 0444.
         ASSERT_EQ(chmod(dir.File("OLD.pic").c_str(), 0444), 0);
       },
       {"OLD", "NEW"},
       "A\n",
       fixture::NotFoundDialogueText("OLD"),
       std::nullopt},
      {"a missing drawing in a directory that may not be written",
       [](const fixture::TempDir& dir) {
         std::filesystem::create_directory(dir.File("RO"));
         // The directory can be searched but not added to, so the empty drawing that a load makes
         // for a missing file cannot be created, and the dialogue comes instead.
         ASSERT_EQ(chmod(dir.File("RO").c_str(), 0555), 0);
       },
       {"RO/OLD", "NEW"},
       "A\n",
       fixture::NotFoundDialogueText("RO/OLD"),
       std::nullopt},
  };
  for (const Unprivileged& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TempDir dir;
    // The directory belongs to the user running the test. The other user needs these rights to
    // reach the files and to create new ones, and likewise write permission on ERROR.DOC below to
    // append to it.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    dir.Write("ERROR.DOC", kEarlierReport);
    ASSERT_EQ(chmod(dir.File("ERROR.DOC").c_str(), 0666), 0);
    dir.Write("NEW.pic", plan);
    c.setup(dir);
    fixture::ProgramResult result;
    std::string whyNot;
    if (!fixture::RunUnprivileged(fixture::DrawcmpPath(), c.args, dir.Path(), c.input, result,
                                  whyNot)) {
      // GTEST_SKIP returns from the test, so the first case that cannot be started also skips
      // those after it.
      GTEST_SKIP() << "cannot run drawcmp as an unprivileged user: " << whyNot;
    }
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(dir.Read("ERROR.DOC"), kEarlierReport + c.newLines.value_or(""));
  }
}

}  // namespace
