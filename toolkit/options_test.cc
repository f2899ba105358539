// The shared command-line parser: every form of an option GNU getopt_long takes, its
// abbreviations, and each usage error in GNU's words.
#include "toolkit/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkit {
namespace {

enum : int { kColor, kCount, kQuiet, kJobs, kLabel, kNull, kHelp };

constexpr OptionSpec kTable[] = {
    {"color", 0, Takes::kOptionalValue, kColor},
    {"count", 'c', Takes::kValue, kCount},
    {"quiet", 'q', Takes::kNothing, kQuiet},
    {"silent", 's', Takes::kNothing, kQuiet},  // a second spelling of --quiet
    {"jobs", 'j', Takes::kValue, kJobs},
    {"label", 'L', Takes::kValue, kLabel},
    {"", '0', Takes::kNothing, kNull},
    {"help", 'h', Takes::kNothing, kHelp},
};

// What a parse gave, written out: "id=value" per option ("id" alone without a value), then
// "| operands".
std::string Parsed(const std::vector<std::string_view>& args) {
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(kTable, args, line, error)) return "error: " + error;
  std::string text;
  for (const GivenOption& given : line.options) {
    text += std::to_string(given.definition->id);
    if (given.hasValue) text += "=" + std::string(given.value);
    text += " ";
  }
  text += "|";
  for (std::string_view operand : line.operands) text += " " + std::string(operand);
  return text;
}

TEST(ParseCommandLineTest, ReadsEveryFormGetoptLongReads) {
  const struct {
    std::vector<std::string_view> args;
    std::string parsed;
  } cases[] = {
      {{}, "|"},
      {{"a", "b"}, "| a b"},
      {{"--count=5", "--count", "6", "a"}, "1=5 1=6 | a"},
      {{"-c5", "-c", "6", "-qc7"}, "1=5 1=6 2 1=7 |"},
      {{"-q0s", "x"}, "2 5 2 | x"},
      // Options stand anywhere; "--" ends them; "-" alone is an operand.
      {{"a", "-q", "b", "--", "-q", "--count"}, "2 | a b -q --count"},
      {{"-", "-q"}, "2 | -"},
      // An optional value is only taken attached: "--color always" leaves "always" an operand.
      {{"--color", "always", "--color=never", "--color="}, "0 0=never 0= | always"},
      // A required value may be empty or begin with a dash.
      {{"--label=", "--label", "-q", "-L--x"}, "4= 4=-q 4=--x |"},
      // Abbreviations: any prefix that names one option; an exact name always wins.
      {{"--col", "--cou=3", "--q", "--si", "--j", "2", "--he"}, "0 1=3 2 2 3=2 6 |"},
      {{"--l=x", "--lab", "y"}, "4=x 4=y |"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.args), c.parsed) << c.parsed;
}

TEST(ParseCommandLineTest, RefusesInGnuWords) {
  const struct {
    std::vector<std::string_view> args;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--bogus=1", "a"}, "unrecognized option '--bogus=1'"},
      {{"--colors"}, "unrecognized option '--colors'"},
      {{"--co"}, "option '--co' is ambiguous; possibilities: '--color' '--count'"},
      {{"--c=1"}, "option '--c=1' is ambiguous; possibilities: '--color' '--count'"},
      {{"--quiet=yes"}, "option '--quiet' doesn't allow an argument"},
      {{"--qu=yes"}, "option '--quiet' doesn't allow an argument"},
      {{"--count"}, "option '--count' requires an argument"},
      {{"a", "--cou"}, "option '--count' requires an argument"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-qx"}, "invalid option -- 'x'"},
      {{"-c"}, "option requires an argument -- 'c'"},
      {{"-qj"}, "option requires an argument -- 'j'"},
      // Typed bytes that could act on a terminal are shown escaped.
      {{"--\x1B[2J"}, R"(unrecognized option "--\x1B[2J")"},
      {{"-\x9B"}, R"(invalid option -- "\x9B")"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.args), "error: " + c.error);
}

TEST(ParseCommandLineTest, MessagesAboutValuesAndOperands) {
  CommandLine line;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(kTable, {"--cou", "x\x07", "-j", "9"}, line, error));
  EXPECT_EQ(InvalidArgument(line.options[0], "a number"),
            R"(invalid argument "x\x07" for '--count' (a number))");
  EXPECT_EQ(OptionName(kTable[6]), "-0");
  EXPECT_EQ(MissingOperand({}), "missing operand");
  EXPECT_EQ(MissingOperand({"a"}), "missing operand after 'a'");
  EXPECT_EQ(ExtraOperand("c"), "extra operand 'c'");
  EXPECT_EQ(UsageMessage("picdiff", "missing operand"),
            "picdiff: missing operand\nTry 'picdiff --help' for more information.\n");
}

TEST(ParseWholeNumberTest, TakesASignedDecimalInRange) {
  const struct {
    std::string_view text;
    bool taken;
    long long value;
  } cases[] = {
      {"0", true, 0},    {"+7", true, 7},
      {"-5", true, -5},  {"10", true, 10},
      {"11", false, 0},  {"-6", false, 0},
      {"", false, 0},    {"+", false, 0},
      {"+-1", false, 0}, {" 1", false, 0},
      {"1 ", false, 0},  {"1.5", false, 0},
      {"0x1", false, 0}, {"99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    long long value = 0;
    EXPECT_EQ(ParseWholeNumber(c.text, -5, 10, value), c.taken) << c.text;
    if (c.taken) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace toolkit
