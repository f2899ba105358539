// End-to-end tests of drawcmp on a pseudo-terminal: the trap's dialogue typed at, Ctrl-C and
// the key prompt, the default error report with and without a terminal, and the terminal's
// settings after every way the program ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "testing/pty.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

using fixture::Pty;
using fixture::PtyOptions;

constexpr int kTimeoutMs = 10000;
// Long enough for a program that wrongly took a key to have ended.
constexpr int kSettleMs = 300;

// A drawing name whose directory does not exist: the load ends in the file-not-found dialogue.
const std::vector<std::string> kMissingDirectoryArgs = {"X\\PART7", "B"};
constexpr char kDialogue[] =
    "File: X\\PART7 not found\r\n"
    "Enter \"A\" to abort or \"C\" to continue:";
constexpr char kKeyPrompt[] = "\r\nHit any key to return to system";

// The terminal does output processing: every "\n" the program writes shows as "\r\n".
const std::regex kAccessErrorOnTerminal(
    "\r\nPath/File access error in module DRAWCOMP at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");

struct AnswerCase {
  const char* name;
  std::string typed;  // what the operator types, Enter included
  std::string shown;  // what the terminal shows of it (the echo and its edits)
};
void PrintTo(const AnswerCase& c, std::ostream* out) {
  *out << c.name;
}

class AbortAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AbortAnswerTest, EndsTheProgramWithNothingMoreShown) {
  fixture::TempDir dir;
  Pty pty;
  pty.Start(fixture::DrawcmpPath(), kMissingDirectoryArgs, dir.Path());
  ASSERT_EQ(pty.ReadUntil(kDialogue, kTimeoutMs), kDialogue);
  // Keys typed before the program reads them would be echoed by the terminal itself.
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  pty.Send(GetParam().typed);
  EXPECT_EQ(pty.WaitExit(kTimeoutMs), 0);
  EXPECT_EQ(pty.Output(), kDialogue + GetParam().shown + "\r\n");
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AbortAnswerTest,
    testing::Values(AnswerCase{"LowerCase", "a\r", "a"}, AnswerCase{"UpperCase", "A\r", "A"},
                    AnswerCase{"SurroundedByBlanks", "  A  \r", "  A  "},
                    AnswerCase{"Quoted", "\"A\"\r", "\"A\""},
                    AnswerCase{"TypoRubbedOut",
                               "x\x7f"
                               "a\r",
                               "x\b \ba"},
                    AnswerCase{"LineClearedWithCtrlU",
                               "abort\x15"
                               "a\r",
                               "abort\b\b\b\b\b     \b\b\b\b\ba"},
                    AnswerCase{"InsertedBeforeABlank", " \x1b[Da\r", " \ba \b "}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST(TerminalEndToEndTest, AnotherAnswerLeadsToTheNewNamePrompt) {
  fixture::TempDir dir;
  Pty pty;
  pty.Start(fixture::DrawcmpPath(), kMissingDirectoryArgs, dir.Path());
  pty.ReadUntil(kDialogue, kTimeoutMs);
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  pty.Send("c\r");
  const std::string newName = "Enter new filename with extension:";
  EXPECT_EQ(pty.ReadUntil(newName, kTimeoutMs), kDialogue + std::string("c\r\n") + newName);
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  pty.Send("\x03");
  EXPECT_EQ(pty.ReadUntil(kKeyPrompt, kTimeoutMs),
            kDialogue + std::string("c\r\n") + newName + "*Break*" + kKeyPrompt);
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  pty.Send("k");
  EXPECT_EQ(pty.WaitExit(kTimeoutMs), 0);
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

TEST(TerminalEndToEndTest, CtrlCShowsBreakAndWaitsForAFreshKey) {
  fixture::TempDir dir;
  Pty pty;
  pty.Start(fixture::DrawcmpPath(), kMissingDirectoryArgs, dir.Path());
  pty.ReadUntil(kDialogue, kTimeoutMs);
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  pty.Send("ab");
  pty.ReadUntil("ab", kTimeoutMs);
  // Keys typed along with Ctrl-C come before the key prompt and must not answer it.
  pty.Send("\x03zz\r");
  const std::string untilPrompt = kDialogue + std::string("ab*Break*") + kKeyPrompt;
  EXPECT_EQ(pty.ReadUntil(kKeyPrompt, kTimeoutMs), untilPrompt);
  pty.ReadFor(kSettleMs);
  EXPECT_TRUE(pty.Running()) << "a key typed before the prompt ended the wait";
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  pty.Send("k");
  EXPECT_EQ(pty.WaitExit(kTimeoutMs), 0);
  EXPECT_EQ(pty.Output(), untilPrompt + "\r\n") << "the key is not echoed";
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

struct KillCase {
  const char* name;
  std::string typedFirst;  // what brings the program to where it is killed
  std::string waitFor;     // what it shows once there
};
void PrintTo(const KillCase& c, std::ostream* out) {
  *out << c.name;
}

class KillWhileWaitingTest : public testing::TestWithParam<KillCase> {};

TEST_P(KillWhileWaitingTest, SigtermRestoresTheTerminal) {
  fixture::TempDir dir;
  Pty pty;
  pty.Start(fixture::DrawcmpPath(), kMissingDirectoryArgs, dir.Path());
  pty.ReadUntil(kDialogue, kTimeoutMs);
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  pty.Send(GetParam().typedFirst);
  pty.ReadUntil(GetParam().waitFor, kTimeoutMs);
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs)) << "not in raw mode while waiting";
  pty.Kill(SIGTERM);
  EXPECT_EQ(pty.WaitExit(kTimeoutMs), 128 + SIGTERM);
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

INSTANTIATE_TEST_SUITE_P(
    Places, KillWhileWaitingTest,
    testing::Values(KillCase{"AtTheAbortPrompt", "half typed", "half typed"},
                    KillCase{"AtTheKeyPrompt", "\x03", "Hit any key to return to system"}),
    [](const testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

// Every signal whose default action ends the program, sent at the prompt while the terminal
// is in raw mode: the terminal is put back before the program dies.
TEST(TerminalEndToEndTest, EverySignalThatEndsTheProgramRestoresTheTerminal) {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                              SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM,
                              SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGRTMIN
  signals.push_back(SIGRTMIN);
  signals.push_back(SIGRTMAX);
#endif
  for (int signalNumber : signals) {
    SCOPED_TRACE(std::string("signal ") + strsignal(signalNumber));
    fixture::TempDir dir;
    Pty pty;
    pty.Start(fixture::DrawcmpPath(), kMissingDirectoryArgs, dir.Path());
    pty.ReadUntil(kDialogue, kTimeoutMs);
    ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
    pty.Kill(signalNumber);
    // A sanitizer build reports the fault signals itself and exits with a status of its own.
    EXPECT_NE(pty.WaitExit(kTimeoutMs), 0);
    EXPECT_EQ(pty.Settings(), pty.InitialSettings());
  }
}

struct StopCase {
  const char* name;
  std::function<void(Pty&)> stop;
  // SIGSTOP cannot be caught: the terminal stays in raw mode until the program goes on.
  bool restoredWhileStopped = true;
};
void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name;
}

class JobControlTest : public testing::TestWithParam<StopCase> {};

// Stopped at the prompt (Ctrl-Z, or a stop signal) and continued (`fg`): the terminal is as
// it was while the program is stopped, and in raw mode again with the line redrawn after.
TEST_P(JobControlTest, AStopRestoresTheTerminalAndTheContinueRedrawsTheLine) {
  fixture::TempDir dir;
  PtyOptions options;
  options.asJob = true;
  Pty pty(options);
  pty.Start(fixture::DrawcmpPath(), kMissingDirectoryArgs, dir.Path());
  pty.ReadUntil(kDialogue, kTimeoutMs);
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  pty.Send("ab");
  pty.ReadUntil("ab", kTimeoutMs);
  const std::string beforeStop = pty.Output();

  GetParam().stop(pty);
  ASSERT_TRUE(pty.WaitForStop(kTimeoutMs));
  if (GetParam().restoredWhileStopped) {
    EXPECT_EQ(pty.Settings(), pty.InitialSettings()) << "the terminal is left in raw mode";
  }
  pty.ReadFor(kSettleMs);
  EXPECT_EQ(pty.Output(), beforeStop);

  pty.Kill(SIGCONT);
  const std::string redrawn = "\rEnter \"A\" to abort or \"C\" to continue:ab";
  EXPECT_EQ(pty.ReadUntil(redrawn, kTimeoutMs), beforeStop + redrawn);
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  // The editing keys work and nothing is echoed twice: two Backspaces and "a" make the answer.
  pty.Send(
      "\x7f\x7f"
      "a\r");
  EXPECT_EQ(pty.WaitExit(kTimeoutMs), 0);
  EXPECT_EQ(pty.Output(), beforeStop + redrawn + "\b \b\b \ba\r\n");
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

INSTANTIATE_TEST_SUITE_P(
    Stops, JobControlTest,
    testing::Values(StopCase{"CtrlZTyped", [](Pty& pty) { pty.Send("\x1a"); }},
                    StopCase{"SigtstpSent", [](Pty& pty) { pty.Kill(SIGTSTP); }},
                    StopCase{"SigttinSent", [](Pty& pty) { pty.Kill(SIGTTIN); }},
                    StopCase{"SigstopSent", [](Pty& pty) { pty.Kill(SIGSTOP); }, false}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// Ctrl-Z at the key prompt stops the program too; the key it waits for is still to come.
TEST(TerminalEndToEndTest, CtrlZAtTheKeyPromptStopsAndTheKeyIsStillAwaited) {
  fixture::TempDir dir;
  PtyOptions options;
  options.asJob = true;
  Pty pty(options);
  pty.Start(fixture::DrawcmpPath(), kMissingDirectoryArgs, dir.Path());
  pty.ReadUntil(kDialogue, kTimeoutMs);
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  pty.Send("\x03");
  const std::string untilPrompt = kDialogue + std::string("*Break*") + kKeyPrompt;
  ASSERT_EQ(pty.ReadUntil(kKeyPrompt, kTimeoutMs), untilPrompt);
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  pty.Send("\x1a");
  ASSERT_TRUE(pty.WaitForStop(kTimeoutMs));
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
  pty.Kill(SIGCONT);
  const std::string redrawn = "\rHit any key to return to system";
  EXPECT_EQ(pty.ReadUntil(redrawn, kTimeoutMs), untilPrompt + redrawn);
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  EXPECT_TRUE(pty.Running());
  pty.Send("k");
  EXPECT_EQ(pty.WaitExit(kTimeoutMs), 0);
  EXPECT_EQ(pty.Output(), untilPrompt + redrawn + "\r\n");
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

TEST(TerminalEndToEndTest, ANormalRunShowsNothingAndLeavesTheTerminalAsItWas) {
  fixture::TempDir dir;
  Pty pty;
  pty.Start(fixture::DrawcmpPath(), {"A", "B"}, dir.Path());
  EXPECT_EQ(pty.WaitExit(kTimeoutMs), 0);
  EXPECT_EQ(pty.Output(), "");
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
  EXPECT_TRUE(dir.Exists("ERROR.DOC"));
}

// ERROR.DOC is a directory: the report file cannot be opened, outside the trap.
TEST(TerminalEndToEndTest, DefaultErrorReportOnTheTerminalAsksForAKey) {
  fixture::TempDir dir;
  ASSERT_EQ(mkdir(dir.File("ERROR.DOC").c_str(), 0755), 0);
  Pty pty;
  pty.Start(fixture::DrawcmpPath(), {"A", "B"}, dir.Path());
  std::string shown = pty.ReadUntil(kKeyPrompt, kTimeoutMs);
  std::smatch report;
  ASSERT_TRUE(std::regex_search(shown, report, kAccessErrorOnTerminal)) << shown;
  EXPECT_EQ(report.position(0), 0);
  EXPECT_EQ(shown, report.str(0) + kKeyPrompt);
  ASSERT_TRUE(pty.WaitForRawMode(kTimeoutMs));
  pty.Send("\r");
  EXPECT_EQ(pty.WaitExit(kTimeoutMs), 0);
  EXPECT_EQ(pty.Output(), shown + "\r\n");
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

TEST(TerminalEndToEndTest, DefaultErrorReportWithRedirectedInputEndsAtOnce) {
  fixture::TempDir dir;
  ASSERT_EQ(mkdir(dir.File("ERROR.DOC").c_str(), 0755), 0);
  PtyOptions options;
  options.stdinPath = "/dev/null";
  Pty pty(options);
  pty.Start(fixture::DrawcmpPath(), {"A", "B"}, dir.Path());
  EXPECT_EQ(pty.WaitExit(kTimeoutMs), 0);
  EXPECT_TRUE(std::regex_match(pty.Output(), kAccessErrorOnTerminal)) << pty.Output();
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

TEST(TerminalEndToEndTest, DefaultErrorReportWithoutTerminalHasNoKeyPrompt) {
  fixture::TempDir dir;
  ASSERT_EQ(mkdir(dir.File("ERROR.DOC").c_str(), 0755), 0);
  fixture::ProgramResult result =
      fixture::RunProgram(fixture::DrawcmpPath(), {"A", "B"}, dir.Path(), "key\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(std::regex_match(
      result.output,
      std::regex(
          "\nPath/File access error in module DRAWCOMP at address [0-9A-F]{4}:[0-9A-F]{4}\n")))
      << result.output;
}

TEST(TerminalEndToEndTest, RedirectedAnswersAreNotEchoed) {
  fixture::TempDir dir;
  dir.Write("answers", "a\r\n");
  PtyOptions options;
  options.stdinPath = dir.File("answers");
  Pty pty(options);
  pty.Start(fixture::DrawcmpPath(), kMissingDirectoryArgs, dir.Path());
  EXPECT_EQ(pty.WaitExit(kTimeoutMs), 0);
  EXPECT_EQ(pty.Output(), kDialogue + std::string("\r\n"));
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

TEST(TerminalEndToEndTest, CtrlCWithRedirectedInputBreaksWithoutTheKeyPrompt) {
  fixture::TempDir dir;
  const std::string fifo = dir.File("answers");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Held open for writing, so that the program's read waits instead of seeing the end.
  int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  PtyOptions options;
  options.stdinPath = fifo;
  Pty pty(options);
  pty.Start(fixture::DrawcmpPath(), kMissingDirectoryArgs, dir.Path());
  pty.ReadUntil(kDialogue, kTimeoutMs);
  ASSERT_TRUE(pty.WaitForHandler(SIGINT, kTimeoutMs)) << "the program is not reading";
  pty.Send("\x03");  // the terminal sends SIGINT to the program
  EXPECT_EQ(pty.WaitExit(kTimeoutMs), 0);
  // The terminal echoes Ctrl-C itself as ^C: it is in its usual mode, not the program's.
  EXPECT_EQ(pty.Output(), kDialogue + std::string("^C*Break*"));
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
  close(writer);
}

}  // namespace
