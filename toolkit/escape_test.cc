/*
 * Checks the functions that append escaped text, JSON strings, hex bytes and padded numbers to a
 * string, and the one that makes a name fit to print. Most tests run a table of inputs beside the
 * exact output expected, so a changed escape fails on its own row. One test instead sends every
 * byte value through the JSON writer and a parser and compares the result with the input.
 */
#include "toolkit/escape.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "toolkit/test_json.h"

namespace toolkit {
namespace {

using namespace std::string_view_literals;

TEST(AppendQuotedTextTest, MakesWhatAReportCannotShowVisible) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"", R"("")"},
      {"ABC", R"("ABC")"},
      {"A B", R"("A B")"},
      {"AB  ", R"("AB\x20\x20")"},
      {"   ", R"("\x20\x20\x20")"},
      {" A", R"(" A")"},
      {"A\0B"sv, R"("A\x00B")"},
      {"\0\0"sv, R"("\x00\x00")"},
      {"\0"
       "1"sv,
       R"("\x001")"},
      {"A \0"sv, R"("A \x00")"},  // the blank is not at the end
      {"\t\n\r\x1F\x7F", R"("\x09\x0A\x0D\x1F\x7F")"},
      {"\x80\xE9\xFF", R"("\x80\xE9\xFF")"},
      {R"(a"b\c)", R"("a\"b\\c")"},
      {"NUL!", R"("NUL!")"},
      {"~|;,", R"("~|;,")"},
  };
  for (const auto& c : cases) {
    // Starting from "x" shows that the function appends; one that cleared or overwrote its output
    // would lose the letter.
    std::string out = "x";
    AppendQuotedText(out, c.text);
    EXPECT_EQ(out, "x" + std::string(c.shown));
  }
}

TEST(AppendJsonStringTest, WritesEachByteAsTheCodePointOfItsValue) {
  const struct {
    std::string_view text;
    std::string_view json;
  } cases[] = {
      {"", R"("")"},
      {"AB  ", R"("AB  ")"},
      {"A\0B"sv, R"("A\u0000B")"},
      {"\t\n\x1F", R"("\u0009\u000A\u001F")"},
      {"\x7F", R"("\u007F")"},
      {R"(a"b\c/)", R"("a\"b\\c/")"},
      {"\x80", R"("\u0080")"},
      {"\x9B[31m\x9F", R"("\u009B[31m\u009F")"},
      {"\xA0", "\"\xC2\xA0\""},
      {"\xE9", "\"\xC3\xA9\""},
      {"\xFF", "\"\xC3\xBF\""},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, c.json);
  }
}

// A name with nothing to escape comes back bare, its backslashes single. One byte that needs an
// escape puts the whole name in quotes, and then quotes and backslashes in it are escaped too.
TEST(ShownNameTest, EscapesANameThatCouldActOnTheTerminal) {
  const struct {
    std::string_view name;
    std::string_view shown;
  } cases[] = {
      {"OLD", "OLD"},
      {"sub\\part7.pic", "sub\\part7.pic"},
      {" lead", " lead"},
      {"", ""},
      {"\x1B[2J", R"("\x1B[2J")"},
      {"a\nb", R"("a\x0Ab")"},
      {"trail ", R"("trail\x20")"},
      {"\x9B"
       "1m",
       R"("\x9B1m")"},
      {"caf\xC3\xA9", R"("caf\xC3\xA9")"},
      {R"(say"x\y)", R"("say\"x\\y")"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.shown;
}

TEST(AppendJsonStringTest, EveryByteReadsBackAsItself) {
  std::string all;
  // The counter is an int because a char could not reach 256 to end the loop.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string out;
  AppendJsonString(out, all);
  EXPECT_EQ(toolkit_test::ParseJson(out).Text(), all);
}

TEST(AppendHexBytesTest, WritesUpperCasePairs) {
  std::string out;
  // The sv suffix keeps the length of the literal; as a plain C string it would end at the zero
  // byte and give only "03".
  AppendHexBytes(out, "\x03\0\xAB\x7f"sv);
  EXPECT_EQ(out, "03 00 AB 7F");
  out.clear();
  AppendHexBytes(out, "");
  EXPECT_EQ(out, "");
}

// The width is a minimum and the sign counts towards it: -5 in 7 gets five blanks, while 123456 in
// 3 keeps all its digits.
TEST(AppendNumberTest, RightAlignsInTheWidth) {
  const struct {
    long long value;
    int width;
    std::string_view shown;
  } cases[] = {
      {0, 0, "0"},        {-32768, 0, "-32768"}, {7, 4, "   7"},
      {-5, 7, "     -5"}, {123456, 3, "123456"}, {32767, 7, "  32767"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendNumber(out, c.value, c.width);
    EXPECT_EQ(out, c.shown);
  }
}

}  // namespace
}  // namespace toolkit
