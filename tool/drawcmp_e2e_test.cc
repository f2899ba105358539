// End-to-end tests of drawcmp: the built program runs in a fresh directory on fixture
// drawings, and ERROR.DOC and the console output are checked byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "testing/pic_writer.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "testing/trap_texts.h"

namespace {

using fixture::PicWriter;

constexpr char kStars[] = "***************************************\r\n";

// The names are expected as the command text gives them, in upper case, whatever the files on disk
// are called: the arguments old and new give OLD and NEW even where old.pic is the file that was
// read.
std::string Heading(const std::string& first, const std::string& second) {
  // The parentheses build a std::string first. Without them kStars and the literal would be added
  // as two pointers, which does not compile.
  return kStars + ("Comparing " + first + " and " + second + "\r\n");
}

// The word stays plural for a count of one, as in "Found 1 errors". A run cut off at its eleventh
// difference writes no such line, so the expected reports of those cases leave this call out.
std::string Found(int count) {
  return "Found " + std::to_string(count) + " errors\r\n";
}

// A report block: the "Index=" line and the two row lines, given without their line ends.
std::string Block(int row, const std::string& first, const std::string& second) {
  return "Index= " + std::to_string(row) + "\r\n" + first + "\r\n" + second + "\r\n";
}

// A number item is a sign place (blank unless negative), the digits and a blank, hence two blanks
// between numbers and one at the end, even before an empty text. This is the line expected for the
// second drawing where the first one has an element and the second has none.
constexpr char kZeroRow[] = " 0  0  0  0  0  0  0  0 ";

// A drawing of the current format with one element of each kind the loader treats apart.
PicWriter Plan(const std::string& title = "PUMP|HOUSE|") {
  // The header counts elements, not records: these four elements take five records, because a
  // continuation belongs to the text before it. The final ~ announces the continuation, whose text
  // goes in front, and a bar becomes a blank, so PLAN~ followed by PUMP|HOUSE| loads as PUMP HOUSE
  // PLAN.
  PicWriter d;
  d.Header(4, '3')
      .Element(100, 100, 1, 500, 100, 1)
      .Text(120, 380, 4, 12, "PLAN~")
      .Continuation(title)
      .Text(300, 250, 100, 322, "V1")
      .Element(400, 300, 3, 40);
  return d;
}
// The rows of Plan() as they stand after loading. The array counts from 0, so row 2 of the report
// is kPlanRows[1]. Row 3 shows that the loader fills in a column: 322 is given once, in column 3,
// and appears again in column 5.
const std::string kPlanRows[] = {
    " 100  100  1  500  100  1  0  0 ",
    " 120  380  4  12  0  0  0  0 PUMP HOUSE PLAN",
    " 300  250  100  322  0  322  0  0 V1",
    " 400  300  3  40  0  0  0  0 ",
};

// COUNT plain elements of kind 7; element i is (i, 10 i) unless it is in SHIFTED, which has
// (i, 10 i + 1). Elements in EMPTY are records of zero bytes (kind 0 at the origin).
PicWriter Rows(int count, const std::vector<int>& shifted = {},
               const std::vector<int>& empty = {}) {
  // COUNT must stay at or below 3276, since 10 i + 1 has to fit in 16 bits; the tests go up to 14.
  PicWriter d;
  d.Header(static_cast<std::int16_t>(count), '3');
  for (int i = 1; i <= count; ++i) {
    bool isShifted = std::find(shifted.begin(), shifted.end(), i) != shifted.end();
    bool isEmpty = std::find(empty.begin(), empty.end(), i) != empty.end();
    // An element listed in both SHIFTED and EMPTY is written as zeros.
    if (isEmpty) {
      // Such a record loads as the same row that stands for an absent element, so it makes no
      // difference against a missing or shorter second drawing.
      d.Element(0, 0, 0);
    } else {
      d.Element(static_cast<std::int16_t>(i),
                static_cast<std::int16_t>(10 * i + (isShifted ? 1 : 0)), 7);
    }
  }
  return d;
}
std::string RowLine(int i, bool shifted = false) {
  return " " + std::to_string(i) + "  " + std::to_string(10 * i + (shifted ? 1 : 0)) +
         "  7  0  0  0  0  0 ";
}
// Fits only a case in which the second drawing is the shifted one, since the plain row comes first
// in the block.
std::string ShiftedBlock(int i) {
  return Block(i, RowLine(i), RowLine(i, true));
}

// The two blanks after the colon enclose an empty name: this is the dialogue for a drawing the
// command text does not name.
constexpr char kNotFoundDialogue[] =
    "File:  not found\n"
    "Enter \"A\" to abort or \"C\" to continue:\n";

// One run of the program and all that is checked after it. An absent report and an empty one are
// different expectations: std::nullopt demands that ERROR.DOC was not created, while a string
// demands the file with exactly those bytes, including what stood there before the run.
struct Case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes, before the run
  std::vector<std::string> args;
  std::string input;                  // standard input
  std::optional<std::string> report;  // ERROR.DOC after the run; none: it must not exist
  std::string output;                 // standard output and error
};

// Takes the first COUNT entries of ROWS, so COUNT must not exceed their number. A COUNT below it
// describes a report that stops before the last differing row.
std::string Many(int count, const std::vector<int>& rows) {
  std::string blocks;
  for (int i = 0; i < count; ++i) blocks += ShiftedBlock(rows[static_cast<std::size_t>(i)]);
  return blocks;
}

// Rows 4 and 12 are left out, so in a drawing of 14 rows the row number and the number of
// differences drift apart: the tenth difference is row 11 and the eleventh is row 13. A cut made
// by row number instead of by differences would show.
const std::vector<int> kTwelve = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14};

// Builds the drawings several cases share, then the table of cases. Where a report is cut off, the
// limit lies between two neighbouring cases: ten differences still end with the "Found" line, the
// eleventh is written as the last block and nothing follows it.
std::vector<Case> Cases() {
  PicWriter oldPlan = Plan();
  PicWriter oldVersion;
  // A drawing of the older format, whose coordinates the load converts: 400 becomes 54 and 200
  // becomes 120. In the element of kind 9 the second point moves as well, from (500, 300) to (154,
  // 220), while the numbers 1 to 5 of the kind 3 element stay as they are.
  oldVersion.Header(3, '0', 1)
      .Element(400, 200, 3, 1, 2, 3, 4, 5)
      .Text(400, 200, 100, 100, "AB|C")
      .Element(400, 200, 9, 500, 300);
  PicWriter currentVersion;
  // The same drawing written with the converted coordinates. Elements 1 and 3 must compare equal;
  // the text in row 2 still differs, because the older format keeps the bar in AB|C and gets 387
  // in column 5 where this one gets 388.
  currentVersion.Header(3, '3')
      .Element(54, 120, 3, 1, 2, 3, 4, 5)
      .Text(54, 120, 100, 388, "AB|C")
      .Element(54, 120, 9, 154, 220);
  PicWriter texts;
  // Paired row by row with otherTexts below. Case counts, so Abc and ABC differ; the bar in AB|
  // becomes a trailing blank, which also counts against AB; A|B loads as "A B" and is equal; X is
  // the same in both.
  texts.Header(4, '3')
      .Text(0, 0, 4, 0, "Abc")
      .Text(0, 0, 4, 0, "AB|")
      .Text(0, 0, 4, 0, "A|B")
      .Text(0, 0, 4, 0, "X");
  PicWriter otherTexts;
  otherTexts.Header(4, '3')
      .Text(0, 0, 4, 0, "ABC")
      .Text(0, 0, 4, 0, "AB")
      .Text(0, 0, 4, 0, "A B")
      .Text(0, 0, 4, 0, "X");
  PicWriter blankContinuation;
  // The text announces a continuation, but the record that follows holds blanks alone. The load
  // ends the program with the report for error 5 instead of taking it as an empty piece.
  blankContinuation.Header(1, '3').Text(0, 0, 4, 0, "AB~").Continuation("");
  PicWriter big;
  // One element more than the 500 a drawing may have, which ends the load with the report for
  // error 9.
  big.Header(501, '3');
  for (int i = 0; i < 501; ++i) big.Element(1, 1, 7);

  const std::string plan = oldPlan.Bytes();
  return {
      {"identical drawings",
       {{"OLD.pic", plan}, {"NEW.pic", plan}},
       {"OLD", "NEW"},
       "",
       Heading("OLD", "NEW") + Found(0),
       ""},
      {"different title and moved line",
       {{"OLD.pic", plan}, {"NEW.pic", Plan("PUMP|STATION|").Bytes()}},
       {"OLD", "NEW"},
       "",
       Heading("OLD", "NEW") +
           Block(2, kPlanRows[1], " 120  380  4  12  0  0  0  0 PUMP STATION PLAN") + Found(1),
       ""},
      {"missing first drawing",
       {{"NEW.pic", plan}},
       {"OLD", "NEW"},
       "",
       Heading("OLD", "NEW") + Found(0),
       ""},
      {"missing second drawing, every row with content, cut at eleven",
       {{"OLD.pic", Rows(14, {}, {3, 5}).Bytes()}},
       {"OLD", "NEW"},
       "",
       [] {
         std::string r = Heading("OLD", "NEW");
         // Rows 3 and 5 hold zeros and equal the missing rows, so twelve of the fourteen differ.
         // The eleventh of them is row 13; the report ends there, without row 14 and without a
         // "Found" line.
         for (int i : {1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13}) r += Block(i, RowLine(i), kZeroRow);
         return r;
       }(),
       ""},
      {"missing second drawing of the plan",
       {{"OLD.pic", plan}},
       {"OLD", "NEW"},
       "",
       Heading("OLD", "NEW") + Block(1, kPlanRows[0], kZeroRow) + Block(2, kPlanRows[1], kZeroRow) +
           Block(3, kPlanRows[2], kZeroRow) + Block(4, kPlanRows[3], kZeroRow) + Found(4),
       ""},
      {"second drawing one row short",
       {{"OLD.pic", Rows(3).Bytes()}, {"NEW.pic", Rows(2).Bytes()}},
       {"OLD", "NEW"},
       "",
       Heading("OLD", "NEW") + Block(3, RowLine(3), kZeroRow) + Found(1),
       ""},
      {"second drawing longer",
       {{"OLD.pic", Rows(3).Bytes()}, {"NEW.pic", Rows(5, {4, 5}).Bytes()}},
       {"OLD", "NEW"},
       "",
       Heading("OLD", "NEW") + Found(0),
       ""},
      {"first drawing empty",
       {{"OLD.pic", Rows(0).Bytes()}, {"NEW.pic", plan}},
       {"OLD", "NEW"},
       "",
       Heading("OLD", "NEW") + Found(0),
       ""},
      {"a difference at row 7",
       {{"OLD.pic", Rows(9).Bytes()}, {"NEW.pic", Rows(9, {7}).Bytes()}},
       {"OLD", "NEW"},
       "",
       Heading("OLD", "NEW") + ShiftedBlock(7) + Found(1),
       ""},
      {"exactly ten differing rows",
       {{"OLD.pic", Rows(14).Bytes()},
        {"NEW.pic", Rows(14, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11}).Bytes()}},
       {"OLD", "NEW"},
       "",
       Heading("OLD", "NEW") + Many(10, kTwelve) + Found(10),
       ""},
      {"eleven of twelve differing rows",
       {{"OLD.pic", Rows(14).Bytes()}, {"NEW.pic", Rows(14, kTwelve).Bytes()}},
       {"OLD", "NEW"},
       "",
       Heading("OLD", "NEW") + Many(11, kTwelve),
       ""},
      {"texts differing only in case or a trailing blank",
       {{"OLD.pic", texts.Bytes()}, {"NEW.pic", otherTexts.Bytes()}},
       {"OLD", "NEW"},
       "",
       Heading("OLD", "NEW") +
           Block(1, " 0  0  4  0  0  0  0  0 Abc", " 0  0  4  0  0  0  0  0 ABC") +
           Block(2, " 0  0  4  0  0  0  0  0 AB ", " 0  0  4  0  0  0  0  0 AB") + Found(2),
       ""},
      {"old version converted before the comparison",
       {{"OLD.pic", oldVersion.Bytes()}, {"NEW.pic", currentVersion.Bytes()}},
       {"OLD", "NEW"},
       "",
       Heading("OLD", "NEW") +
           Block(2, " 54  120  100  388  0  387  0  0 AB|C",
                 " 54  120  100  388  0  388  0  0 AB C") +
           Found(1),
       ""},
      {"commas and several blanks",
       {{"OLD.pic", plan}, {"NEW.pic", plan}},
       {"  old,,", " , ,new", "ignored"},
       "",
       Heading("OLD", "NEW") + Found(0),
       ""},
      {"names in one argument",
       {{"OLD.pic", plan}, {"NEW.pic", plan}},
       {"old , new"},
       "",
       Heading("OLD", "NEW") + Found(0),
       ""},
      {"lower-case file names",
       {{"old.pic", plan}, {"New.PIC", Rows(1).Bytes()}},
       {"old", "new"},
       "",
       Heading("OLD", "NEW") + Block(1, kPlanRows[0], RowLine(1)) +
           Block(2, kPlanRows[1], kZeroRow) + Block(3, kPlanRows[2], kZeroRow) +
           Block(4, kPlanRows[3], kZeroRow) + Found(4),
       ""},
      {"backslash as directory separator",
       {{"Dir/old.pic", plan}, {"NEW.pic", plan}},
       {"dir\\old", "new"},
       "",
       Heading("DIR\\OLD", "NEW") + Found(0),
       ""},
      {"one name, another name given in the dialogue",
       {{"OLD.pic", plan}, {"B.pic", plan}},
       {"old"},
       "C\nB\n",
       Heading("OLD", "") + Found(0),
       std::string(kNotFoundDialogue) + "Enter new filename with extension:\n"},
      {"one name, aborted in the dialogue",
       {{"OLD.pic", plan}},
       {"old"},
       "a\n",
       std::nullopt,
       kNotFoundDialogue},
      {"no name at all, aborted", {}, {}, "A\n", std::nullopt, kNotFoundDialogue},
      {"report appended after an earlier one",
       {{"OLD.pic", plan}, {"NEW.pic", plan}, {"ERROR.DOC", Heading("A", "B") + Found(0)}},
       {"OLD", "NEW"},
       "",
       Heading("A", "B") + Found(0) + Heading("OLD", "NEW") + Found(0),
       ""},
      {"report starting at the end-of-file mark",
       {{"OLD.pic", plan}, {"NEW.pic", plan}, {"ERROR.DOC", "EARLIER\r\n\x1a"}},
       {"OLD", "NEW"},
       "",
       "EARLIER\r\n" + Heading("OLD", "NEW") + Found(0),
       ""},
      {"end-of-file mark and what follows it replaced",
       {{"OLD.pic", plan}, {"NEW.pic", plan}, {"ERROR.DOC", "EARLIER\r\n\x1a\x1a junk"}},
       {"OLD", "NEW"},
       "",
       "EARLIER\r\n" + Heading("OLD", "NEW") + Found(0),
       ""},
      {"a mark before the last 128 bytes stays",
       {{"OLD.pic", plan}, {"NEW.pic", plan}, {"ERROR.DOC", "\x1a" + std::string(128, 'x')}},
       {"OLD", "NEW"},
       "",
       "\x1a" + std::string(128, 'x') + Heading("OLD", "NEW") + Found(0),
       ""},
      {"first drawing of 501 elements",
       {{"OLD.pic", big.Bytes()}, {"NEW.pic", plan}},
       {"OLD", "NEW"},
       "\n",
       std::nullopt,
       fixture::FatalReportText(9)},
      {"continuation record of sixteen blanks",
       {{"OLD.pic", plan}, {"NEW.pic", blankContinuation.Bytes()}},
       {"OLD", "NEW"},
       "\n",
       std::nullopt,
       fixture::FatalReportText(5)},
      {"second drawing of 501 elements, earlier report kept",
       {{"OLD.pic", plan}, {"NEW.pic", big.Bytes()}, {"ERROR.DOC", "EARLIER\r\n"}},
       {"OLD", "NEW"},
       "\n",
       "EARLIER\r\n",
       fixture::FatalReportText(9)},
  };
}

TEST(DrawcmpTest, GoldenReports) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    fixture::TempDir dir;
    for (const auto& [name, bytes] : c.files) {
      // Needed for a name such as Dir/old.pic. For a plain name the parent is the temporary
      // directory itself, and the call changes nothing.
      std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
      dir.Write(name, bytes);
    }
    fixture::ProgramResult result =
        fixture::RunProgram(fixture::DrawcmpPath(), c.args, dir.Path(), c.input);
    // The status is 0 for the aborted and the fatal cases too, so only the output and the report
    // tell how a run ended.
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, c.output);
    if (c.report) {
      // The ASSERT keeps the read below from running on an absent file; when it fails it leaves
      // the test, and the cases after this one are not run.
      ASSERT_TRUE(dir.Exists("ERROR.DOC"));
      EXPECT_EQ(dir.Read("ERROR.DOC"), *c.report);
    } else {
      EXPECT_FALSE(dir.Exists("ERROR.DOC"));
    }
  }
}

TEST(DrawcmpTest, MissingDrawingsAreCreatedEmptyAndFoundFilesLeftAlone) {
  fixture::TempDir dir;
  const std::string plan = Plan().Bytes();
  // Lower case on purpose: the program looks for NEW and must find this file instead of creating a
  // second one beside it.
  dir.Write("new.pic", plan);
  fixture::ProgramResult result =
      fixture::RunProgram(fixture::DrawcmpPath(), {"old", "new"}, dir.Path());
  EXPECT_EQ(result.exitStatus, 0);
  ASSERT_TRUE(dir.Exists("OLD.pic"));
  // The created file has no bytes at all, not even a header, and a load takes it as a drawing
  // without elements.
  EXPECT_EQ(dir.Read("OLD.pic"), "");
  EXPECT_EQ(dir.Read("new.pic"), plan);
  EXPECT_FALSE(dir.Exists("NEW.pic"));
}

TEST(DrawcmpTest, SecondRunAppendsItsOwnLines) {
  fixture::TempDir dir;
  dir.Write("OLD.pic", Rows(3).Bytes());
  dir.Write("NEW.pic", Rows(3, {2}).Bytes());
  // ERROR.DOC is not removed between the runs, so the second one meets the report of the first.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(fixture::RunProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, dir.Path()).exitStatus,
              0);
  }
  // The count starts again with each run: both parts end in "Found 1 errors", and the second does
  // not say 2.
  const std::string one = Heading("OLD", "NEW") + ShiftedBlock(2) + Found(1);
  EXPECT_EQ(dir.Read("ERROR.DOC"), one + one);
}

// A report that cannot be written ends the run with the default error report; the trap,
// armed by the loads, is not involved.
TEST(DrawcmpTest, ReportOnAFullDisk) {
  fixture::TempDir dir;
  dir.Write("OLD.pic", Plan().Bytes());
  dir.Write("NEW.pic", Plan().Bytes());
  // Writes to /dev/full fail with "no space left", so the report opens normally and fails only
  // when its bytes are written.
  ASSERT_EQ(symlink("/dev/full", dir.File("ERROR.DOC").c_str()), 0);
  fixture::ProgramResult result =
      fixture::RunProgram(fixture::DrawcmpPath(), {"OLD", "NEW"}, dir.Path());
  EXPECT_EQ(result.exitStatus, 0);
  // The address is matched by its form alone, four hexadecimal digits on each side of the colon.
  // regex_match must cover the whole output, so a trap prompt before or after this line would fail
  // the test.
  EXPECT_TRUE(std::regex_match(
      result.output,
      std::regex("\nDisk full in module DRAWCOMP at address [0-9A-F]{4}:[0-9A-F]{4}\n")))
      << result.output;
}

}  // namespace
