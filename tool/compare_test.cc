// Tests of the comparison run in the process: the row line, the command text taken from the
// command tail, and a report that cannot be written.
#include "tool/compare.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "errtrap/run_time_error.h"
#include "errtrap/trap.h"
#include "piclib/test_reset.h"
#include "platform/command_tail.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "testing/error_number.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"

namespace tool {
namespace {

class CompareTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture::ResetLibraryState(); }
  void TearDown() override {
    fixture::ResetLibraryState();
    const char* const argv[] = {"drawcmp"};
    platform::SetCommandTail(1, argv);
  }
  // Runs CompareDrawings with ARGS as the program's arguments; it must end the program.
  static void Run(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"drawcmp"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    platform::SetCommandTail(static_cast<int>(argv.size()), argv.data());
    EXPECT_THROW(CompareDrawings(), platform::ProgramEnd);
  }

  fixture::TempDir dir_;
  fixture::ScopedChdir chdir_{dir_.Path()};
};

TEST_F(CompareTest, RowLine) {
  struct Case {
    piclib::ElementRow cells;
    std::string text;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{10, -5, 0, 0, 3, 0, 0, 0, 0}, "ABC", " 10 -5  0  0  3  0  0  0 ABC\r\n"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0}, "", " 0  0  0  0  0  0  0  0 \r\n"},
      {{-32768, 32767, 1, -1, 100, -100, 9999, -9999, 0},
       "A",
       "-32768  32767  1 -1  100 -100  9999 -9999 A\r\n"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 1234}, "X", " 1  2  3  4  5  6  7  8 X\r\n"},  // no column 8
      {{0, 0, 4, 0, 0, 0, 0, 0, 0},
       std::string("a\0b\r\xff  ", 7),
       std::string(" 0  0  4  0  0  0  0  0 a\0b\r\xff  \r\n", 33)},
      {{0, 0, 4, 0, 0, 0, 0, 0, 0},
       std::string(300, 'L'),
       " 0  0  4  0  0  0  0  0 " + std::string(300, 'L') + "\r\n"},  // never wrapped
  };
  piclib::IntegerMatrix table;
  piclib::TextColumn texts;
  piclib::NewElementTable(static_cast<std::int16_t>(cases.size()), table, texts);
  std::string expected;
  platform::OpenReportFile("ROWS.DOC");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto row = static_cast<std::int16_t>(i + 1);
    table[row] = cases[i].cells;
    texts[row] = cases[i].text;
    WriteRowReport(texts, table, row);
    expected += cases[i].line;
  }
  platform::CloseReportFile();
  EXPECT_EQ(dir_.Read("ROWS.DOC"), expected);
}

TEST_F(CompareTest, RowOutsideTheTableIsRefused) {
  piclib::IntegerMatrix table;
  piclib::TextColumn texts;
  piclib::NewElementTable(5, table, texts);
  platform::OpenReportFile("ROWS.DOC");
  for (std::int16_t row : {std::int16_t{-1}, std::int16_t{6}, std::int16_t{32767}}) {
    EXPECT_TRUE(
        fixture::Raises(errtrap::kSubscriptOutOfRange, [&] { WriteRowReport(texts, table, row); }))
        << "row " << row;
  }
  platform::CloseReportFile();
  EXPECT_EQ(dir_.Read("ROWS.DOC"), "");
}

// The heading names the drawings as the command text gives them; A.pic, B.pic and the
// others do not exist, so every load is created empty and finds nothing to compare.
TEST_F(CompareTest, CommandText) {
  struct Case {
    std::vector<std::string> args;
    std::string names;  // what follows "Comparing "
  };
  const std::vector<Case> cases = {
      {{"a", "b"}, "A and B"},
      {{"  a", "b"}, "A and B"},
      {{"a,b"}, "A and B"},
      {{"a", ",", "b"}, "A and B"},
      {{"a", "b   "}, "A and B"},
      {{"Part1", "part2"}, "PART1 and PART2"},
      {{"a b\rc d"}, "A and B"},                // the tail ends at a carriage return
      {{"\xe9t\xe9", "z"}, "\xe9T\xe9 and Z"},  // only a to z change
      {{"a", "b", "c"}, "A and B"},
      {{"sub/a", "b"}, "SUB/A and B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    fixture::ResetLibraryState();
    dir_.Write("ERROR.DOC", "");
    std::error_code ignored;
    std::filesystem::create_directory(dir_.File("SUB"), ignored);
    Run(c.args);
    EXPECT_EQ(dir_.Read("ERROR.DOC"), "***************************************\r\nComparing " +
                                          c.names + "\r\nFound 0 errors\r\n");
  }
}

TEST_F(CompareTest, ReportThatCannotBeWrittenKeepsTheEarlierContent) {
  const std::string earlier = "***\r\nFound 0 errors\r\n\x1a";
  fixture::PicWriter drawing;
  drawing.Header(1, '3').Element(1, 2, 7);
  drawing.WriteTo(dir_.File("OLD.pic"));
  dir_.Write("ERROR.DOC", earlier);
  platform::InjectFault({platform::FaultOperation::kWrite, 0, ENOSPC, 0, 1});
  platform::SetCommandTail(3, std::vector<const char*>{"drawcmp", "OLD", "NEW"}.data());
  try {
    CompareDrawings();
    ADD_FAILURE() << "the run ended normally";
  } catch (const errtrap::RunTimeError& error) {
    // The loads armed the trap, but the report is the tool's own: the error is not trapped.
    EXPECT_EQ(error.number, errtrap::kDiskFull);
    EXPECT_EQ(error.part, errtrap::ProgramPart::kTool);
  }
  platform::CloseAllFiles();
  EXPECT_EQ(dir_.Read("ERROR.DOC"), earlier);
}

}  // namespace
}  // namespace tool
