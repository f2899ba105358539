// The fault matrix of a library-entry load: every error number the trap knows, injected
// through the file layer's fault seam at the open, the header read, an element read and a
// continuation read of LoadLibraryEntry. The console must show the trap's prompt, its
// file-not-found dialogue or its fatal-error report; after the operator's answer a load
// that goes on must leave the tables exactly as an undisturbed load does, and a load that
// the trap ends must leave no file open.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "errtrap/trap.h"
#include "piclib/element_table.h"
#include "piclib/entry_loader.h"
#include "piclib/library_state.h"
#include "piclib/test_reset.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "testing/console_capture.h"
#include "testing/descriptors.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"
#include "testing/trap_texts.h"

namespace piclib {
namespace {

using platform::FaultOperation;

// Records of the entry file (see the fixture): 1 header, 2 element, 7 the continuation of
// the text element met by the marker scan, 9 an element of the second block.
const std::vector<fixture::FaultPoint> kFaultPoints = {
    {"open", FaultOperation::kOpen, 0},
    {"header read", FaultOperation::kRead, 1},
    {"element read", FaultOperation::kRead, 2},
    {"continuation read", FaultOperation::kRead, 7},
    {"element read in the second block", FaultOperation::kRead, 9},
};

constexpr char kEntryName[] = "LIB/ZERO";

// What a load leaves behind.
struct Outcome {
  std::int16_t rowCount = 0;
  IntegerMatrix table;
  TextColumn texts;
  EntryTable entries;
  bool operator==(const Outcome&) const = default;
};

class EntryFaultMatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.File("LIB"));
    // Block 1: element, block end, a passed-over line; the marker scan steps over a text
    // element and its continuation and finds the marker. Block 2: element, block end.
    fixture::PicWriter entry;
    entry.Header(8, '2')
        .Element(10, 20, 3, 30, 40, 50, 60, 70)
        .Text(1, 2, 4, 0, "R1o")
        .Text(0, 0, 4, 0, "p?")
        .Text(0, 0, 4, 0, "X")
        .Text(0, 0, 4, 0, "AB~")
        .Continuation("CD")
        .Text(0, 0, 4, 0, "%cont")
        .Element(11, 21, 5, 31, 41, 51, 61, 71)
        .Text(0, 0, 4, 0, "p?");
    entry.WriteTo(dir_.File("LIB/ZERO.pic"));
  }
  void TearDown() override { fixture::ResetLibraryState(); }

  // Loads the entry after row 5 of a table whose cells all hold sentinels, with FAULTS
  // injected and INPUT as the operator's answers. ENDED tells whether the trap ended the
  // program; CONSOLE gets what it showed.
  static void Load(const std::string& input, const std::vector<platform::Fault>& faults,
                   Outcome& outcome, bool& ended, std::string& console) {
    fixture::ResetLibraryState();
    NewElementTable(100, outcome.table, outcome.texts);
    for (std::size_t r = 0; r < outcome.table.size(); ++r) {
      outcome.table[r].fill(static_cast<std::int16_t>(1000 + r));
      outcome.texts[r] = "old" + std::to_string(r);
    }
    outcome.entries.assign(2, EntryRow{});
    for (EntryRow& row : outcome.entries) row.fill(-3);
    outcome.rowCount = 5;
    const EntryNames names = {"ONE", "ZERO"};
    const std::int16_t entryNumber = 1;
    const std::int16_t loadMode = 2;
    for (const platform::Fault& fault : faults) platform::InjectFault(fault);
    fixture::ConsoleCapture capture(input);
    ASSERT_TRUE(capture.Started());
    ended = false;
    try {
      LoadLibraryEntry(entryNumber, outcome.rowCount, outcome.table, outcome.texts, "LIB/",
                       outcome.entries, names, loadMode);
    } catch (const platform::ProgramEnd&) {
      ended = true;
    }
    console = capture.Output();
  }

  fixture::TempDir dir_;
  fixture::ScopedChdir chdir_{dir_.Path()};
};

TEST_F(EntryFaultMatrixTest, EveryTrappedErrorAtEveryFileOperationOfALoad) {
  Outcome undisturbed;
  bool ended = false;
  std::string console;
  Load("", {}, undisturbed, ended, console);
  ASSERT_FALSE(ended);
  ASSERT_EQ(console, "");
  // Two blocks after row 5: header 6, rows 7 to 9, reserved 10 and 11, spare 12; header 13,
  // rows 14 and 15, reserved 16 and 17, spare 18.
  ASSERT_EQ(undisturbed.rowCount, 18);
  ASSERT_EQ(undisturbed.entries[1], (EntryRow{8, 6, 1, -3, -3, -3, -3, 1}));
  ASSERT_EQ(undisturbed.texts[8], "R1");
  ASSERT_EQ(undisturbed.table[14][0], 11);
  const int descriptors = fixture::OpenDescriptorCount();

  for (const fixture::FaultPoint& point : kFaultPoints) {
    for (const fixture::TrapCase& trapCase : fixture::kTrapCases) {
      SCOPED_TRACE(std::string(point.name) + ", error " + std::to_string(trapCase.number));
      const fixture::TrapDialogue dialogue = fixture::TrapDialogueFor(trapCase, kEntryName);
      Outcome outcome;
      Load(dialogue.input, {point.FailingOnceWith(trapCase.number)}, outcome, ended, console);
      EXPECT_EQ(console, dialogue.output);
      EXPECT_EQ(ended, trapCase.reaction == fixture::TrapReaction::kFatalReport);
      if (!ended) {
        EXPECT_TRUE(outcome == undisturbed);
        EXPECT_EQ(errtrap::Trap().currentFileName, kEntryName);
        EXPECT_FALSE(errtrap::Trap().inTrap);
      }
      EXPECT_EQ(outcome.table.size(), undisturbed.table.size());
      EXPECT_EQ(outcome.texts.size(), undisturbed.texts.size());
      EXPECT_EQ(fixture::OpenDescriptorCount(), descriptors);
    }
  }
}

}  // namespace
}  // namespace piclib
