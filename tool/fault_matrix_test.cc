// The fault matrix of a comparison run, in the process: every error number the trap knows,
// injected through the file layer's fault seam at the open, the header read, an element read
// and a continuation read of a drawing load. The console must show the trap's prompt, its
// file-not-found dialogue or its fatal-error report; after the operator's answer the run's
// ERROR.DOC must be byte for byte that of an undisturbed run (or, where the trap ends the
// program, the earlier content untouched), and no file may be left open.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "errtrap/program.h"
#include "errtrap/trap.h"
#include "piclib/test_reset.h"
#include "platform/command_tail.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "testing/console_capture.h"
#include "testing/descriptors.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"
#include "testing/trap_texts.h"
#include "tool/compare.h"

namespace tool {
namespace {

using platform::FaultOperation;

// Records of the first drawing: 1 header, 2 element, 3 text element continued by 4, 5 element.
// Only the first drawing's load meets these faults: each fails once, and the first drawing
// is loaded first.
const std::vector<fixture::FaultPoint> kFaultPoints = {
    {"open", FaultOperation::kOpen, 0},
    {"header read", FaultOperation::kRead, 1},
    {"element read", FaultOperation::kRead, 2},
    {"continuation read", FaultOperation::kRead, 4},
    {"element read after a continuation", FaultOperation::kRead, 5},
};

const std::string kEarlierReport = "EARLIER RUN\r\n\x1a";

class FaultMatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::PicWriter first;
    first.Header(3, '3')
        .Element(10, 20, 1, 30, 40, 5, 6, 7)
        .Text(50, 60, 4, 0, "AB~")
        .Continuation("CD|E")
        .Element(70, 80, 3, 1, 2, 3, 4, 5);
    first.WriteTo(dir_.File("OLD.pic"));
    // Every row differs, so that each record the first load reads shows in the report.
    fixture::PicWriter second;
    second.Header(3, '3')
        .Element(11, 20, 1, 30, 40, 5, 6, 7)
        .Text(50, 60, 4, 0, "AB")
        .Element(70, 80, 3, 1, 2, 3, 4, 6);
    second.WriteTo(dir_.File("NEW.pic"));
  }
  void TearDown() override {
    fixture::ResetLibraryState();
    const char* const argv[] = {"drawcmp"};
    platform::SetCommandTail(1, argv);
  }
  // Runs the comparison with the earlier report in place and FAULTS injected; returns the
  // console output.
  std::string Run(const std::string& input, const std::vector<platform::Fault>& faults = {}) {
    fixture::ResetLibraryState();
    for (const platform::Fault& fault : faults) platform::InjectFault(fault);
    dir_.Write("ERROR.DOC", kEarlierReport);
    const char* const argv[] = {"drawcmp", "OLD", "NEW"};
    platform::SetCommandTail(3, argv);
    fixture::ConsoleCapture console(input);
    EXPECT_TRUE(console.Started());
    EXPECT_EQ(errtrap::RunProgram(CompareDrawings), 0);
    return console.Output();
  }

  fixture::TempDir dir_;
  fixture::ScopedChdir chdir_{dir_.Path()};
};

TEST_F(FaultMatrixTest, EveryTrappedErrorAtEveryFileOperationOfALoad) {
  ASSERT_EQ(Run(""), "");
  const std::string undisturbed = dir_.Read("ERROR.DOC");
  ASSERT_EQ(undisturbed,
            "EARLIER RUN\r\n"
            "***************************************\r\n"
            "Comparing OLD and NEW\r\n"
            "Index= 1\r\n"
            " 10  20  1  30  40  5  6  7 \r\n"
            " 11  20  1  30  40  5  6  7 \r\n"
            "Index= 2\r\n"
            " 50  60  4  0  0  0  0  0 CD EAB\r\n"
            " 50  60  4  0  0  0  0  0 AB\r\n"
            "Index= 3\r\n"
            " 70  80  3  1  2  3  4  5 \r\n"
            " 70  80  3  1  2  3  4  6 \r\n"
            "Found 3 errors\r\n");
  const int descriptors = fixture::OpenDescriptorCount();

  for (const fixture::FaultPoint& point : kFaultPoints) {
    for (const fixture::TrapCase& trapCase : fixture::kTrapCases) {
      SCOPED_TRACE(std::string(point.name) + ", error " + std::to_string(trapCase.number));
      const fixture::TrapDialogue dialogue = fixture::TrapDialogueFor(trapCase, "OLD");
      EXPECT_EQ(Run(dialogue.input, {point.FailingOnceWith(trapCase.number)}), dialogue.output);
      if (trapCase.reaction == fixture::TrapReaction::kFatalReport) {
        // The trap ended the program during a load: the report was never opened.
        EXPECT_EQ(dir_.Read("ERROR.DOC"), kEarlierReport);
      } else {
        EXPECT_EQ(dir_.Read("ERROR.DOC"), undisturbed);
        EXPECT_EQ(errtrap::Trap().currentFileName, "NEW");
      }
      EXPECT_EQ(fixture::OpenDescriptorCount(), descriptors);
    }
  }
}

// The operator's abort in the dialogue ends the run with the report as it was; a pause
// prompt comes again as often as the repeated operation fails.
TEST_F(FaultMatrixTest, AbortAndRepeatedFailures) {
  struct Case {
    const char* name;
    platform::Fault fault;
    std::string input;
    std::string output;
    bool reportWritten;
  };
  const std::vector<Case> cases = {
      {"abort at an open",
       {FaultOperation::kOpen, 0, 0, 76, 1},
       " a \n",
       "File: OLD not found\nEnter \"A\" to abort or \"C\" to continue:\n",
       false},
      {"abort at a continuation read",
       {FaultOperation::kRead, 4, 0, 75, 1},
       "\"A\"\n",
       "File: OLD not found\nEnter \"A\" to abort or \"C\" to continue:\n",
       false},
      {"a read failing three times",
       {FaultOperation::kRead, 4, 0, 71, 3},
       "\n\n\n",
       "Disk not ready [push ENTER]\nDisk not ready [push ENTER]\nDisk not ready [push ENTER]\n",
       true},
      {"an open failing twice, through the errno table",
       {FaultOperation::kOpen, 0, EIO, 0, 2},
       "C\nOLD\nC\nold.pic\n",
       "File: OLD not found\nEnter \"A\" to abort or \"C\" to continue:\n"
       "Enter new filename with extension:\n"
       "File: OLD not found\nEnter \"A\" to abort or \"C\" to continue:\n"
       "Enter new filename with extension:\n",
       true},
  };
  ASSERT_EQ(Run(""), "");
  const std::string undisturbed = dir_.Read("ERROR.DOC");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.input, {c.fault}), c.output);
    EXPECT_EQ(dir_.Read("ERROR.DOC"), c.reportWritten ? undisturbed : kEarlierReport);
  }
}

}  // namespace
}  // namespace tool
