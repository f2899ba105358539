// picdiff's command line: every option in its long, short and bundled forms, and the usage
// errors with their messages.
#include "picdiff/arguments.h"

#include <gtest/gtest.h>

namespace picdiff {
namespace {

// A failed parse is reported with its message but does not stop the test, because the expectation
// is not fatal; the checks that follow then run on whatever had been filled in.
Options Parse(std::vector<std::string_view> args) {
  Options options;
  std::string error;
  EXPECT_TRUE(ParseArguments(args, options, error)) << error;
  return options;
}

TEST(ArgumentsTest, TakesEveryOption) {
  // With two operands and no options, what is checked is the default of each field.
  Options o = Parse({"a", "b"});
  EXPECT_EQ(o.diff.match, engine::MatchMode::kElements);
  EXPECT_EQ(o.diff.tolerance, 0);
  EXPECT_FALSE(o.diff.align);
  EXPECT_EQ(o.format, Format::kText);
  EXPECT_EQ(o.color, ColorWhen::kAuto);
  EXPECT_EQ(o.jobs, 0);
  EXPECT_EQ(o.oldName, "a");
  EXPECT_EQ(o.newName, "b");

  // Both long forms of a value appear here: joined by "=" as in --match=rows, and as the next
  // argument in --tolerance 3.
  o = Parse({"--match=rows", "--tolerance", "3", "--align", "--format=json", "--color=always",
             "--quiet", "--recursive", "--jobs=8", "a", "b"});
  EXPECT_EQ(o.diff.match, engine::MatchMode::kRows);
  EXPECT_EQ(o.diff.tolerance, 3);
  EXPECT_TRUE(o.diff.align);
  EXPECT_EQ(o.format, Format::kJson);
  EXPECT_EQ(o.color, ColorWhen::kAlways);
  EXPECT_TRUE(o.quiet);
  EXPECT_TRUE(o.recursive);
  EXPECT_EQ(o.jobs, 8);

  // Here -qra sets three flags at once, while -t5 and -fjson carry their value attached and -j 2
  // takes the next argument. --color=never stands between the operands, so an operand must not end
  // the options.
  o = Parse({"-qra", "-t5", "-j", "2", "-m", "rows", "-fjson", "a", "--color=never", "b"});
  EXPECT_TRUE(o.quiet && o.recursive && o.diff.align);
  EXPECT_EQ(o.diff.tolerance, 5);
  EXPECT_EQ(o.jobs, 2);
  EXPECT_EQ(o.diff.match, engine::MatchMode::kRows);
  EXPECT_EQ(o.format, Format::kJson);
  EXPECT_EQ(o.color, ColorWhen::kNever);
  EXPECT_EQ(o.newName, "b");

  // --color alone is auto and leaves the next argument an operand.
  o = Parse({"--color=always", "--color", "a", "b"});
  // The later --color replaces kAlways with kAuto. Had it taken "a" as its value, Parse would have
  // failed.
  EXPECT_EQ(o.color, ColorWhen::kAuto);
  // After "--" everything is an operand; a lone "-" is one too.
  o = Parse({"--", "-q", "-"});
  EXPECT_FALSE(o.quiet);
  EXPECT_EQ(o.oldName, "-q");
  EXPECT_EQ(o.newName, "-");
}

TEST(ArgumentsTest, HelpAndVersionNeedNoOperands) {
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_TRUE(Parse({"-h"}).help);
  EXPECT_TRUE(Parse({"-V"}).version);
  // A single operand would otherwise be a usage error, so this also shows that --version skips the
  // operand check.
  EXPECT_TRUE(Parse({"--version", "x"}).version);
}

TEST(ArgumentsTest, RefusesBadUsage) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  };
  // Numbers are tried just outside their range: -1 and 65536 for 0 to 65535, and 0 for --jobs. The
  // value error names the long option even when -t was typed. Printable input is quoted with
  // single quotes, and input with control bytes with double quotes and \x escapes. The \x9B
  // literal is split before "31m" because C++ would read the digits 3 and 1 as part of the escape.
  const Case cases[] = {
      {{}, "missing operand"},
      {{"a"}, "missing operand after 'a'"},
      {{"a", "b", "c"}, "extra operand 'c'"},
      {{"--bogus", "a", "b"}, "unrecognized option '--bogus'"},
      {{"-x", "a", "b"}, "invalid option -- 'x'"},
      {{"a", "b", "--tolerance"}, "option '--tolerance' requires an argument"},
      {{"a", "b", "-j"}, "option requires an argument -- 'j'"},
      {{"--align=yes", "a", "b"}, "option '--align' doesn't allow an argument"},
      {{"--match=columns", "a", "b"},
       "invalid argument 'columns' for '--match' (valid arguments are 'rows' and 'elements')"},
      {{"-t", "-1", "a", "b"},
       "invalid argument '-1' for '--tolerance' (a whole number from 0 to 65535)"},
      {{"-t", "65536", "a", "b"},
       "invalid argument '65536' for '--tolerance' (a whole number from 0 to 65535)"},
      {{"-t", "3x", "a", "b"},
       "invalid argument '3x' for '--tolerance' (a whole number from 0 to 65535)"},
      {{"--jobs=0", "a", "b"}, "invalid argument '0' for '--jobs' (a whole number from 1 to 1024)"},
      {{"--format=svgz", "a", "b"},
       "invalid argument 'svgz' for '--format' (valid arguments are 'text', 'json', 'jsonl', "
       "'svg', "
       "'html', 'dxf', 'png')"},
      {{"--view=under", "a", "b"},
       "invalid argument 'under' for '--view' (valid arguments are 'overlay' and "
       "'side-by-side')"},
      {{"--color=sometimes", "a", "b"},
       "invalid argument 'sometimes' for '--color' (valid arguments are 'auto', 'always' and "
       "'never')"},
      // What was typed never reaches the terminal raw.
      {{"--match=\x1B[2J", "a", "b"},
       "invalid argument \"\\x1B[2J\" for '--match' (valid arguments are 'rows' and "
       "'elements')"},
      {{"--\x9B"
        "31m",
        "a", "b"},
       "unrecognized option \"--\\x9B31m\""},
      {{"-\x07", "a", "b"}, "invalid option -- \"\\x07\""},
      {{"a", "b", "\x1B]0;x\x07"}, "extra operand \"\\x1B]0;x\\x07\""},
  };
  // Options and error are made anew for each case, so nothing carries over from the one before.
  // The expected message is streamed on failure to tell which case it was.
  for (const Case& c : cases) {
    Options options;
    std::string error;
    EXPECT_FALSE(ParseArguments(c.args, options, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace picdiff
