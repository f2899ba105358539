// Tests of the command-tail tokenizer: successive calls on one text with one shared
// position, as the comparison run makes them.
#include "tool/next_token.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tool {
namespace {

// Drives the tokenizer through a table in which each row gives a text, an entry position and the
// results expected from consecutive calls. One loop runs all rows and hands the position left by a
// call to the next, so a wrong position can also spoil the tokens after it. A scan that meets no
// separator through position 80 leaves 79, because the position reaches 81 and is then stepped
// back twice. A separator in position 80 leaves 80 instead, and further calls stay there.
struct Call {
  std::string token;
  std::int16_t positionLeft;
};

struct Case {
  const char* name;
  std::string text;
  // Entries outside 1 to 81 must come back unchanged, with an empty token.
  std::int16_t start;
  std::vector<Call> calls;  // made one after another, each from where the last one left
};

// 85 characters, each telling its position: 1 to 9, 0, 1 to 9, 0, ...
std::string Numbered(int length) {
  std::string text;
  // Positions 79 and 80 hold 9 and 0, so a call entered at 79 must give "90".
  for (int i = 1; i <= length; ++i) text.push_back(static_cast<char>('0' + i % 10));
  return text;
}

// A first word in 1 to 73, a blank in 74, HELLO in 75 to 79, then SEP in 80 and ZZ.
std::string WordBefore80(char sep) {
  // 73 + 1 + 5 = 79 characters come before the separator; another count would move it off the
  // limit.
  return std::string(73, 'X') + " HELLO" + sep + "ZZ";
}

TEST(NextTokenTest, SuccessiveCalls) {
  const std::string numbered = Numbered(85);
  const std::vector<Case> cases = {
      {"two words", "A B", 1, {{"A", 3}, {"B", 79}}},
      {"separator run of blanks and comma", "AB  ,CD", 1, {{"AB", 6}, {"CD", 79}}},
      {"alternating blanks and commas", "A , , B", 1, {{"A", 7}, {"B", 79}}},
      {"empty text", "", 1, {{"", 79}, {"", 79}}},
      {"one word only", "A", 1, {{"A", 79}, {"", 79}}},
      {"trailing blank", "A B ", 1, {{"A", 3}, {"B", 5}, {"", 79}}},
      {"leading comma gives an empty first token", ",A,B", 1, {{"", 2}, {"A", 4}, {"B", 79}}},
      {"leading blank gives an empty first token", " A", 1, {{"", 2}, {"A", 79}}},
      {"tab belongs to the word", "A\tB", 1, {{"A\tB", 79}, {"", 79}}},
      {"word of 85 characters",
       numbered,
       1,
       {{numbered.substr(0, 80), 79}, {numbered.substr(78, 2), 79}, {numbered.substr(78, 2), 79}}},
      {"word of exactly 80 characters",
       std::string(80, 'W'),
       1,
       {{std::string(80, 'W'), 79}, {"WW", 79}}},
      {"comma in 81 is never read",
       std::string(80, 'W') + ",Y",
       1,
       {{std::string(80, 'W'), 79}, {"WW", 79}}},
      {"word in 75 to 79 and a comma in 80",
       WordBefore80(','),
       1,
       {{std::string(73, 'X'), 75}, {"HELLO,", 80}, {",", 80}, {",", 80}}},
      {"word in 75 to 79 and a blank in 80",
       WordBefore80(' '),
       1,
       {{std::string(73, 'X'), 75}, {"HELLO", 80}, {"", 80}}},
      {"separator run reaching 80", "A" + std::string(84, ' ') + "B", 1, {{"A", 80}, {"", 80}}},
      {"comma run reaching 80", "A" + std::string(84, ',') + "B", 1, {{"A", 80}, {",", 80}}},
      {"entry at 81 reads nothing", "ABC", 81, {{"", 79}}},
      {"entry at 80 on a short text", "ABC", 80, {{"", 79}}},
      {"entry below 1 is left as it is", "A B", 0, {{"", 0}}},
      {"negative entry is left as it is", "A B", -5, {{"", -5}}},
      {"entry above 81 is left as it is", numbered, 82, {{"", 82}}},
      {"largest entry is left as it is", "A B", 32767, {{"", 32767}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int16_t position = c.start;
    // The leftover text makes a call that fails to clear the token show up, even when the position
    // is rejected.
    std::string token = "stale";
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      SCOPED_TRACE("call " + std::to_string(i + 1));
      NextToken(position, c.text, token);
      EXPECT_EQ(token, c.calls[i].token);
      // A mismatch does not stop the row, so failures in later calls may only follow from the
      // first one.
      EXPECT_EQ(position, c.calls[i].positionLeft);
    }
  }
}

}  // namespace
}  // namespace tool
