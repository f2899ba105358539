/*
 * Runs ParseArguments over tables of command lines: accepted ones are compared with the expected
 * options, refused ones with the exact message, and --help and --version with their flags. Each
 * case starts with its own Options and error string, so none depends on the one before. Many
 * messages come from the toolkit's parser, so a change of its wording shows up here too.
 */
#include "picdump/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace picdump {
namespace {

bool Parse(const std::vector<std::string_view>& args, Options& options, std::string& error) {
  return ParseArguments(args, options, error);
}

// One command line and the options it must give. Where the line leaves an option out, the expected
// value is the default from Options, such as 0 or false.
struct AcceptedCase {
  std::vector<std::string_view> args;
  DumpMode mode;
  bool json;
  std::int16_t loadMode;
  std::int16_t rowCount;
  bool findBlock;
  std::int16_t blockNumber;
  std::vector<std::string> files;
};

// Options are tried before, between and after the files, and "--mode=-3" even comes before the
// --entry it needs. Values are given both after "=" and as the next word, where "-32768" must be
// read as a number and not as an option. The case with two modes covers both ends of the range and
// shows that the last one wins.
TEST(ParseArgumentsTest, AcceptsEveryModeWithOptionsAnywhere) {
  const AcceptedCase cases[] = {
      {{"OLD"}, DumpMode::kDrawing, false, 0, 0, false, 0, {"OLD"}},
      {{"--json", "old.pic"}, DumpMode::kDrawing, true, 0, 0, false, 0, {"old.pic"}},
      {{"OLD", "--records"}, DumpMode::kRecords, false, 0, 0, false, 0, {"OLD"}},
      {{"--records", "--json", "A\\B"}, DumpMode::kRecords, true, 0, 0, false, 0, {"A\\B"}},
      {{"--entry", "A", "B"}, DumpMode::kEntry, false, 0, 0, false, 0, {"A", "B"}},
      {{"--entry", "--mode", "1", "--row-count=2400", "X"},
       DumpMode::kEntry,
       false,
       1,
       2400,
       false,
       0,
       {"X"}},
      {{"--mode=-3", "X", "--entry", "--find-block", "4"},
       DumpMode::kEntry,
       false,
       -3,
       0,
       true,
       4,
       {"X"}},
      {{"--entry", "--mode", "+2", "--find-block=-1", "--json", "X"},
       DumpMode::kEntry,
       true,
       2,
       0,
       true,
       -1,
       {"X"}},
      {{"--entry", "--mode", "32767", "--mode", "-32768", "X"},
       DumpMode::kEntry,
       false,
       -32768,
       0,
       false,
       0,
       {"X"}},
      // "--" ends the options, so a file may begin with a dash; "-" alone is a name.
      {{"--", "--json"}, DumpMode::kDrawing, false, 0, 0, false, 0, {"--json"}},
      {{"-"}, DumpMode::kDrawing, false, 0, 0, false, 0, {"-"}},
      {{"--entry", "A", "--", "-B"}, DumpMode::kEntry, false, 0, 0, false, 0, {"A", "-B"}},
  };
  for (const AcceptedCase& c : cases) {
    Options options;
    std::string error;
    // A refused line ends the test here, since its options would mean nothing. The label takes the
    // first argument, so every case in this table needs at least one.
    ASSERT_TRUE(Parse(c.args, options, error)) << c.args.front() << ": " << error;
    EXPECT_EQ(options.mode, c.mode) << c.args.front();
    EXPECT_EQ(options.json, c.json) << c.args.front();
    EXPECT_EQ(options.loadMode, c.loadMode) << c.args.front();
    EXPECT_EQ(options.rowCount, c.rowCount) << c.args.front();
    EXPECT_EQ(options.findBlock, c.findBlock) << c.args.front();
    EXPECT_EQ(options.blockNumber, c.blockNumber) << c.args.front();
    EXPECT_EQ(options.files, c.files) << c.args.front();
    EXPECT_FALSE(options.help);
    EXPECT_FALSE(options.version);
  }
}

// Covers missing and surplus files, options that clash or lack --entry, and values that are not
// whole numbers or lie outside the range. The eleven-digit block number would not fit 32 bits
// either and must be refused, not wrapped. The "\x9B" literal is split before "2J" because a hex
// escape takes in every hex digit that follows, so the 2 would become part of it.
TEST(ParseArgumentsTest, RefusesBadUsageWithAMessage) {
  const struct {
    std::vector<std::string_view> args;
    std::string error;
  } cases[] = {
      {{}, "missing operand"},
      {{"--json"}, "missing operand"},
      {{"--entry"}, "missing operand"},
      {{"A", "B"}, "extra operand 'B' (only --entry takes several FILEs)"},
      {{"--records", "A", "B"}, "extra operand 'B' (only --entry takes several FILEs)"},
      {{"--records", "--entry", "A"}, "--records and --entry cannot be combined"},
      {{"--mode", "1", "A"}, "option '--mode' needs --entry"},
      {{"--records", "--find-block=0", "A"}, "option '--find-block' needs --entry"},
      {{"--row-count", "5", "A"}, "option '--row-count' needs --entry"},
      {{"--frobnicate", "A"}, "unrecognized option '--frobnicate'"},
      {{"-x", "A"}, "invalid option -- 'x'"},
      {{"--json=1", "A"}, "option '--json' doesn't allow an argument"},
      // What was typed cannot act on the terminal that shows the message.
      {{"--\x1B]0;owned\x07", "A"}, R"(unrecognized option "--\x1B]0;owned\x07")"},
      {{"--entry",
        "--mode=\x9B"
        "2J",
        "A"},
       R"(invalid argument "\x9B2J" for '--mode' (a whole number from -32768 to 32767))"},
      {{"--entry", "A", "--mode"}, "option '--mode' requires an argument"},
      {{"--entry", "--mode", "one", "A"},
       "invalid argument 'one' for '--mode' (a whole number from -32768 to 32767)"},
      {{"--entry", "--mode=32768", "A"},
       "invalid argument '32768' for '--mode' (a whole number from -32768 to 32767)"},
      {{"--entry", "--mode=", "A"},
       "invalid argument '' for '--mode' (a whole number from -32768 to 32767)"},
      {{"--entry", "--mode", "1.5", "A"},
       "invalid argument '1.5' for '--mode' (a whole number from -32768 to 32767)"},
      {{"--entry", "--mode", "+-1", "A"},
       "invalid argument '+-1' for '--mode' (a whole number from -32768 to 32767)"},
      {{"--entry", "--mode", " 1", "A"},
       "invalid argument ' 1' for '--mode' (a whole number from -32768 to 32767)"},
      {{"--entry", "--row-count", "-1", "A"},
       "invalid argument '-1' for '--row-count' (a whole number from 0 to 32767)"},
      {{"--entry", "--find-block", "99999999999", "A"},
       "invalid argument '99999999999' for '--find-block' (a whole number from -32768 to 32767)"},
  };
  for (const auto& c : cases) {
    Options options;
    std::string error;
    // The expected message serves as the label, because the first case has no arguments to show.
    EXPECT_FALSE(Parse(c.args, options, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// "A B" alone would fail for its extra operand and "--records --entry" for the clash, but both
// checks come after the early return for help. The bare "--help" and "--version" lines show that
// no file is needed.
TEST(ParseArgumentsTest, HelpAndVersionNeedNothingElse) {
  const struct {
    std::vector<std::string_view> args;
    bool help;
    bool version;
  } cases[] = {
      {{"--help"}, true, false},
      {{"-h"}, true, false},
      {{"--version"}, false, true},
      {{"-V"}, false, true},
      // Help wins over what would be usage errors without it.
      {{"A", "B", "--help"}, true, false},
      {{"--records", "--entry", "-h"}, true, false},
  };
  for (const auto& c : cases) {
    Options options;
    std::string error;
    ASSERT_TRUE(Parse(c.args, options, error)) << error;
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.version, c.version);
  }
  // An unknown option before --help is still refused.
  Options options;
  std::string error;
  // The toolkit's parser fails on the whole line before the first option is applied, so --help is
  // never recorded.
  EXPECT_FALSE(Parse({"--bogus", "--help"}, options, error));
}

}  // namespace
}  // namespace picdump
