// The command tail made from main's arguments.
#include "platform/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(CommandTail, JoinsTheArgumentsWithOneBlank) {
  struct Case {
    std::vector<const char*> argv;
    std::string tail;
  };
  // The program's name is left out, blanks inside an argument are kept, and an empty argument
  // still gets its separator, so "" and "new" give " new".
  const Case cases[] = {
      {{"drawcmp"}, ""},
      {{"drawcmp", "old"}, "old"},
      {{"drawcmp", "old", "new"}, "old new"},
      {{"drawcmp", "old new"}, "old new"},
      {{"drawcmp", " old", "new "}, " old new "},
      {{"drawcmp", "", "new"}, " new"},
      {{"drawcmp", "a,b", "\xff"}, "a,b \xff"},
  };
  for (const Case& c : cases) {
    // Each call has to replace the tail of the case before it.
    SetCommandTail(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(CommandTail(), c.tail) << "tail " << c.tail;
  }
  // With argc 0 the null argv is not read, and the last case's tail is cleared.
  SetCommandTail(0, nullptr);
  EXPECT_EQ(CommandTail(), "");
}

}  // namespace
}  // namespace platform
