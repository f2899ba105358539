// The error trap on real picture files: the pause prompts and the repeat of the failed open
// or read (driven by the file layer's fault seam), the file-not-found dialogue with its
// answers and new names, and the fatal-error report.
#include "errtrap/trap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <string>

#include "errtrap/run_time_error.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "testing/console_capture.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"
#include "testing/trap_reset.h"
#include "testing/trap_texts.h"

namespace errtrap {
namespace {

// Written to disk as part7.pic and also the source of the expected records. The tests read records
// 1 and 2, so it must hold at least 32 bytes.
const std::string kPart7Bytes = fixture::PicWriter().Header(1).Element(10, 20, 1, 30, 40).Bytes();
// The content of part8.pic, the file the new names lead to. One test reads record 3, so at least
// 48 bytes are needed.
const std::string kPart8Bytes =
    fixture::PicWriter().Header(2).Element(-1, -2, 2).Element(100, 200, 5, 300, 400).Bytes();

// The dialogue's two lines, and the prompt for a new name.
constexpr auto& Dialogue = fixture::NotFoundDialogueText;
const std::string& kNewNamePrompt = fixture::kNewNamePromptText;

// NUMBERITEM is put in as it stands and must bring its own blanks, as AppendNumberItem makes them:
// " 5 " or "-1 ". The last newline appears only once a line has been read at the closing prompt.
std::string FatalReport(const std::string& numberItem) {
  return "****** Sorry, a fatal error has occurred ******\n"
         "\n"
         "Please record the following error number, and call the technical\n"
         "support number listed in the manual:" +
         numberItem +
         "\n"
         "\n"
         "Push ENTER to return to DOS\n";
}

// Records count from 1 and are 16 bytes long, so record 2 is bytes 16 to 31. A number of 0 would
// turn into a huge offset, which substr refuses with an exception.
std::string RecordOf(const std::string& fileBytes, std::int32_t number) {
  return fileBytes.substr(static_cast<std::size_t>(number - 1) * 16, 16);
}

std::string AsString(const platform::RecordBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Trap() is one object for the whole process, so it is reset on both sides of each test. An
// in-trap flag left over from a test that ended the program would keep the trap from taking errors
// in the next one.
class TrapTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture::ResetTrapState(); }
  void TearDown() override { fixture::ResetTrapState(); }

  // Opens the current file name followed by ".pic" as the loaders do: through the retry
  // helper, the name formed anew on every attempt.
  void OpenCurrent() {
    // The name must be read inside the operation: the dialogue changes currentFileName between two
    // attempts, and a name formed once outside would have the missing file opened again and again.
    RunFileOperation([&] { platform::OpenPictureFile(Trap().currentFileName + ".pic", file_); });
  }
  // Reads record NUMBER through the retry helper and returns its bytes. The buffer and the flag
  // live outside the operation, so they hold what the last, successful attempt stored. The check
  // is an EXPECT because ASSERT cannot be used in a function that returns a value.
  std::string ReadRecord(std::int32_t number) {
    platform::RecordBytes bytes{};
    bool whole = false;
    RunFileOperation([&] { platform::ReadPictureRecord(file_, number, bytes, whole); });
    EXPECT_TRUE(whole);
    return AsString(bytes);
  }

  fixture::TempDir dir_;
  platform::PictureFile file_;
};

// One direct call of ErrorTrap: the operator's input, the full console output, and whether the
// call leaves by ending the program instead of returning for a repeat.
struct AnswerCase {
  std::int16_t number;
  std::string input;
  std::string output;
  bool ends;
};

TEST_F(TrapTest, EveryNumberGetsItsPromptDialogueOrFatalReport) {
  // The error numbers are written as plain numbers, not as the named constants, so the table also
  // pins which number each constant stands for. The four file-name errors share the dialogue and
  // are answered with "A" here; numbers without a branch of their own, even 0 and -1, must reach
  // the fatal report.
  const AnswerCase cases[] = {
      {61, "\n", "Disk full [push ENTER]\n", false},
      {72, "\n", "Disk media error [push ENTER]\n", false},
      {71, "\n", "Disk not ready [push ENTER]\n", false},
      {70, "\n", "Disk is write protected [push ENTER]\n", false},
      {57, "\n", "Device I/O error [push ENTER]\n", false},
      {53, "A\n", Dialogue("PART7"), true},
      {75, "A\n", Dialogue("PART7"), true},
      {76, "A\n", Dialogue("PART7"), true},
      {64, "A\n", Dialogue("PART7"), true},
      {5, "\n", FatalReport(" 5 "), true},
      {6, "\n", FatalReport(" 6 "), true},
      {7, "\n", FatalReport(" 7 "), true},
      {9, "\n", FatalReport(" 9 "), true},
      {14, "\n", FatalReport(" 14 "), true},
      {25, "\n", FatalReport(" 25 "), true},
      {62, "\n", FatalReport(" 62 "), true},
      {67, "\n", FatalReport(" 67 "), true},
      {68, "\n", FatalReport(" 68 "), true},
      {0, "\n", FatalReport(" 0 "), true},
      {1, "\n", FatalReport(" 1 "), true},
      {99, "\n", FatalReport(" 99 "), true},
      {255, "\n", FatalReport(" 255 "), true},
      {-1, "\n", FatalReport("-1 "), true},
  };
  for (const AnswerCase& c : cases) {
    fixture::ResetTrapState();
    Trap().armed = true;
    Trap().currentFileName = "PART7";
    fixture::ConsoleCapture console(c.input);
    bool ended = false;
    // The end of the program arrives here as a ProgramEnd exception, which lets one test go
    // through many endings.
    try {
      ErrorTrap(c.number);
    } catch (platform::ProgramEnd&) {
      ended = true;
    }
    EXPECT_EQ(ended, c.ends) << "error " << c.number;
    EXPECT_EQ(console.Output(), c.output) << "error " << c.number;
    // A repeat leaves the trap; an end leaves the number for the report.
    EXPECT_EQ(Trap().inTrap, c.ends) << "error " << c.number;
    // ErrorTrap clears the flag and the number in its last two statements, which the exception
    // skips. That is why both are still set after an end.
    EXPECT_EQ(Trap().errorNumber, c.ends ? c.number : 0) << "error " << c.number;
    EXPECT_TRUE(Trap().armed);
  }
}

// One injected fault with the operator's replies and the console output expected for the whole
// open-and-read sequence.
struct PauseCase {
  const char* name;
  platform::Fault fault;
  std::string input;
  std::string output;
};

TEST_F(TrapTest, PausePromptRepeatsTheFailedOperationUntilItSucceeds) {
  using platform::FaultOperation;
  // In these cases a fault names the operation, the record (0 for whichever comes first), either
  // an errno code or a run-time error number with the other left 0, and how many times it strikes.
  // The prompt appears once per strike, so the input needs as many lines; a refused reply costs
  // one more line and one more prompt.
  const PauseCase cases[] = {
      {"open, disk full",
       {FaultOperation::kOpen, 0, 0, kDiskFull, 1},
       "\n",
       "Disk full [push ENTER]\n"},
      {"open, disk media error twice",
       {FaultOperation::kOpen, 0, 0, kDiskMediaError, 2},
       "\n\n",
       "Disk media error [push ENTER]\nDisk media error [push ENTER]\n"},
      {"open, read-only file system",
       {FaultOperation::kOpen, 0, EROFS, 0, 1},
       "\n",
       "Disk is write protected [push ENTER]\n"},
      {"read, disk not ready three times",
       {FaultOperation::kRead, 2, 0, kDiskNotReady, 3},
       "\n\n\n",
       "Disk not ready [push ENTER]\nDisk not ready [push ENTER]\nDisk not ready [push ENTER]\n"},
      {"read, write protected",
       {FaultOperation::kRead, 2, 0, kPermissionDenied, 1},
       "\n",
       "Disk is write protected [push ENTER]\n"},
      {"read, input/output error",
       {FaultOperation::kRead, 2, EIO, 0, 2},
       "\n\n",
       "Device I/O error [push ENTER]\nDevice I/O error [push ENTER]\n"},
      {"read of any record, disk media error",
       {FaultOperation::kRead, 0, 0, kDiskMediaError, 1},
       "\n",
       "Disk media error [push ENTER]\n"},
      {"reply with a comma is refused and the prompt shown again",
       {FaultOperation::kRead, 2, 0, kDiskNotReady, 1},
       "A,B\nok\n",
       "Disk not ready [push ENTER]\n\nRedo from start\nDisk not ready [push ENTER]\n"},
  };
  for (const PauseCase& c : cases) {
    fixture::ResetTrapState();
    // The file object is shared by the cases, so it is emptied to keep one case from reading
    // through the file opened by the one before.
    file_ = {};
    dir_.Write("part7.pic", kPart7Bytes);
    fixture::ConsoleCapture console(c.input);
    ArmErrorTrap();
    Trap().currentFileName = dir_.File("part7");
    platform::InjectFault(c.fault);
    OpenCurrent();
    // Record 2 is read first because the read faults name it. Reading record 1 afterwards shows
    // that the repeat left the file usable, and since the output is compared only after both
    // reads, a prompt too many would be noticed.
    EXPECT_EQ(ReadRecord(2), RecordOf(kPart7Bytes, 2)) << c.name;
    EXPECT_EQ(ReadRecord(1), RecordOf(kPart7Bytes, 1)) << c.name;
    EXPECT_EQ(console.Output(), c.output) << c.name;
    EXPECT_FALSE(Trap().inTrap) << c.name;
    EXPECT_EQ(Trap().errorNumber, 0) << c.name;
    EXPECT_EQ(Trap().currentFileName, dir_.File("part7")) << c.name;
  }
}

// TrapTakesErrors needs the trap armed and not already entered; each case breaks one of the two
// conditions. RunFileOperation must then rethrow the error unchanged, without a word on the
// console and without a second attempt.
TEST_F(TrapTest, ErrorsPassWhenTheTrapDoesNotTakeThem) {
  struct PassCase {
    const char* name;
    bool armed;
    bool inTrap;
  };
  const PassCase cases[] = {
      {"not armed", false, false},
      {"already in the trap", true, true},
  };
  for (const PassCase& c : cases) {
    fixture::ResetTrapState();
    Trap().armed = c.armed;
    Trap().inTrap = c.inTrap;
    Trap().currentFileName = dir_.File("part7");
    fixture::ConsoleCapture console("\n");
    platform::InjectFault({platform::FaultOperation::kOpen, 0, 0, kDiskNotReady, 1});
    try {
      OpenCurrent();
      ADD_FAILURE() << c.name << ": no error passed";
    } catch (RunTimeError& error) {
      EXPECT_EQ(error.number, kDiskNotReady) << c.name;
    }
    EXPECT_EQ(console.Output(), "") << c.name;
  }
}

// The common start of the dialogue tests: a current name in a directory that does not exist, and a
// valid part8.pic that the operator can name instead. The temporary directory is the working
// directory, so that bare names such as "part8" are found in it.
class DialogueTest : public TrapTest {
 protected:
  void SetUp() override {
    // Must come first, because it resets the trap state that the following lines set up.
    TrapTest::SetUp();
    dir_.Write("part8.pic", kPart8Bytes);
    ArmErrorTrap();
    // No directory X: the open is error 76.
    Trap().currentFileName = "X\\PART7";
  }
  // dir_ belongs to the base class, so it exists before this member is built from its path and
  // outlives it on destruction.
  fixture::ScopedChdir inDir_{dir_.Path()};
};

TEST_F(DialogueTest, AnswerAEndsTheProgram) {
  // The dialogue itself only upper-cases the answer and compares it with "A". Dropping the blanks,
  // tabs, quotes and carriage return around it is the line input's part, and this list checks the
  // two together.
  const char* answers[] = {"a", "A", " A ", "\"A\"", "\"a\"", "\tA", "A\r"};
  for (const char* answer : answers) {
    // Needed in each round: the previous end left the in-trap flag set, and with it the open error
    // would pass as a RunTimeError instead of reaching the dialogue.
    fixture::ResetTrapState();
    ArmErrorTrap();
    Trap().currentFileName = "X\\PART7";
    fixture::ConsoleCapture console(std::string(answer) + "\n");
    EXPECT_THROW(OpenCurrent(), platform::ProgramEnd) << answer;
    EXPECT_EQ(console.Output(), Dialogue("X\\PART7")) << answer;
    EXPECT_EQ(Trap().answer, "A") << answer;
    EXPECT_EQ(Trap().currentFileName, "X\\PART7") << answer;
    // A failed open must not create the missing directory.
    EXPECT_FALSE(dir_.Exists("X")) << answer;
  }
}

TEST_F(DialogueTest, EveryOtherAnswerAsksForANewName) {
  struct ContinueCase {
    std::string answer;
    std::string upperCased;
  };
  // Only the exact answer "A" ends the program. Quotes keep the blank in "A ", which therefore
  // goes on, as does an empty answer. The byte 0xE4 stays as it is because only ASCII letters are
  // upper-cased.
  const ContinueCase cases[] = {
      {"C", "C"},         {"c", "C"},       {"", ""},         {"AB", "AB"},
      {"abort", "ABORT"}, {"\"A \"", "A "}, {"\xE4", "\xE4"},
  };
  for (const ContinueCase& c : cases) {
    fixture::ResetTrapState();
    ArmErrorTrap();
    Trap().currentFileName = "X\\PART7";
    file_ = {};
    fixture::ConsoleCapture console(c.answer + "\npart8\n");
    OpenCurrent();
    EXPECT_EQ(console.Output(), Dialogue("X\\PART7") + kNewNamePrompt) << c.answer;
    EXPECT_EQ(Trap().answer, c.upperCased) << c.answer;
    EXPECT_EQ(Trap().currentFileName, "part8") << c.answer;
    EXPECT_FALSE(Trap().inTrap) << c.answer;
    EXPECT_EQ(Trap().errorNumber, 0) << c.answer;
    // Reading from file_ proves that the repeated open used the new name and not just that the
    // name was stored.
    EXPECT_EQ(ReadRecord(3), RecordOf(kPart8Bytes, 3)) << c.answer;
  }
}

// ConsoleLineInput repeats only the prompt passed to it. The dialogue prints its text beforehand
// and passes an empty prompt, so after "Redo from start" just the newline of the second reply
// follows. The pause prompts are passed as arguments and do appear again.
TEST_F(DialogueTest, RefusedAnswerIsReadAgainWithoutTheAbortOrContinueText) {
  fixture::ConsoleCapture console("A,C\nC\npart8\n");
  OpenCurrent();
  EXPECT_EQ(console.Output(),
            "File: X\\PART7 not found\nEnter \"A\" to abort or \"C\" to continue:\n"
            "\nRedo from start\n"
            "\n" +
                kNewNamePrompt);
  EXPECT_EQ(Trap().answer, "C");
}

// The input holds two lines per dialogue, the answer and then the new name, so a name that is
// refused needs another pair.
struct NewNameCase {
  const char* name;
  std::string input;
  std::string output;
  std::string currentFileName;
};

TEST_F(DialogueTest, NewNameBecomesTheCurrentFileNameAndIsOpened) {
  // The dialogue cuts a trailing ".pic" in any letter case, since the open adds it again:
  // "part8.PIC" is stored as "part8". Another extension stays, so "part8.dat" is tried as
  // "part8.dat.pic" and the next dialogue shows "part8.dat". A bare ".pic" is cut to nothing and
  // ends like an empty name.
  const NewNameCase cases[] = {
      {"plain name", "C\npart8\n", Dialogue("X\\PART7") + kNewNamePrompt, "part8"},
      {"name with .PIC", "C\npart8.PIC\n", Dialogue("X\\PART7") + kNewNamePrompt, "part8"},
      {"name with .pic", "C\npart8.pic\n", Dialogue("X\\PART7") + kNewNamePrompt, "part8"},
      {"other letter case", "C\nPART8.Pic\n", Dialogue("X\\PART7") + kNewNamePrompt, "PART8"},
      {"quoted", "C\n\"part8.pic\"\n", Dialogue("X\\PART7") + kNewNamePrompt, "part8"},
      {"empty name: the bare .pic is refused and asked again", "C\n\nC\npart8\n",
       Dialogue("X\\PART7") + kNewNamePrompt + Dialogue("") + kNewNamePrompt, "part8"},
      {".pic alone leaves the empty name", "C\n.pic\nC\npart8\n",
       Dialogue("X\\PART7") + kNewNamePrompt + Dialogue("") + kNewNamePrompt, "part8"},
      {"another extension has two dots and is asked again", "C\npart8.dat\nC\npart8\n",
       Dialogue("X\\PART7") + kNewNamePrompt + Dialogue("part8.dat") + kNewNamePrompt, "part8"},
      {"still a missing directory", "C\nY\\part8\nC\npart8\n",
       Dialogue("X\\PART7") + kNewNamePrompt + Dialogue("Y\\part8") + kNewNamePrompt, "part8"},
  };
  for (const NewNameCase& c : cases) {
    fixture::ResetTrapState();
    ArmErrorTrap();
    Trap().currentFileName = "X\\PART7";
    file_ = {};
    fixture::ConsoleCapture console(c.input);
    OpenCurrent();
    EXPECT_EQ(console.Output(), c.output) << c.name;
    EXPECT_EQ(Trap().currentFileName, c.currentFileName) << c.name;
    // Opening a missing file creates an empty one, so a successful open alone proves little; the
    // record shows that even "PART8" led to the existing part8.pic.
    EXPECT_EQ(ReadRecord(2), RecordOf(kPart8Bytes, 2)) << c.name;
    // The refused name must not leave a new file behind.
    EXPECT_FALSE(dir_.Exists("part8.dat.pic")) << c.name;
  }
}

// A missing file in an existing directory is no error for the open, which creates it. The dialogue
// therefore appears once, for the missing directory X, and not again for "new9".
TEST_F(DialogueTest, NewNameOfAMissingFileCreatesItEmpty) {
  fixture::ConsoleCapture console("C\nnew9\n");
  OpenCurrent();
  EXPECT_EQ(Trap().currentFileName, "new9");
  EXPECT_TRUE(dir_.Exists("new9.pic"));
  EXPECT_EQ(dir_.Read("new9.pic"), "");
}

// The comma makes the line input refuse the name and read again within the same dialogue; no
// second abort-or-continue question is asked, and nothing of "x,y" reaches the current file name.
TEST_F(DialogueTest, RefusedNewNameIsReadAgain) {
  fixture::ConsoleCapture console("C\nx,y\npart8\n");
  OpenCurrent();
  EXPECT_EQ(console.Output(),
            Dialogue("X\\PART7") + "Enter new filename with extension:\n\nRedo from start\n\n");
  EXPECT_EQ(Trap().currentFileName, "part8");
}

// The body is a plain function pointer, so the lambdas in the table cannot capture anything.
struct FatalCase {
  const char* name;
  void (*body)();
  std::string numberItem;
};

// Outside RunFileOperation there is nothing to repeat, so RunLibraryProcedure goes straight to
// FatalError. Error 53 gets the report here and not the dialogue it would get from ErrorTrap, and
// std::bad_alloc is reported as error 7.
TEST_F(TrapTest, LibraryProcedureErrorsGetTheFatalReport) {
  const FatalCase cases[] = {
      {"illegal function call", [] { RaiseError(kIllegalFunctionCall); }, " 5 "},
      {"subscript out of range", [] { RaiseError(kSubscriptOutOfRange); }, " 9 "},
      {"a file error outside a file operation", [] { RaiseError(kFileNotFound); }, " 53 "},
      {"memory exhausted", [] { throw std::bad_alloc(); }, " 7 "},
  };
  for (const FatalCase& c : cases) {
    fixture::ResetTrapState();
    ArmErrorTrap();
    fixture::ConsoleCapture console("\n");
    EXPECT_THROW(RunLibraryProcedure(c.body), platform::ProgramEnd) << c.name;
    EXPECT_EQ(console.Output(), FatalReport(c.numberItem)) << c.name;
  }
}

TEST_F(TrapTest, FatalReportForError5ByteForByte) {
  ArmErrorTrap();
  fixture::ConsoleCapture console("\n");
  EXPECT_THROW(RunLibraryProcedure([] { RaiseError(kIllegalFunctionCall); }), platform::ProgramEnd);
  // Spelled out in full instead of built by FatalReport, so that a mistake in that helper cannot
  // hide one in the report.
  EXPECT_EQ(console.Output(),
            "****** Sorry, a fatal error has occurred ******\n"
            "\n"
            "Please record the following error number, and call the technical\n"
            "support number listed in the manual: 5 \n"
            "\n"
            "Push ENTER to return to DOS\n");
  EXPECT_TRUE(Trap().inTrap);
  EXPECT_EQ(Trap().errorNumber, kIllegalFunctionCall);
}

// The two helpers are nested here. The inner RunFileOperation catches the read error first,
// prompts and repeats, so the guard around the procedure sees no error and no fatal report
// follows.
TEST_F(TrapTest, FileErrorInsideALibraryProcedureIsRepeated) {
  dir_.Write("part7.pic", kPart7Bytes);
  ArmErrorTrap();
  Trap().currentFileName = dir_.File("part7");
  fixture::ConsoleCapture console("\n");
  platform::InjectFault({platform::FaultOperation::kRead, 1, 0, kDiskFull, 1});
  std::string record;
  RunLibraryProcedure([&] {
    OpenCurrent();
    record = ReadRecord(1);
  });
  EXPECT_EQ(record, RecordOf(kPart7Bytes, 1));
  EXPECT_EQ(console.Output(), "Disk full [push ENTER]\n");
}

// The empty input makes the pause prompt itself fail. That error leaves ErrorTrap from inside
// RunFileOperation's catch block, so the loop does not catch it again, and the caller gets the
// input error in place of the disk error that started it.
TEST_F(TrapTest, ErrorWhileTheTrapTalksPassesAsTheLibrarys) {
  // Input that has ended during a pause prompt is not handed to the trap again.
  ArmErrorTrap();
  Trap().currentFileName = dir_.File("part7");
  fixture::ConsoleCapture console("");
  platform::InjectFault({platform::FaultOperation::kOpen, 0, 0, kDiskNotReady, 1});
  try {
    OpenCurrent();
    ADD_FAILURE() << "no error passed";
  } catch (RunTimeError& error) {
    EXPECT_EQ(error.number, kInputPastEndOfFile);
    EXPECT_EQ(error.part, ProgramPart::kLibrary);
  }
  // The flag stays set because the exception skipped the clearing at the end of ErrorTrap.
  EXPECT_TRUE(Trap().inTrap);
  // No newline follows the prompt, since no line was read.
  EXPECT_EQ(console.Output(), "Disk not ready [push ENTER]");
}

// Arming touches only its own flag. The file name and the last answer must survive it, because the
// trap's state lasts for the whole run and a loader may arm it again.
TEST_F(TrapTest, ArmingTwiceChangesNothing) {
  Trap().currentFileName = "KEEP";
  Trap().answer = "C";
  ArmErrorTrap();
  ArmErrorTrap();
  EXPECT_TRUE(Trap().armed);
  EXPECT_FALSE(Trap().inTrap);
  EXPECT_EQ(Trap().currentFileName, "KEEP");
  EXPECT_EQ(Trap().answer, "C");
}

}  // namespace
}  // namespace errtrap
