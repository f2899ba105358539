// The console through a real pseudo-terminal (line editor, raw mode and its restoring, key
// wait, width) and through pipes and files (redirected line reads, output bytes, columns).
#include "platform/console.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "errtrap/run_time_error.h"
#include "gtest/gtest.h"
#include "testing/pty.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using fixture::Pty;
using fixture::PtyOptions;
using fixture::TerminalSettings;

// Both time constants count milliseconds. The waits for a child's exit use five seconds as an
// upper bound.
constexpr int kSecond = 1000;
// Longer than the editor waits for the rest of an escape sequence.
constexpr int kPauseMs = 200;

// Writes all of TEXT even when write() takes only part of it, by going on at byte DONE. An error
// or a write of nothing ends it silently. The parent then sees a short or empty report, which
// fails its comparison.
void ReportText(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

// Has no default branch, so a compiler that checks enum switches can point out a new LineEnd
// value. The '?' after the switch is also the start value of LineResult::end, so the parent sees
// an unknown end and a missing report alike.
char EndCode(LineEnd end) {
  switch (end) {
    case LineEnd::kEnter:
      return 'E';
    case LineEnd::kBreak:
      return 'B';
    case LineEnd::kEndOfInput:
      return 'X';
  }
  return '?';
}

// What one ReadConsoleLine in a child gave: how it ended, the console's column after it and
// the line. Reported as END COLUMN ':' LINE.
struct LineResult {
  char end = '?';
  int column = 0;
  std::string line;
};

// Must run in the child right after the read: ConsoleColumn() tells about the console of the
// calling process, so the parent can't ask for it later. Enter after "Hello, 1" behind "Name:"
// gives "E14:Hello, 1".
std::string EncodeResult(LineEnd end, const std::string& line) {
  return std::string(1, EndCode(end)) + std::to_string(ConsoleColumn()) + ":" + line;
}

// Splits at the first colon, which always belongs to the header, so the line itself may hold
// colons. In "E14:Hello, 1" the colon is at index 3 and the column is the two characters from
// index 1. An empty report, or one without a colon, leaves the default result with end '?', which
// equals none of the expected codes.
LineResult DecodeResult(const std::string& report) {
  LineResult r;
  std::size_t colon = report.find(':');
  if (report.empty() || colon == std::string::npos) return r;
  r.end = report[0];
  r.column = std::stoi(report.substr(1, colon - 1));
  r.line = report.substr(colon + 1);
  return r;
}

// A single-row terminal model for what the editor writes: printable bytes overwrite and
// advance, "\b" moves left, "\r" goes to the first column, "\n" starts a new row, "\a" rings.
struct ScreenModel {
  // Starts with one empty row, so that rows.back() is valid before any byte is applied and a row
  // count of 1 means that no line feed was seen.
  std::vector<std::string> rows{""};
  // The console counts columns from 1, so the tests add 1 to this before comparing the two.
  int column = 0;  // 0-based
  int bells = 0;
  int rightmostWritten = -1;  // 0-based column of the rightmost character written

  // Carries its state from one byte to the next and knows no screen width, so it never wraps: text
  // running past the terminal's edge makes the row longer and raises rightmostWritten, where the
  // scroll tests find it. A line feed leaves the column as it is, so going to the start of the
  // next row takes "\r\n".
  void Apply(const std::string& bytes) {
    for (char c : bytes) {
      std::string& row = rows.back();
      switch (c) {
        case '\a':
          ++bells;
          break;
        case '\b':
          if (column > 0) --column;
          break;
        case '\r':
          column = 0;
          break;
        case '\n':
          rows.emplace_back();
          break;
        default:
          // Makes room for the cell at the cursor, with blanks in any gap. After a bare "\n" in
          // column 3, for example, the new row is empty and grows to 4 cells before the character
          // goes into the last one.
          if (static_cast<int>(row.size()) <= column) row.resize(column + 1, ' ');
          row[column] = c;
          rightmostWritten = std::max(rightmostWritten, column);
          ++column;
          break;
      }
    }
  }
  // The model has no erase sequence, so characters taken off the line can only be covered with
  // blanks, and blanks at the end count as nothing shown. This also strips a blank that ends the
  // prompt, which callers must allow for.
  std::string LastRow() const {
    std::string row = rows.back();
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
  }
};

// Runs one line read in a child on a pseudo-terminal: shows PROMPT, types each of KEYS (with
// a pause between them) and gives back what the read returned.
struct EditRun {
  LineResult result;
  std::string output;
  std::vector<std::string> shownBefore;  // the output before each entry of KEYS was sent
  // Stays -1 until the child's exit status has been fetched.
  int status = -1;
};

// The child does the prompt and the read while the parent plays the keyboard. Keys are sent only
// once raw mode is seen: before that the terminal driver would echo them and handle Backspace and
// Ctrl-C itself, and the editor would not be what is tested.
EditRun RunLineRead(const std::vector<std::string>& keys, const std::string& prompt = "",
                    PtyOptions options = {}) {
  Pty pty(options);
  pty.Start([&prompt](int report) {
    StartConsole(kStandardInput, kStandardOutput);
    ConsoleWrite(prompt);
    std::string line;
    LineEnd end = LineEnd::kEnter;
    ReadConsoleLine(line, end);
    ReportText(report, EncodeResult(end, line));
    return 0;
  });
  EditRun run;
  // A non-fatal failure, because the fatal ASSERT macros can't be used in a function that returns
  // a value. The run goes on and the caller's own checks fail as well.
  if (!pty.WaitForRawMode()) ADD_FAILURE() << "no raw mode; output: " << pty.Output();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // The pause is longer than the editor's wait for the rest of an escape sequence, so an ESC
    // that ends one entry counts as a key of its own. It also collects the output, so
    // shownBefore[i] shows the effect of the entries up to i - 1.
    if (i > 0) pty.ReadFor(kPauseMs);
    run.shownBefore.push_back(pty.Output());
    pty.Send(keys[i]);
  }
  // The exit is awaited before the report and the final output are fetched, since the child sends
  // its report as its last step.
  run.status = pty.WaitExit(5 * kSecond);
  run.result = DecodeResult(pty.Report());
  run.output = pty.Output();
  return run;
}

// ---- Line editing on a terminal ---------------------------------------------------------

TEST(ConsoleTerminalTest, TypedCharactersAreEchoedAfterThePrompt) {
  EditRun run = RunLineRead({"Hello, 1\r"}, "Name:");
  EXPECT_EQ(run.status, 0);
  // An exact comparison: typing at the end of the line sends just the typed characters, without
  // redrawing, and Enter adds no line break. The 5 characters of the prompt and 8 of the line
  // leave the cursor in column 14.
  EXPECT_EQ(run.output, "Name:Hello, 1");
  EXPECT_EQ(run.result.end, 'E');
  EXPECT_EQ(run.result.line, "Hello, 1");
  EXPECT_EQ(run.result.column, 14);
}

// Raw mode switches off the translation between "\r" and "\n", so the two reach the editor as
// different bytes and it has to accept both.
TEST(ConsoleTerminalTest, LineFeedEndsTheLineLikeEnter) {
  EditRun run = RunLineRead({"ab\n"});
  EXPECT_EQ(run.result.end, 'E');
  EXPECT_EQ(run.result.line, "ab");
}

struct EditCase {
  const char* name;
  std::vector<std::string> keys;  // sent with a pause between two entries
  std::string line;
};
void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.name;
}

class ConsoleEditTest : public testing::TestWithParam<EditCase> {};

// Compares the returned line with what a screen would show, so an edit that changes the text but
// draws it wrongly fails too. The bytes used for drawing are left open; only the resulting row and
// cursor count.
TEST_P(ConsoleEditTest, GivesTheEditedLineAndShowsIt) {
  const EditCase& c = GetParam();
  EditRun run = RunLineRead(c.keys, "> ");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.result.end, 'E');
  EXPECT_EQ(run.result.line, c.line);
  // What the terminal shows at the end is the prompt and the line, the cursor behind it.
  ScreenModel screen;
  screen.Apply(run.output);
  EXPECT_EQ(screen.rows.size(), 1u);
  // LastRow() drops blanks at the end, so the prompt "> " alone is seen as ">". With the line "ab"
  // the row is "> ab".
  EXPECT_EQ(screen.LastRow(), ">" + (c.line.empty() ? "" : " " + c.line));
  EXPECT_EQ(screen.column + 1, run.result.column);
  // The prompt fills columns 1 and 2, so the line starts in column 3. Enter has to move the cursor
  // behind the last character: for "abc" with the cursor moved left twice, column 6 is expected,
  // not 4.
  EXPECT_EQ(run.result.column, 3 + static_cast<int>(c.line.size()));
  // Keys without effect, such as Backspace at the start or an unknown sequence, stay silent as
  // well.
  EXPECT_EQ(screen.bells, 0);
}

// Some literals are split because a hex escape takes in all hex digits that follow: "\x7f"
// directly before "ab" would be one number. In BackspaceInTheMiddle two Lefts put the cursor
// between b and c, and Backspace removes b, giving "acd". LoneEscClears uses two entries so that
// the pause ends the wait after ESC, while in EscBeforeAPlainKeyClearsThenTakesIt the x shows at
// once that no sequence follows. An ignored sequence must be consumed whole, or the "1;5A" of
// "\x1b[1;5A" would land in the line.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleEditTest,
    testing::Values(EditCase{"Rubout", {"abc\x7f\r"}, "ab"}, EditCase{"CtrlH", {"abc\b\r"}, "ab"},
                    EditCase{"BackspaceAtStartDoesNothing",
                             {"\x7f\x7f"
                              "ab\r"},
                             "ab"},
                    EditCase{"BackspaceInTheMiddle", {"abcd\x1b[D\x1b[D\x7f\r"}, "acd"},
                    EditCase{"LeftThenInsert", {"ac\x1b[Db\r"}, "abc"},
                    EditCase{"LeftAtStartDoesNothing",
                             {"b\x1b[D\x1b[D"
                              "a\r"},
                             "ab"},
                    EditCase{"RightAfterLeft",
                             {"abd\x1b[D\x1b[D\x1b[C"
                              "c\r"},
                             "abcd"},
                    EditCase{"RightAtEndDoesNothing", {"ab\x1b[Cc\r"}, "abc"},
                    EditCase{"HomeAndEndCsi",
                             {"bc\x1b[Ha\x1b[F"
                              "d\r"},
                             "abcd"},
                    EditCase{"HomeAndEndSs3",
                             {"bc\x1bOHa\x1bOF"
                              "d\r"},
                             "abcd"},
                    EditCase{"HomeAndEndTilde1And4", {"bc\x1b[1~a\x1b[4~d\r"}, "abcd"},
                    EditCase{"HomeAndEndTilde7And8", {"bc\x1b[7~a\x1b[8~d\r"}, "abcd"},
                    EditCase{"CtrlAAndCtrlE",
                             {"bc\x01"
                              "a\x05"
                              "d\r"},
                             "abcd"},
                    EditCase{"DeleteUnderTheCursor", {"abc\x1b[H\x1b[C\x1b[3~\r"}, "ac"},
                    EditCase{"DeleteAtEndDoesNothing", {"ab\x1b[3~\r"}, "ab"},
                    EditCase{"CtrlUClears", {"abc\x15xy\r"}, "xy"},
                    EditCase{"CtrlUInTheMiddleClearsAll", {"abc\x1b[D\x15xy\r"}, "xy"},
                    EditCase{"LoneEscClears", {"abc\x1b", "xy\r"}, "xy"},
                    EditCase{"EscBeforeAPlainKeyClearsThenTakesIt", {"abc\x1bxy\r"}, "xy"},
                    EditCase{"OtherControlBytesIgnored",
                             {"a\x02\x04\x07\x0b\x1a"
                              "b\r"},
                             "ab"},
                    EditCase{"OtherSequencesIgnored",
                             {"a\x1b[A\x1b[5~\x1b[1;5A\x1bOP"
                              "b\r"},
                             "ab"},
                    EditCase{"BytesAbove0x7FTaken",
                             {"a\xe9\xff"
                              "b\r"},
                             "a\xe9\xff"
                             "b"},
                    EditCase{"EnterWithTheCursorInTheMiddle", {"abc\x1b[D\x1b[D\r"}, "abc"},
                    EditCase{"EmptyLine", {"\r"}, ""}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The first 255 x are taken and the 256th only rings. Backspace then leaves 254, and y makes 255
// again without a second bell.
TEST(ConsoleTerminalTest, A256thCharacterRingsTheBellAndIsNotTaken) {
  std::string keys(256, 'x');
  keys += "\x7fy\r";  // room is made again by Backspace
  EditRun run = RunLineRead({keys});
  EXPECT_EQ(run.result.end, 'E');
  EXPECT_EQ(run.result.line, std::string(254, 'x') + "y");
  ScreenModel screen;
  screen.Apply(run.output);
  EXPECT_EQ(screen.bells, 1);
}

// The counterpart at the limit itself: the 255th character must not ring.
TEST(ConsoleTerminalTest, ALineOf255IsTaken) {
  EditRun run = RunLineRead({std::string(255, 'q') + "\r"});
  EXPECT_EQ(run.result.line, std::string(255, 'q'));
  EXPECT_EQ(run.output.find('\a'), std::string::npos);
}

// Raw mode has signals from keys switched off, so Ctrl-C arrives as byte 3 and the editor turns it
// into kBreak. Exit status 0 shows that the child ran to its end, and the output shows neither
// "^C" nor a line break.
TEST(ConsoleTerminalTest, CtrlCEndsTheReadAsABreak) {
  EditRun run = RunLineRead({"ab\x03"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.result.end, 'B');
  EXPECT_EQ(run.output, "ab");
}

// A line longer than the room left on the screen line scrolls inside that room: the last
// column is never written, the cursor stays on the row, and editing far back still works.
struct ScrollCase {
  const char* name;
  unsigned short columns;
  std::string prompt;
  std::string keys;
  std::string line;
  std::string shownAfterPrompt;  // what the row shows behind the prompt at the end
};
void PrintTo(const ScrollCase& c, std::ostream* out) {
  *out << c.name;
}

class ConsoleScrollTest : public testing::TestWithParam<ScrollCase> {};

TEST_P(ConsoleScrollTest, KeepsTheCursorOnTheRow) {
  const ScrollCase& c = GetParam();
  PtyOptions options;
  options.columns = c.columns;
  EditRun run = RunLineRead({c.keys}, c.prompt, options);
  EXPECT_EQ(run.result.end, 'E');
  EXPECT_EQ(run.result.line, c.line);
  ScreenModel screen;
  screen.Apply(run.output);
  // rightmostWritten counts from 0, so on 20 columns index 18 is the highest allowed. A character
  // in the last column could make the terminal wrap, after which "\b" and "\r" would act on
  // another row than the editor expects.
  EXPECT_LT(screen.rightmostWritten, c.columns - 1);
  EXPECT_EQ(screen.rows.size(), 1u);
  EXPECT_EQ(screen.LastRow(), c.prompt + c.shownAfterPrompt);
  EXPECT_EQ(screen.column + 1, run.result.column);
}

// The prompt takes 15 columns. With the cursor behind the line one cell must stay free for it, so
// "abcdefghij" shows "hij" in columns 16 to 18 and the cursor in 19. Enter moves to the end, so
// InsertAtHomeOfALongLine shows the same tail although the insertion was at the start.
// DeleteBackToFit leaves 3 of 8 characters, which fit without scrolling. On 80 columns without a
// prompt, 79 cells are usable and 78 show text.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleScrollTest,
    testing::Values(
        // Room for 4 cells (columns 16 to 19): 3 characters and the cursor behind them.
        ScrollCase{"TailShownAtEnter", 20, "Enter a name:  ", "abcdefghij\r", "abcdefghij", "hij"},
        ScrollCase{"InsertAtHomeOfALongLine", 20, "Enter a name:  ", "bcdefghij\x1b[Ha\r",
                   "abcdefghij", "hij"},
        ScrollCase{"DeleteBackToFit", 20, "Enter a name:  ", "abcdefgh\x7f\x7f\x7f\x7f\x7f\r",
                   "abc", "abc"},
        ScrollCase{"FullLineOnAWideTerminal", 80, "", std::string(255, 'w') + "\r",
                   std::string(255, 'w'), std::string(78, 'w')}),
    [](const testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

// At Home the cursor stands on a character and needs no cell of its own, so four characters show.
// Four Rights bring it onto e, the fifth character; the view moves by just one to "bcde", with the
// cursor in column 19. Enter is an entry of its own because it would move the view to the line's
// end before shownBefore[2] could record this state.
TEST(ConsoleTerminalTest, HomeInALongLineShowsItsStart) {
  PtyOptions options;
  options.columns = 20;
  EditRun run = RunLineRead({"abcdefghij\x1b[H", "\x1b[C\x1b[C\x1b[C\x1b[C", "\r"},
                            "Enter a name:  ", options);
  EXPECT_EQ(run.result.line, "abcdefghij");
  ASSERT_EQ(run.shownBefore.size(), 3u);
  ScreenModel atHome;
  atHome.Apply(run.shownBefore[1]);
  EXPECT_EQ(atHome.LastRow(), "Enter a name:  abcd");
  EXPECT_EQ(atHome.column + 1, 16);
  ScreenModel movedRight;
  movedRight.Apply(run.shownBefore[2]);
  EXPECT_EQ(movedRight.LastRow(), "Enter a name:  bcde");
  EXPECT_EQ(movedRight.column + 1, 19);
  EXPECT_LT(movedRight.rightmostWritten, 19);
}

// Nineteen dashes on 20 columns leave just the last column, which the editor does not write, so
// the line begins in column 1 of the next row and ends with the cursor in column 4.
TEST(ConsoleTerminalTest, NoRoomLeftStartsTheLineOnTheNextRow) {
  PtyOptions options;
  options.columns = 20;
  EditRun run = RunLineRead({"abc\r"}, std::string(19, '-'), options);
  EXPECT_EQ(run.result.line, "abc");
  EXPECT_EQ(run.output, std::string(19, '-') + "\r\nabc");
  EXPECT_EQ(run.result.column, 4);
}

// ---- Terminal settings --------------------------------------------------------------------

TEST(ConsoleTerminalTest, RawModeChangesOnlyTheInputSideAndIsUndoneAfterTheRead) {
  // Checks from both sides: the child compares its settings before and after the read, and the
  // parent looks at the terminal during raw mode and again after the child's exit.
  Pty pty;
  pty.Start([](int report) {
    termios before{}, after{};
    tcgetattr(kStandardInput, &before);
    StartConsole(kStandardInput, kStandardOutput);
    std::string line;
    LineEnd end = LineEnd::kEnter;
    ReadConsoleLine(line, end);
    tcgetattr(kStandardInput, &after);
    struct sigaction term {};
    // With a null new action sigaction() only reports the current one. SIGTERM must be back at its
    // default once the read is over, so that no handler of raw mode outlives it.
    sigaction(SIGTERM, nullptr, &term);
    bool same = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
                before.c_lflag == after.c_lflag && before.c_cc[VMIN] == after.c_cc[VMIN] &&
                before.c_cc[VTIME] == after.c_cc[VTIME];
    ReportText(report, std::string(same ? "same" : "changed") +
                           (term.sa_handler == SIG_DFL ? " default" : " handled"));
    return 0;
  });
  ASSERT_TRUE(pty.WaitForRawMode());
  TerminalSettings before = pty.InitialSettings();
  TerminalSettings raw = pty.Settings();
  // With these off, bytes arrive without waiting for a line end, are not echoed by the driver, and
  // Ctrl-C comes as a byte instead of a signal.
  EXPECT_EQ(raw.lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  // Keeps "\r" and "\n" apart and lets Ctrl-S and Ctrl-Q through instead of using them for flow
  // control.
  EXPECT_EQ(raw.iflag & (ICRNL | INLCR | IXON), 0u);
  EXPECT_EQ(raw.oflag, before.oflag);
  EXPECT_EQ(raw.cflag, before.cflag);
  // One byte at least and no timer: a read blocks until a key arrives.
  EXPECT_EQ(raw.cc[VMIN], 1);
  EXPECT_EQ(raw.cc[VTIME], 0);
  pty.Send("x\r");
  EXPECT_EQ(pty.WaitExit(5 * kSecond), 0);
  EXPECT_EQ(pty.Report(), "same default");
  EXPECT_EQ(pty.Settings(), before);
}

class ConsoleSignalTest : public testing::TestWithParam<int> {};

TEST_P(ConsoleSignalTest, SettingsAreRestoredWhenASignalEndsTheChildInRawMode) {
  const int signalNumber = GetParam();
  Pty pty;
  pty.Start([](int) {
    // The default action of SIGQUIT writes a core file; a limit of 0 keeps the test from leaving
    // one.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    StartConsole(kStandardInput, kStandardOutput);
    std::string line;
    LineEnd end = LineEnd::kEnter;
    ReadConsoleLine(line, end);
    // Reached only if the read returns in spite of the signal; 3 can't be mistaken for an expected
    // status, as those start above 128.
    return 3;
  });
  ASSERT_TRUE(pty.WaitForRawMode());
  pty.Send("abc");
  // The echo proves that the editor is at work in raw mode when the signal comes.
  pty.ReadUntil("abc");
  pty.Kill(signalNumber);
  // An end by signal is expected as 128 plus its number, so SIGTERM (15) gives 143. The child must
  // restore the terminal and still end as the signal demands.
  EXPECT_EQ(pty.WaitExit(5 * kSecond), 128 + signalNumber);
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

// SIGINT is sent to the process here, not typed. During a terminal read it ends the program,
// unlike the Ctrl-C key, which gives kBreak.
INSTANTIATE_TEST_SUITE_P(Signals, ConsoleSignalTest,
                         testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           // SIGINT is named by the default branch. A further signal needs a case
                           // of its own, since a second "Int" would be a duplicate test name.
                           switch (info.param) {
                             case SIGTERM:
                               return std::string("Term");
                             case SIGHUP:
                               return std::string("Hup");
                             case SIGQUIT:
                               return std::string("Quit");
                             default:
                               return std::string("Int");
                           }
                         });

// A program started with SIGHUP ignored, as nohup does, must survive it. SIG_IGN is set before the
// console starts, and raw mode may not replace it with its own handler. The pause gives a wrongly
// handled signal time to end the child before Running() is asked.
TEST(ConsoleTerminalTest, ASignalThatWasIgnoredStaysIgnoredInRawMode) {
  Pty pty;
  pty.Start([](int report) {
    signal(SIGHUP, SIG_IGN);
    StartConsole(kStandardInput, kStandardOutput);
    std::string line;
    LineEnd end = LineEnd::kEnter;
    ReadConsoleLine(line, end);
    ReportText(report, line);
    return 0;
  });
  ASSERT_TRUE(pty.WaitForRawMode());
  pty.Kill(SIGHUP);
  pty.ReadFor(kPauseMs);
  EXPECT_TRUE(pty.Running());
  pty.Send("ok\r");
  EXPECT_EQ(pty.WaitExit(5 * kSecond), 0);
  EXPECT_EQ(pty.Report(), "ok");
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

TEST(ConsoleTerminalTest, ATerminalThatGoesAwayEndsTheInput) {
  Pty pty;
  pty.Start([](int report) {
    // Losing the terminal also raises SIGHUP, whose default action would end the child before the
    // read could report the end of input.
    signal(SIGHUP, SIG_IGN);
    StartConsole(kStandardInput, kStandardOutput);
    std::string line;
    LineEnd end = LineEnd::kEnter;
    ReadConsoleLine(line, end);
    ReportText(report, EncodeResult(end, line));
    return 0;
  });
  ASSERT_TRUE(pty.WaitForRawMode());
  pty.Send("half");
  pty.ReadUntil("half");
  pty.Hangup();
  EXPECT_EQ(pty.WaitExit(5 * kSecond), 0);
  LineResult result = DecodeResult(pty.Report());
  EXPECT_EQ(result.end, 'X');
  // The characters typed before the hangup are given up, not returned as a last line.
  EXPECT_EQ(result.line, "");
}

TEST(ConsoleTerminalTest, RestoreTerminalIsHarmlessWithoutRawMode) {
  Pty pty;
  pty.Start([](int) {
    StartConsole(kStandardInput, kStandardOutput);
    RestoreTerminal();
    RestoreTerminal();
    return 0;
  });
  EXPECT_EQ(pty.WaitExit(5 * kSecond), 0);
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

// ---- Key wait -----------------------------------------------------------------------------

TEST(ConsoleTerminalTest, WaitForKeyDiscardsKeysTypedBeforeAndTakesOneKeyWithoutEcho) {
  // Three steps in one child: a read that leaves typed-ahead keys behind, the key wait, and a
  // second read that would reveal any bytes the wait left over.
  Pty pty;
  pty.Start([](int report) {
    StartConsole(kStandardInput, kStandardOutput);
    std::string line;
    LineEnd end = LineEnd::kEnter;
    ReadConsoleLine(line, end);  // "go"; the keys typed with it are still waiting
    ConsoleWrite("[wait]");
    WaitForKey();
    ConsoleWrite("[key]");
    ReadConsoleLine(line, end);  // what comes after the key
    ReportText(report, line);
    return 0;
  });
  ASSERT_TRUE(pty.WaitForRawMode());
  // Sent in one piece, so that "typed ahead" is already waiting when the first read ends at "\r".
  pty.Send("go\rtyped ahead");
  pty.ReadUntil("[wait]");
  // Any leftover key would end the wait at once, so a child still running after 600 ms has
  // discarded them.
  pty.ReadFor(3 * kPauseMs);
  EXPECT_TRUE(pty.Running()) << "the keys typed ahead ended the wait";
  EXPECT_EQ((pty.Settings().lflag & ECHO), 0u);
  // An arrow key is one key: the rest of its sequence must not reach the next read.
  pty.Send("\x1b[A");
  pty.ReadUntil("[key]");
  // The second read enters raw mode anew; keys sent earlier could be handled by the terminal
  // driver instead of the editor.
  ASSERT_TRUE(pty.WaitForRawMode());
  pty.Send("next\r");
  EXPECT_EQ(pty.WaitExit(5 * kSecond), 0);
  EXPECT_EQ(pty.Report(), "next");
  // The typed-ahead text and the arrow key must both be absent from the output.
  EXPECT_EQ(pty.Output(), "go[wait][key]next");
  EXPECT_EQ(pty.Settings(), pty.InitialSettings());
}

// ---- Width and terminal detection -----------------------------------------------------

struct WidthCase {
  unsigned short columns;
  int width;
};
void PrintTo(const WidthCase& c, std::ostream* out) {
  *out << c.columns << " columns";
}

class ConsoleWidthTest : public testing::TestWithParam<WidthCase> {};

TEST_P(ConsoleWidthTest, WidthIsTheTerminalsColumnCount) {
  PtyOptions options;
  options.columns = GetParam().columns;
  Pty pty(options);
  pty.Start([](int report) {
    StartConsole(kStandardInput, kStandardOutput);
    ReportText(report, std::to_string(ConsoleWidth()) + (ConsoleInputIsTerminal() ? " in" : "") +
                           (ConsoleOutputIsTerminal() ? " out" : ""));
    return 0;
  });
  EXPECT_EQ(pty.WaitExit(5 * kSecond), 0);
  EXPECT_EQ(pty.Report(), std::to_string(GetParam().width) + " in out");
}

// A terminal may report 0 columns when its size was never set; the width is then 80, as for output
// that is no terminal.
INSTANTIATE_TEST_SUITE_P(Sizes, ConsoleWidthTest,
                         testing::Values(WidthCase{80, 80}, WidthCase{132, 132}, WidthCase{40, 40},
                                         WidthCase{0, 80}));

// ---- Redirected input and output ------------------------------------------------------

// Console output to a file and input from a file or pipe, in this process.
class ConsoleRedirectedTest : public testing::Test {
 protected:
  void SetUp() override {
    out_ = open(dir_.File("out").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out_, 0);
  }
  // The console goes back to the standard descriptors before the test's own are closed, so it
  // never holds a closed number that a later open could reuse. The writer is joined while the
  // pipe's read end is still open, so input left unread by a failed test has to fit into the
  // pipe's buffer.
  void TearDown() override {
    JoinWriter();
    StartConsole(kStandardInput, kStandardOutput);
    if (in_ >= 0) close(in_);
    close(out_);
  }
  // Input from a file holding BYTES.
  void InputFromFile(const std::string& bytes) {
    dir_.Write("in", bytes);
    in_ = open(dir_.File("in").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in_, 0);
    StartConsole(in_, out_);
  }
  // Input from a pipe that delivers BYTES and then ends.
  void InputFromPipe(const std::string& bytes) {
    int p[2];
    ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
    // The thread gets its own copy of BYTES because it can outlive this call. Once started it
    // alone owns the write end, and its close is what gives the reader the end of input.
    writer_ = std::thread([fd = p[1], bytes] {
      // Small pieces, so that lines arrive split over several reads.
      for (std::size_t at = 0; at < bytes.size(); at += 7) {
        std::size_t n = std::min<std::size_t>(7, bytes.size() - at);
        if (write(fd, bytes.data() + at, n) != static_cast<ssize_t>(n)) break;
      }
      close(fd);
    });
    in_ = p[0];
    StartConsole(in_, out_);
  }
  void JoinWriter() {
    // A thread can be joined just once; the check lets both a test body and TearDown() call this.
    if (writer_.joinable()) writer_.join();
  }
  std::string Output() const { return dir_.Read("out"); }

  fixture::TempDir dir_;
  int in_ = -1;
  int out_ = -1;
  std::thread writer_;
};

struct ReadCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;  // then the end of input
};
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ConsoleReadTest : public ConsoleRedirectedTest, public testing::WithParamInterface<ReadCase> {
 protected:
  // Both variables start with values the read must replace, so one that leaves either untouched
  // fails.
  void ExpectLines() {
    for (const std::string& expected : GetParam().lines) {
      std::string line = "old";
      LineEnd end = LineEnd::kEndOfInput;
      ReadConsoleLine(line, end);
      EXPECT_EQ(end, LineEnd::kEnter);
      EXPECT_EQ(line, expected);
    }
    // Asks twice, because the end of input must be reported again on every further read.
    for (int again = 0; again < 2; ++again) {
      std::string line = "old";
      LineEnd end = LineEnd::kEnter;
      ReadConsoleLine(line, end);
      EXPECT_EQ(end, LineEnd::kEndOfInput);
      EXPECT_EQ(line, "");
    }
    JoinWriter();
    EXPECT_EQ(Output(), "") << "redirected input is not echoed";
    EXPECT_EQ(ConsoleColumn(), 1);
  }
};

TEST_P(ConsoleReadTest, FromAFile) {
  InputFromFile(GetParam().input);
  EXPECT_FALSE(ConsoleInputIsTerminal());
  ExpectLines();
}

// Pieces of 7 bytes cut through lines: "abc\r\ndef\n" arrives as "abc\r\nde" and "f\n", so the
// reader must keep the rest for the next line and join what comes later.
TEST_P(ConsoleReadTest, FromAPipe) {
  InputFromPipe(GetParam().input);
  ExpectLines();
}

// Just one "\r" directly before the line end is dropped, so "a\r\r\n" gives "a\r"; the end of
// input counts as a line end here, and "one\r" gives "one". Characters past 255 are skipped up to
// "\n" and don't become a line of their own: after 256 x the next line is "y". The NUL case passes
// its lengths explicitly, as a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ConsoleReadTest,
    testing::Values(
        ReadCase{"Empty", "", {}}, ReadCase{"CrLfAndLf", "abc\r\ndef\n", {"abc", "def"}},
        ReadCase{"LastLineWithoutLineEnd", "one\nlast", {"one", "last"}},
        ReadCase{"LastLineEndsInCr", "one\r", {"one"}},
        ReadCase{"EmptyLines", "\n\r\n\n", {"", "", ""}},
        ReadCase{"CrInsideALineKept", "a\rb\r\n", {"a\rb"}},
        ReadCase{"CrCrLfDropsOne", "a\r\r\n", {"a\r"}},
        ReadCase{"BlanksAndTabsKept", "  a b\t \n", {"  a b\t "}},
        ReadCase{"NulAndHighBytesKept", std::string("a\0b\xff\n", 5), {std::string("a\0b\xff", 4)}},
        ReadCase{"Exactly255", std::string(255, 'x') + "\r\n", {std::string(255, 'x')}},
        ReadCase{"CutAt255", std::string(256, 'x') + "\n" + "y\n", {std::string(255, 'x'), "y"}},
        ReadCase{"CutAt255WithCr", std::string(300, 'x') + "\r\nz", {std::string(255, 'x'), "z"}},
        ReadCase{"LongerThanOneBufferRead",
                 std::string(5000, 'l') + "\nnext\n",
                 {std::string(255, 'l'), "next"}},
        ReadCase{"ManyShortLines",
                 "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(ConsoleRedirectedTest, AReadErrorRaisesARunTimeError) {
  // A directory opened for reading fails every read with EISDIR.
  in_ = open(dir_.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Unlike a read error on a terminal, which counts as the end of input, a failing redirected read
  // is raised as an error.
  ASSERT_GE(in_, 0);
  StartConsole(in_, out_);
  std::string line;
  LineEnd end = LineEnd::kEnter;
  try {
    ReadConsoleLine(line, end);
    ADD_FAILURE() << "no run-time error";
  } catch (const errtrap::RunTimeError& error) {
    EXPECT_EQ(error.number, errtrap::kPathFileAccessError);
  }
}

// One console operation of an output case.
struct Put {
  // The text is unused for kNewLine.
  enum Kind { kWrite, kItem, kNewLine } kind;
  std::string text;
};

struct OutputCase {
  const char* name;
  std::vector<Put> puts;
  std::string bytes;
  int column;
};
void PrintTo(const OutputCase& c, std::ostream* out) {
  *out << c.name;
}

class ConsoleOutputTest : public ConsoleRedirectedTest,
                          public testing::WithParamInterface<OutputCase> {};

// The output is a file, so the width is 80 whatever terminal runs the tests, and the column
// numbers of the cases rely on that. The file is read without any flush, since each write goes out
// at once.
TEST_P(ConsoleOutputTest, WritesExactBytesAndTracksTheColumn) {
  StartConsole(kStandardInput, out_);
  EXPECT_EQ(ConsoleWidth(), 80);
  EXPECT_FALSE(ConsoleOutputIsTerminal());
  for (const Put& put : GetParam().puts) {
    switch (put.kind) {
      case Put::kWrite:
        ConsoleWrite(put.text);
        break;
      case Put::kItem:
        ConsolePrintItem(put.text);
        break;
      case Put::kNewLine:
        ConsoleNewLine();
        break;
    }
  }
  EXPECT_EQ(Output(), GetParam().bytes);
  EXPECT_EQ(ConsoleColumn(), GetParam().column);
}

// Seventy characters leave exactly 10 cells, columns 71 to 80. One hundred wrap once and end with
// the cursor in column 21.
const std::string k70(70, 'o');
const std::string k100(100, 'L');

// An item of 10 after k70 fills the line to column 80 and the cursor wraps to column 1, so "z"
// follows without a line break and ends in column 2; an item of 11 breaks first. Wrapping itself
// writes no byte: 81 characters stay 81 and leave column 2. The first abort text has 23 characters
// against 20 free cells, and with the 15 of the second the cursor reaches column 39. Tab goes to
// the next stop of 8, from column 3 to 9, so "c" ends in 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleOutputTest,
    testing::Values(
        OutputCase{"Nothing", {}, "", 1},
        OutputCase{"ItemAtColumnOne", {{Put::kItem, "abc"}}, "abc", 4},
        OutputCase{"ItemsSideBySide", {{Put::kItem, "ab"}, {Put::kItem, "cd"}}, "abcd", 5},
        OutputCase{"NewLine", {{Put::kWrite, "ab"}, {Put::kNewLine, ""}}, "ab\n", 1},
        OutputCase{"ItemThatFitsExactly",
                   {{Put::kWrite, k70}, {Put::kItem, "0123456789"}, {Put::kItem, "z"}},
                   k70 + "0123456789z",
                   2},
        OutputCase{"ItemOneTooLongBreaksFirst",
                   {{Put::kWrite, k70}, {Put::kItem, "0123456789A"}},
                   k70 + "\n0123456789A",
                   12},
        OutputCase{"AbortOrContinueTextInTwoItems",
                   {{Put::kWrite, std::string(60, '.')},
                    {Put::kItem, "Enter \"A\" to abort or \""},
                    {Put::kItem, "C\" to continue:"}},
                   std::string(60, '.') + "\nEnter \"A\" to abort or \"C\" to continue:",
                   39},
        OutputCase{"LongItemAtColumnOneNoBreak", {{Put::kItem, k100}}, k100, 21},
        OutputCase{"LongItemElsewhereBreaksOnce",
                   {{Put::kWrite, "abcd"}, {Put::kItem, k100}},
                   "abcd\n" + k100,
                   21},
        OutputCase{"EmptyItemAtTheLastColumn",
                   {{Put::kWrite, std::string(79, '-')}, {Put::kItem, ""}},
                   std::string(79, '-'),
                   80},
        OutputCase{"WriteWrapsPastTheWidth",
                   {{Put::kWrite, std::string(81, 'w')}},
                   std::string(81, 'w'),
                   2},
        OutputCase{"CarriageReturn", {{Put::kWrite, "abc\r"}}, "abc\r", 1},
        OutputCase{"BackspaceAndBell", {{Put::kWrite, "abc\b\a"}}, "abc\b\a", 3},
        OutputCase{"BackspaceStopsAtColumnOne", {{Put::kWrite, "a\b\b\b"}}, "a\b\b\b", 1},
        OutputCase{"TabStops", {{Put::kWrite, "ab\tc"}}, "ab\tc", 10},
        OutputCase{
            "LineBreakInsideAWrite", {{Put::kWrite, "abc\nde"}, {Put::kItem, "f"}}, "abc\ndef", 4}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

TEST(ConsoleOutputErrorTest, AFailedWriteRaisesARunTimeError) {
  // Every write to /dev/full fails with ENOSPC, which the console reports as a full disk.
  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  StartConsole(kStandardInput, full);
  try {
    ConsoleWrite("text");
    ADD_FAILURE() << "no run-time error";
  } catch (const errtrap::RunTimeError& error) {
    EXPECT_EQ(error.number, errtrap::kDiskFull);
  }
  // Lets go of the descriptor before it is closed, as the console's state outlives this test.
  StartConsole(kStandardInput, kStandardOutput);
  close(full);
}

// ---- Ctrl-C while redirected input is read ----------------------------------------------

TEST(ConsoleBreakTest, CtrlCAtTheTerminalBreaksARedirectedRead) {
  fixture::TempDir dir;
  const std::string fifo = dir.File("input");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Pty pty;
  pty.Start([&fifo](int report) {
    // Opened for writing as well, so that the read waits instead of seeing the end.
    int in = open(fifo.c_str(), O_RDWR);
    StartConsole(in, kStandardOutput);
    std::string line;
    LineEnd end = LineEnd::kEnter;
    ConsoleWrite("reading");
    ReadConsoleLine(line, end);
    // Read after the line input, to show that its SIGINT handler is removed again.
    struct sigaction interrupt {};
    sigaction(SIGINT, nullptr, &interrupt);
    ReportText(report, std::string(1, EndCode(end)) +
                           (interrupt.sa_handler == SIG_DFL ? " default" : " handled"));
    return 0;
  });
  pty.ReadUntil("reading");
  // "reading" is written before the read installs its handler, so seeing the text is not enough: a
  // Ctrl-C in between would meet the default action and end the child.
  ASSERT_TRUE(pty.WaitForHandler(SIGINT)) << pty.Output();
  pty.Send("\x03");  // the terminal turns it into SIGINT for the child
  EXPECT_EQ(pty.WaitExit(5 * kSecond), 0) << pty.Output();
  EXPECT_EQ(pty.Report(), "B default");
}

// Input and output are judged separately: standard input is a file while output is the terminal,
// so the report has " out" but no " in". The lines are read plainly, without raw mode or echo, and
// the terminal shows nothing.
TEST(ConsoleBreakTest, RedirectedInputIsReadAlthoughTheTerminalIsThere) {
  fixture::TempDir dir;
  dir.Write("answers", "A\r\nsecond\n");
  PtyOptions options;
  options.stdinPath = dir.File("answers");
  Pty pty(options);
  pty.Start([](int report) {
    StartConsole(kStandardInput, kStandardOutput);
    std::string first, second;
    LineEnd end1 = LineEnd::kBreak, end2 = LineEnd::kBreak;
    ReadConsoleLine(first, end1);
    ReadConsoleLine(second, end2);
    ReportText(report, first + "|" + second + "|" + EndCode(end1) + EndCode(end2) +
                           (ConsoleInputIsTerminal() ? " in" : "") +
                           (ConsoleOutputIsTerminal() ? " out" : ""));
    return 0;
  });
  EXPECT_EQ(pty.WaitExit(5 * kSecond), 0);
  EXPECT_EQ(pty.Report(), "A|second|EE out");
  EXPECT_EQ(pty.Output(), "");
}

}  // namespace
}  // namespace platform
