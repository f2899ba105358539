// The text item taken from a typed line, and the console line input around it: prompt,
// refusal with "Redo from start", end of input and the reply kept until a line is accepted.
#include "errtrap/line_input.h"

#include <gtest/gtest.h>

#include <string>

#include "errtrap/run_time_error.h"
#include "platform/console.h"
#include "platform/faults.h"
#include "testing/console_capture.h"
#include "testing/trap_reset.h"

namespace errtrap {
namespace {

// Checks the item parser on its own first, then the read loop that calls it. The parser runs over
// a table of lines, where a refused line must leave the item untouched. The loop runs on a console
// with scripted input and captured output, so that prompts, line breaks and refusals are compared
// as one string. The console functions take no handle, so a capture has to be in place before the
// prompt under test is written.
struct ItemCase {
  const char* name;
  std::string line;
  bool accepted;
  std::string item;  // when accepted
};

TEST(TakeTextItem, TakesOneItemOrRefusesTheLine) {
  // Quoted and unquoted items end by different rules. An unquoted item stops at the first comma,
  // which is then left over and refuses the line; a quoted one runs to its closing quote and may
  // hold commas and outer blanks.
  const ItemCase cases[] = {
      {"empty line", "", true, ""},
      {"only blanks, tabs and line feeds", " \t\n ", true, ""},
      {"plain word", "PART8", true, "PART8"},
      {"leading blanks, tabs and line feeds skipped", " \t\n part8", true, "part8"},
      {"trailing blanks removed", "A   ", true, "A"},
      {"inner blanks kept", "  my part  8 ", true, "my part  8"},
      {"trailing tab stays part of an unquoted item", "A\t", true, "A\t"},
      {"trailing NUL stays", std::string("A\0 ", 3), true, std::string("A\0", 2)},
      {"carriage return is not skipped at the start", "\rA", true, "\rA"},
      {"comma after an unquoted item", "A,C", false, ""},
      {"comma after blanks", "A ,", false, ""},
      {"lone comma", ",", false, ""},
      {"comma before anything", " ,A", false, ""},
      {"quoted item", "\"A\"", true, "A"},
      {"quoted item keeps blanks and commas", "\" a, b \"", true, " a, b "},
      {"quoted item after blanks and tabs", " \t\"A\"", true, "A"},
      {"blanks, tabs and line feeds after the closing quote", "\"A\" \t\n", true, "A"},
      {"empty quoted item", "\"\"", true, ""},
      {"quote without closing quote runs to the end", "\"abc, d ", true, "abc, d "},
      {"lone quote", "\"", true, ""},
      {"text after the closing quote", "\"A\"B", false, ""},
      {"comma after the closing quote", "\"A\",C", false, ""},
      {"second quoted item", "\"A\" \"B\"", false, ""},
      {"quote inside an unquoted item is plain text", "A\"B", true, "A\"B"},
      {"high bytes kept", "\xE9t\xE9", true, "\xE9t\xE9"},
  };
  for (const ItemCase& c : cases) {
    // Both outputs start with values that expose a missing or unwanted write: "old" must survive a
    // refusal, and the inverted flag fails the case if the call never sets it.
    std::string item = "old";
    bool accepted = !c.accepted;
    TakeTextItem(c.line, item, accepted);
    EXPECT_EQ(accepted, c.accepted) << c.name;
    EXPECT_EQ(item, c.accepted ? c.item : "old") << c.name;
  }
}

TEST(TakeTextItem, ItemMayBeTheLineItself) {
  // The quotes stand at 2 and 11, so the item is the 8 characters from 3; the blank at 12 is
  // skipped and the end, 13, is reached. The item is a view into the same string that is then
  // assigned.
  std::string text = "  \"in place\" ";
  bool accepted = false;
  TakeTextItem(text, text, accepted);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(text, "in place");
}

class ConsoleLineInputTest : public ::testing::Test {
 protected:
  // A trap armed by one test would change how errors are handled in the next; TearDown also runs
  // after a failed assertion.
  void SetUp() override { fixture::ResetTrapState(); }
  void TearDown() override { fixture::ResetTrapState(); }
};

struct InputCase {
  const char* name;
  std::string before;  // printed before the prompt
  std::string prompt;
  std::string input;
  std::string reply;
  std::string output;
};

TEST_F(ConsoleLineInputTest, ShowsPromptReadsAndRedoesRefusedLines) {
  // In the case with two refusals the prompt appears three times, the earlier text once. Each
  // refusal adds two line breaks, one that ends the typed line and one before "Redo from start",
  // then a third after it.
  const InputCase cases[] = {
      {"empty prompt", "", "", "part8\n", "part8", "\n"},
      {"prompt then line break", "", "Disk full [push ENTER]", "\n", "",
       "Disk full [push ENTER]\n"},
      {"carriage return before the line feed dropped", "", "", "A \r\n", "A", "\n"},
      {"refused line: prompt shown again, earlier text not", "Enter \"A\" to abort:", "> ",
       "A,C\n\"B\"x\n C \n", "C",
       "Enter \"A\" to abort:> \n\nRedo from start\n> \n\nRedo from start\n> \n"},
      {"refused line with empty prompt", "continue:", "", "A,C\nC\n", "C",
       "continue:\n\nRedo from start\n\n"},
      {"only the first line is read", "", "", "one\ntwo\n", "one", "\n"},
  };
  for (const InputCase& c : cases) {
    fixture::ConsoleCapture console(c.input);
    ASSERT_TRUE(console.Started());
    platform::ConsoleWrite(c.before);
    std::string reply = "old";
    ConsoleLineInput(c.prompt, reply);
    EXPECT_EQ(reply, c.reply) << c.name;
    EXPECT_EQ(console.Output(), c.output) << c.name;
  }
}

TEST_F(ConsoleLineInputTest, PromptThatDoesNotFitStartsANewLine) {
  fixture::ConsoleCapture console("\n");
  // The prompt is 22 characters long, so it would end in column 92. The expected line break comes
  // from printing the prompt as an item, not from the line input itself.
  platform::ConsoleWrite(std::string(70, 'x'));
  std::string reply;
  ConsoleLineInput("Disk full [push ENTER]", reply);
  EXPECT_EQ(console.Output(), std::string(70, 'x') + "\nDisk full [push ENTER]\n");
}

struct EndCase {
  const char* name;
  std::string input;
  std::string output;
};

TEST_F(ConsoleLineInputTest, InputThatEndsRaises62AsTheLibrarysAndKeepsTheReply) {
  // The error is raised before the line break that follows a read line, so the output stops right
  // after the prompt.
  const EndCase cases[] = {
      {"no input at all", "", "? "},
      {"ended after a refused line", "A,C\n", "? \n\nRedo from start\n? "},
  };
  for (const EndCase& c : cases) {
    fixture::ConsoleCapture console(c.input);
    std::string reply = "old";
    try {
      ConsoleLineInput("? ", reply);
      ADD_FAILURE() << c.name << ": no error raised";
    } catch (RunTimeError& error) {
      EXPECT_EQ(error.number, kInputPastEndOfFile) << c.name;
      // RaiseError marks every error as the tool's; the library part is set as the exception
      // passes through RunAsLibraryCode.
      EXPECT_EQ(error.part, ProgramPart::kLibrary) << c.name;
    }
    EXPECT_EQ(reply, "old") << c.name;
    EXPECT_EQ(console.Output(), c.output) << c.name;
  }
}

TEST_F(ConsoleLineInputTest, FailingConsoleWriteRaisesAsTheLibrarys) {
  // Writes to /dev/full fail with "no space left" on Linux, so the prompt cannot be shown and the
  // pending line is no help.
  fixture::ConsoleCapture console("\n", "/dev/full");
  ASSERT_TRUE(console.Started());
  std::string reply = "old";
  try {
    ConsoleLineInput("Disk full [push ENTER]", reply);
    ADD_FAILURE() << "no error raised";
  } catch (RunTimeError& error) {
    // Which number a failed write gives is left open here; it only has to be an error, marked as
    // the library's.
    EXPECT_NE(error.number, 0);
    EXPECT_EQ(error.part, ProgramPart::kLibrary);
  }
  EXPECT_EQ(reply, "old");
}

}  // namespace
}  // namespace errtrap
