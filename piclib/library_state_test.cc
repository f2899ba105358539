// The shared picture-file operations: opening the current file name, reading by number and
// in sequence, and the read position around failed reads.
#include "piclib/library_state.h"

#include <gtest/gtest.h>

#include <string>

#include "errtrap/run_time_error.h"
#include "errtrap/trap.h"
#include "piclib/test_reset.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "testing/console_capture.h"
#include "testing/error_number.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"

namespace piclib {
namespace {

using namespace std::string_literals;

// Through a std::string: GCC 12 at -O3 warns falsely (-Wrestrict) on assigning a literal.
void SetCurrentFileName(const std::string& name) {
  errtrap::Trap().currentFileName = name;
}

// The library and the trap keep their state in globals, so it is reset before and after each test;
// otherwise a file left open or an armed trap would carry over into the next one.
class LibraryStateTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture::ResetLibraryState(); }
  void TearDown() override { fixture::ResetLibraryState(); }

  // Writes WRITER to NAME.pic and opens it as the current file.
  void Open(const fixture::PicWriter& writer, const std::string& name = "DRAW") {
    writer.WriteTo(dir_.File(name + ".pic"));
    // The name goes in without ".pic", which OpenCurrentPictureFile adds, and is found because the
    // working directory is the temporary one.
    SetCurrentFileName(name);
    OpenCurrentPictureFile();
  }

  std::string Record() const { return std::string(FullText(Library().record)); }

  fixture::TempDir dir_;
  // Must follow dir_, whose path it takes. Members are destroyed in reverse order, so the working
  // directory is left before the temporary directory goes.
  fixture::ScopedChdir chdir_{dir_.Path()};
};

TEST_F(LibraryStateTest, AMissingFileIsCreatedEmptyAndReadsAsZeros) {
  SetCurrentFileName("NEW");
  OpenCurrentPictureFile();
  EXPECT_TRUE(dir_.Exists("NEW.pic"));
  // Reading past the end is no error: the record comes back as zeros, the whole-record flag stays
  // off and the position still moves on.
  ReadPictureRecordNumber(1);
  EXPECT_EQ(Record(), std::string(16, '\0'));
  EXPECT_FALSE(Library().lastReadWhole);
  EXPECT_EQ(Library().nextRecord, 2);
  CloseCurrentPictureFile();
  EXPECT_EQ(dir_.Read("NEW.pic"), "") << "the library never writes to a picture file";
}

TEST_F(LibraryStateTest, ReadsByNumberThenInSequence) {
  fixture::PicWriter writer;
  // Three whole records and four bytes of a fourth, so the steps below meet whole, partial and
  // absent records in turn.
  writer.Header(3).Continuation("RECORD TWO").Continuation("RECORD THREE").Raw("FOUR");
  Open(writer);
  EXPECT_EQ(Library().nextRecord, 1);

  ReadPictureRecordNumber(1);
  EXPECT_EQ(Record(), writer.Bytes().substr(0, 16));
  EXPECT_TRUE(Library().lastReadWhole);

  struct Step {
    std::string record;
    bool whole;
    std::int32_t nextRecord;
  };
  // Record 4 holds 4 of its 16 bytes and is filled up with 12 zeros; record 5 lies past the end
  // and is all zeros. Only the flag tells such reads from whole ones.
  const Step steps[] = {
      {"RECORD TWO      ", true, 3},
      {"RECORD THREE    ", true, 4},
      {"FOUR" + std::string(12, '\0'), false, 5},
      {std::string(16, '\0'), false, 6},
  };
  for (const Step& step : steps) {
    ReadNextPictureRecord();
    EXPECT_EQ(Record(), step.record);
    EXPECT_EQ(Library().lastReadWhole, step.whole);
    EXPECT_EQ(Library().nextRecord, step.nextRecord);
  }

  ReadPictureRecordNumber(2);
  EXPECT_EQ(Record(), "RECORD TWO      ");
  EXPECT_EQ(Library().nextRecord, 3) << "a read by number sets the position after it";
}

TEST_F(LibraryStateTest, TheLoadersRecordSourceReadsAsTheSequentialReadDoes) {
  fixture::PicWriter writer;
  writer.Header(3).Continuation("RECORD TWO").Continuation("RECORD THREE").Raw("FOUR");
  Open(writer);
  ReadPictureRecordNumber(1);
  {
    // The first read fills the buffer; the next two come from it, the last two from past the
    // whole records.
    LibraryRecords records;
    const std::string expected[] = {"RECORD TWO      ", "RECORD THREE    ",
                                    "FOUR" + std::string(12, '\0'), std::string(16, '\0')};
    const bool whole[] = {true, true, false, false};
    for (std::size_t i = 0; i < 4; ++i) {
      records.ReadElement();
      EXPECT_EQ(std::string(FullText(records.Record())), expected[i]) << i;
      EXPECT_EQ(Library().lastReadWhole, whole[i]) << i;
    }
  }
  // Checked after the block, since the source's destructor brings the position up to date: records
  // 2 to 5 were read, which leaves 6.
  EXPECT_EQ(Library().nextRecord, 6);
  {
    // Records taken from the buffer count once the source goes.
    ReadPictureRecordNumber(1);
    LibraryRecords records;
    // This read goes through the retry helper and sets the position to 3. A record then taken from
    // the buffer changes Library().record at once, but the position only when the source settles,
    // here in its destructor.
    records.ReadElement();
    records.ReadContinuation();
  }
  EXPECT_EQ(Library().nextRecord, 4);
  EXPECT_EQ(Record(), "RECORD THREE    ");
}

TEST_F(LibraryStateTest, AFailedReadLeavesRecordAndPositionForTheRepeat) {
  fixture::PicWriter writer;
  writer.Header(2).Continuation("SECOND").Continuation("THIRD");
  Open(writer);
  ReadPictureRecordNumber(2);

  // The fault strikes the read of record 3 once, so the second attempt below succeeds.
  platform::InjectFault({platform::FaultOperation::kRead, 3, 0, errtrap::kDiskNotReady, 1});
  // The trap is not armed here, so the error comes straight out instead of leading to a prompt.
  EXPECT_TRUE(fixture::Raises(errtrap::kDiskNotReady, [] { ReadNextPictureRecord(); }))
      << "the injected read fault must reach the caller";
  EXPECT_EQ(Record(), "SECOND          ");
  // ReadRecord moves the position only after a successful read, so the next sequential read asks
  // for record 3 again.
  EXPECT_EQ(Library().nextRecord, 3);

  ReadNextPictureRecord();
  EXPECT_EQ(Record(), "THIRD           ");
  EXPECT_EQ(Library().nextRecord, 4);
}

TEST_F(LibraryStateTest, OpensTheCurrentFileNameWithItsExtensionAdded) {
  fixture::PicWriter first;
  first.Header(1, '1');
  fixture::PicWriter second;
  second.Header(2, '2');
  // Written directly rather than through Open, which would also make it the current file.
  first.WriteTo(dir_.File("FIRST.pic"));
  Open(second, "SECOND");
  ReadPictureRecordNumber(1);
  EXPECT_EQ(Record(), second.Bytes());

  // A second open replaces the first file and starts again at record 1.
  SetCurrentFileName("FIRST");
  // No close is needed first: opening closes the file still open, then sets the position back from
  // 2 to 1.
  OpenCurrentPictureFile();
  EXPECT_EQ(Library().nextRecord, 1);
  ReadNextPictureRecord();
  EXPECT_EQ(Record(), first.Bytes());
  CloseCurrentPictureFile();
}

TEST_F(LibraryStateTest, AFailedOpenReachesTheCallerWhenTheTrapIsNotArmed) {
  SetCurrentFileName("NODIR/DRAW");
  EXPECT_TRUE(fixture::Raises(errtrap::kPathNotFound, [] { OpenCurrentPictureFile(); }));
  // Opening creates a missing file, as the first test shows, but not a missing directory.
  EXPECT_FALSE(dir_.Exists("NODIR"));
}

TEST_F(LibraryStateTest, TheTrapRepeatsAFailedReadOfTheSameRecord) {
  fixture::PicWriter writer;
  writer.Header(2).Continuation("SECOND").Continuation("THIRD");
  Open(writer);
  ReadPictureRecordNumber(2);

  // One ENTER for each of the two failures injected below; the third attempt gets the record.
  fixture::ConsoleCapture console("\n\n");
  ASSERT_TRUE(console.Started());
  errtrap::ArmErrorTrap();
  platform::InjectFault({platform::FaultOperation::kRead, 3, 0, errtrap::kDiskNotReady, 2});
  // A single call covers all three attempts. The repeated step takes the position anew each time,
  // and failures leave it at 3, so no record is skipped.
  ReadNextPictureRecord();
  EXPECT_EQ(Record(), "THIRD           ");
  EXPECT_TRUE(Library().lastReadWhole);
  EXPECT_EQ(Library().nextRecord, 4);
  EXPECT_FALSE(errtrap::Trap().inTrap);
  EXPECT_EQ(console.Output(), "Disk not ready [push ENTER]\nDisk not ready [push ENTER]\n");
}

TEST_F(LibraryStateTest, TheTrapRepeatsAFailedOpenWithTheNameItWasGiven) {
  fixture::PicWriter writer;
  writer.Header(1, '1');
  writer.WriteTo(dir_.File("GOOD.pic"));

  // The answers to the two prompts: "C" to continue, then the new name, without ".pic" because the
  // repeated step adds it.
  fixture::ConsoleCapture console("C\nGOOD\n");
  ASSERT_TRUE(console.Started());
  errtrap::ArmErrorTrap();
  SetCurrentFileName("NODIR/DRAW");
  // The first attempt fails on the missing directory. The name is formed inside the repeated step,
  // so the second attempt opens GOOD.pic; formed outside, it would try NODIR/DRAW.pic again.
  OpenCurrentPictureFile();
  EXPECT_EQ(errtrap::Trap().currentFileName, "GOOD");
  EXPECT_FALSE(errtrap::Trap().inTrap);
  ReadPictureRecordNumber(1);
  EXPECT_EQ(Record(), writer.Bytes());
  EXPECT_EQ(console.Output(),
            "File: NODIR/DRAW not found\n"
            "Enter \"A\" to abort or \"C\" to continue:\n"
            "Enter new filename with extension:\n");
}

}  // namespace
}  // namespace piclib
