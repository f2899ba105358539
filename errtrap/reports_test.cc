// The default error report and the program's entry: what reaches the entry is reported with
// its message and location and ends the program with status 0; an error inside the trap's
// own prompts is reported as the library's; a failing console does not stop the ending.
#include "errtrap/reports.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <regex>
#include <string>

#include "errtrap/program.h"
#include "errtrap/run_time_error.h"
#include "errtrap/trap.h"
#include "platform/console.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "testing/console_capture.h"
#include "testing/pty.h"
#include "testing/temp_dir.h"
#include "testing/trap_reset.h"

namespace errtrap {
namespace {

// Where the tool-code body below raised, to check the location part exactly.
std::uint16_t gRaiseLine = 0;
// A global because the program bodies are plain functions without captures. SetUp fills it before
// a body runs.
std::string gPictureName;

// Builds the expected FFFF:LLLL text independently of the report's own hex code.
std::string Address(std::uint16_t fileNumber, std::uint16_t line) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", fileNumber, line);
  return text;
}

// OUTPUT with every well-formed code location replaced by "????:????".
std::string MaskAddresses(const std::string& output) {
  // The pattern demands four upper-case digits on each side. An address such as 12:0a3F is left
  // unmasked, so a badly formed location still fails the comparison.
  static const std::regex kAddress("at address [0-9A-F]{4}:[0-9A-F]{4}");
  return std::regex_replace(output, kAddress, "at address ????:????");
}

// Ends without a line break: the break after the prompt is written by the line input once a line
// is read, or by the default report when the input has ended.
const std::string kFatalReport5 =
    "****** Sorry, a fatal error has occurred ******\n"
    "\n"
    "Please record the following error number, and call the technical\n"
    "support number listed in the manual: 5 \n"
    "\n"
    "Push ENTER to return to DOS";

// Program bodies: each does what a part of the program does and lets the error out.
void ToolRaises70() {
  // clang-format off
  gRaiseLine = static_cast<std::uint16_t>(__LINE__); RaiseError(kPermissionDenied);
  // clang-format on
}
// Arming alone must not change the outcome: the raise is outside RunLibraryProcedure, so it goes
// straight to RunProgram.
void ToolRaises70AfterArming() {
  ArmErrorTrap();
  RaiseError(kPermissionDenied);
}
void ToolRaisesUnknownNumber() {
  // 200 has no case in ErrorMessage and so gets the default text.
  RaiseError(200);
}
void ToolRunsOutOfMemory() {
  // A bad_alloc carries no location, so RunProgram reports it as error 7 of the tool at 0000:0000.
  throw std::bad_alloc();
}
void LibraryRaises53Unarmed() {
  RunLibraryProcedure([] { RaiseError(kFileNotFound); });
}
void LibraryRunsOutOfMemoryUnarmed() {
  // The expected report names the library. RunProgram's own bad_alloc handler would name the tool,
  // so the exception must already have become a RunTimeError when it leaves RunLibraryProcedure.
  RunLibraryProcedure([] { throw std::bad_alloc(); });
}
// An armed library open that fails with 71: its pause prompt reads a line.
void LibraryOpenNotReady() {
  // Without arming, the error would go to the default report and no pause prompt would appear.
  ArmErrorTrap();
  platform::InjectFault({platform::FaultOperation::kOpen, 0, 0, kDiskNotReady, 1});
  RunLibraryProcedure([] {
    platform::PictureFile file;
    RunFileOperation([&] { platform::OpenPictureFile(gPictureName, file); });
  });
}
// An armed library open in a directory that does not exist (the test runs in its own).
void LibraryOpenPathNotFound() {
  ArmErrorTrap();
  // The dialogue shows this name as it stands, without the extension that is added for the open
  // below.
  Trap().currentFileName = "X\\PART7";
  RunLibraryProcedure([] {
    platform::PictureFile file;
    // The path is built inside the callable, so each call of it uses the current file name,
    // including one changed since the last call.
    RunFileOperation([&] { platform::OpenPictureFile(Trap().currentFileName + ".pic", file); });
  });
}
// Once the trap is armed, 5 from library code leads to the fatal report and its own prompt, not to
// the default report.
void LibraryRaises5() {
  ArmErrorTrap();
  RunLibraryProcedure([] { RaiseError(kIllegalFunctionCall); });
}
void ReturnsNormally() {}

// Bodies are held as function pointers, which is why what they need is passed in globals.
struct ProgramCase {
  const char* name;
  void (*body)();
  std::string input;
  std::string output;  // code locations masked as "????:????"
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::ResetTrapState();
    gPictureName = dir_.File("part7.pic");
  }
  void TearDown() override { fixture::ResetTrapState(); }
  // Declared before inDir_, whose initializer uses it; members are destroyed in reverse order, so
  // the directory outlives the change into it.
  fixture::TempDir dir_;
  fixture::ScopedChdir inDir_{dir_.Path()};
};

TEST_F(ProgramTest, ErrorsThatReachTheEntryGetTheDefaultReport) {
  // Where the input ends at a prompt, the line break after the prompt is the first one of the
  // default report, since the line input raises before writing its own. In the dialogue case "C"
  // answers the first question, and the input ends at the second.
  const ProgramCase cases[] = {
      {"tool code, trap not armed", ToolRaises70, "",
       "\nPermission denied in module DRAWCOMP at address ????:????\n"},
      {"tool code after a load armed the trap", ToolRaises70AfterArming, "",
       "\nPermission denied in module DRAWCOMP at address ????:????\n"},
      {"number without a message", ToolRaisesUnknownNumber, "",
       "\nUnprintable error in module DRAWCOMP at address ????:????\n"},
      {"memory exhausted in tool code", ToolRunsOutOfMemory, "",
       "\nOut of memory in module DRAWCOMP at address ????:????\n"},
      {"library code before the trap is armed", LibraryRaises53Unarmed, "",
       "\nFile not found in line 0 of module PICFILES at address ????:????\n"},
      {"memory exhausted in library code before arming", LibraryRunsOutOfMemoryUnarmed, "",
       "\nOut of memory in line 0 of module PICFILES at address ????:????\n"},
      {"input ends at a pause prompt", LibraryOpenNotReady, "",
       "Disk not ready [push ENTER]\n"
       "Input past end of file in line 0 of module PICFILES at address ????:????\n"},
      {"input ends after a refused pause reply", LibraryOpenNotReady, "a,b\n",
       "Disk not ready [push ENTER]\n\nRedo from start\nDisk not ready [push ENTER]\n"
       "Input past end of file in line 0 of module PICFILES at address ????:????\n"},
      {"input ends in the file-not-found dialogue", LibraryOpenPathNotFound, "C\n",
       "File: X\\PART7 not found\n"
       "Enter \"A\" to abort or \"C\" to continue:\n"
       "Enter new filename with extension:\n"
       "Input past end of file in line 0 of module PICFILES at address ????:????\n"},
      {"input ends at the fatal report's prompt", LibraryRaises5, "",
       kFatalReport5 + "\nInput past end of file in line 0 of module PICFILES at address " +
           "????:????\n"},
      {"a body that returns", ReturnsNormally, "", ""},
  };
  for (const ProgramCase& c : cases) {
    // SetUp runs once for the whole table, but several bodies arm the trap, and one injects a
    // fault.
    fixture::ResetTrapState();
    fixture::ConsoleCapture console(c.input);
    EXPECT_EQ(RunProgram(*c.body), 0) << c.name;
    EXPECT_EQ(MaskAddresses(console.Output()), c.output) << c.name;
  }
}

TEST_F(ProgramTest, ToolErrorNamesTheRaisingFileAndLine) {
  fixture::ConsoleCapture console("");
  EXPECT_EQ(RunProgram(ToolRaises70), 0);
  // RaiseError takes its location from its caller, so the file number is the hash of this file's
  // base name. The body stores its line number on the same source line as the raise, and the two
  // must stay together.
  EXPECT_EQ(console.Output(), "\nPermission denied in module DRAWCOMP at address " +
                                  Address(SourceFileNumber(__FILE__), gRaiseLine) + "\n");
}

// A tool hands its options to the body and takes its outcome back through the callable.
TEST_F(ProgramTest, ABodyCarriesItsOwnStateInAndOut) {
  struct Options {
    bool fail;
  };
  for (const bool fail : {false, true}) {
    const Options options{fail};
    // RunProgram returns 0 either way, so the outcome has to come back through the capture. The
    // raise skips the assignment in the body, and 1 remains.
    int status = 1;
    fixture::ConsoleCapture console("");
    EXPECT_EQ(RunProgram([&options, &status] {
                if (options.fail) RaiseError(kDiskFull);
                status = 0;
              }),
              0);
    EXPECT_EQ(status, fail ? 1 : 0);
    EXPECT_EQ(MaskAddresses(console.Output()),
              fail ? "\nDisk full in module DRAWCOMP at address ????:????\n" : "");
  }
}

TEST_F(ProgramTest, FailingConsoleStillEndsTheProgram) {
  // OUTPUT is not compared here. The report's writes fail, DefaultErrorReport swallows that error,
  // and the program must still reach its end with status 0.
  const ProgramCase cases[] = {
      {"default report", ToolRaises70, "", ""},
      {"fatal report", LibraryRaises5, "\n", ""},
      {"pause prompt", LibraryOpenNotReady, "\n", ""},
  };
  for (const ProgramCase& c : cases) {
    fixture::ResetTrapState();
    fixture::ConsoleCapture console(c.input, "/dev/full");
    ASSERT_TRUE(console.Started());
    EXPECT_EQ(RunProgram(*c.body), 0) << c.name;
  }
}

// Takes the error ready made, so that the location is known and needs no masking.
struct ReportCase {
  const char* name;
  RunTimeError error;
  std::string output;
};

TEST_F(ProgramTest, DefaultReportWritesMessageAndLocation) {
  // The locations check the padding: 0x00F0 is written digit by digit from the top as 0, 0, F, 0.
  // In the last case -5 has no message, yet the part and location are still reported.
  const ReportCase cases[] = {
      {"tool",
       {kPermissionDenied, ProgramPart::kTool, 0xABCD, 0x0012},
       "\nPermission denied in module DRAWCOMP at address ABCD:0012\n"},
      {"library",
       {kPathNotFound, ProgramPart::kLibrary, 0x00F0, 0x0A0B},
       "\nPath not found in line 0 of module PICFILES at address 00F0:0A0B\n"},
      {"extreme location",
       {kDiskFull, ProgramPart::kTool, 0xFFFF, 0xFFFF},
       "\nDisk full in module DRAWCOMP at address FFFF:FFFF\n"},
      {"unknown number in the library",
       {-5, ProgramPart::kLibrary, 0, 0},
       "\nUnprintable error in line 0 of module PICFILES at address 0000:0000\n"},
  };
  for (const ReportCase& c : cases) {
    fixture::ConsoleCapture console("");
    // Called without RunProgram, so the ProgramEnd that ends the program arrives here.
    EXPECT_THROW(DefaultErrorReport(c.error), platform::ProgramEnd) << c.name;
    EXPECT_EQ(console.Output(), c.output) << c.name;
  }
}

TEST_F(ProgramTest, DefaultReportStartsWithALineBreakAfterOtherOutput) {
  fixture::ConsoleCapture console("");
  // Leaves the cursor after a prompt, as when the input ends there. The report's first line break
  // closes that line and adds no blank one.
  platform::ConsoleWrite("Disk full [push ENTER]");
  EXPECT_THROW(DefaultErrorReport({kInputPastEndOfFile, ProgramPart::kLibrary, 1, 2}),
               platform::ProgramEnd);
  EXPECT_EQ(console.Output(),
            "Disk full [push ENTER]\n"
            "Input past end of file in line 0 of module PICFILES at address 0001:0002\n");
}

TEST_F(ProgramTest, BreakIsWrittenAtTheCursor) {
  fixture::ConsoleCapture console("");
  platform::ConsoleWrite("Disk not ready [push ENTER]ab");
  // Nothing follows the text, not even a line break: that would come with the key prompt, which a
  // redirected console does not get.
  EXPECT_THROW(EndAfterBreak(), platform::ProgramEnd);
  EXPECT_EQ(console.Output(), "Disk not ready [push ENTER]ab*Break*");
}

TEST_F(ProgramTest, RedirectedConsoleEndsWithoutTheKeyPrompt) {
  // The waiting input would satisfy a key wait, so a prompt shown by mistake would appear in the
  // output and not hang the test.
  fixture::ConsoleCapture console("x\n");
  EXPECT_THROW(EndWithKeyPrompt(), platform::ProgramEnd);
  EXPECT_EQ(console.Output(), "");
}

// On a terminal: the program under test runs in a child on a pseudo-terminal, whose output
// shows each line break as CR LF.
int RunOnTerminal(void (&body)()) {
  // Runs in the child, where standard input and output are those the Pty set up. The returned
  // status becomes the child's exit status, which the tests read with WaitExit.
  platform::StartConsole(platform::kStandardInput, platform::kStandardOutput);
  return RunProgram(body);
}

// Waits until the child reads the terminal in raw mode: what is typed before would be
// echoed by the terminal itself.
void WaitForRawMode(fixture::Pty& pty) {
  // Raw mode is recognized by ICANON being off. The number of rounds is bounded, so a child that
  // never gets there ends in a failed comparison and not in an endless wait; reading meanwhile
  // collects its output.
  for (int i = 0; i < 500 && (pty.Settings().lflag & ICANON) != 0; ++i) pty.ReadFor(10);
}

// Presses a key until the child ends: a key that comes before the wait begins is discarded.
void PressKeysUntilEnd(fixture::Pty& pty) {
  WaitForRawMode(pty);
  // One key may be lost, so another is sent each round until the child is gone, 50 at most.
  for (int i = 0; i < 50 && pty.Running(); ++i) {
    pty.Send("k");
    pty.ReadFor(100);
  }
}

TEST_F(ProgramTest, TerminalWaitsForAKeyAfterTheDefaultReport) {
  fixture::Pty pty;
  pty.Start([](int) { return RunOnTerminal(ToolRaises70); });
  // The key prompt must be on the screen first, or the keys could go to an earlier stage of the
  // program.
  pty.ReadUntil("Hit any key to return to system");
  PressKeysUntilEnd(pty);
  EXPECT_EQ(pty.WaitExit(), 0);
  // The blank line between the two texts comes from two breaks: one ends the report, the other
  // starts the key prompt.
  EXPECT_EQ(MaskAddresses(pty.Output()),
            "\r\nPermission denied in module DRAWCOMP at address ????:????\r\n"
            "\r\nHit any key to return to system\r\n");
}

TEST_F(ProgramTest, CtrlCAtAPromptWritesBreakAndWaitsForAKey) {
  fixture::Pty pty;
  pty.Start([](int) { return RunOnTerminal(LibraryOpenNotReady); });
  pty.ReadUntil("Disk not ready [push ENTER]");
  WaitForRawMode(pty);
  // "\x03" is the byte of Ctrl-C. The line read ends as a break, and EndAfterBreak runs before any
  // line break is written, so "*Break*" directly follows the echoed "ab".
  pty.Send("ab\x03");
  pty.ReadUntil("Hit any key to return to system");
  PressKeysUntilEnd(pty);
  EXPECT_EQ(pty.WaitExit(), 0);
  EXPECT_EQ(pty.Output(),
            "Disk not ready [push ENTER]ab*Break*\r\nHit any key to return to system\r\n");
}

TEST_F(ProgramTest, TerminalAfterTheFatalReportOrAbortShowsNothingMore) {
  // Both endings come after a reply to a prompt and must not pass through EndWithKeyPrompt, whose
  // text would show up in OUTPUT.
  struct TerminalCase {
    const char* name;
    void (*body)();
    const char* waitFor;
    const char* typed;
    std::string output;
  };
  // ENTER is sent as a carriage return, as a terminal key gives it. The abort is typed in lower
  // case although the question shows "A".
  const TerminalCase cases[] = {
      {"fatal report", LibraryRaises5, "Push ENTER to return to DOS", "\r",
       "****** Sorry, a fatal error has occurred ******\r\n\r\n"
       "Please record the following error number, and call the technical\r\n"
       "support number listed in the manual: 5 \r\n\r\n"
       "Push ENTER to return to DOS\r\n"},
      {"abort in the dialogue", LibraryOpenPathNotFound, "continue:", "a\r",
       "File: X\\PART7 not found\r\nEnter \"A\" to abort or \"C\" to continue:a\r\n"},
  };
  for (const TerminalCase& c : cases) {
    fixture::Pty pty;
    void (*body)() = c.body;
    pty.Start([body](int) { return RunOnTerminal(*body); });
    pty.ReadUntil(c.waitFor);
    WaitForRawMode(pty);
    pty.Send(c.typed);
    // No further key is sent, so a child that still waited for one would not end by itself.
    EXPECT_EQ(pty.WaitExit(), 0) << c.name;
    EXPECT_EQ(pty.Output(), c.output) << c.name;
  }
}

TEST_F(ProgramTest, RedirectedInputOnATerminalEndsWithoutTheKeyPrompt) {
  // An empty file as standard input makes the first read report the end of input, while the output
  // is still a terminal. The key prompt needs both to be terminals, so it is left out.
  dir_.Write("empty.in", "");
  fixture::PtyOptions options;
  options.stdinPath = dir_.File("empty.in");
  fixture::Pty pty(options);
  pty.Start([](int) { return RunOnTerminal(LibraryOpenNotReady); });
  EXPECT_EQ(pty.WaitExit(), 0);
  EXPECT_EQ(MaskAddresses(pty.Output()),
            "Disk not ready [push ENTER]\r\n"
            "Input past end of file in line 0 of module PICFILES at address ????:????\r\n");
}

}  // namespace
}  // namespace errtrap
