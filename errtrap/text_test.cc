// The shared text helpers: trimming, the text limit, comparing, integer texts and numeric
// values.
#include "errtrap/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "errtrap/run_time_error.h"
#include "testing/error_number.h"

namespace errtrap {
namespace {

using namespace std::string_literals;

// Both overloads run over the same table, the string one on a copy so that the view still sees the
// untouched text. The s suffix is needed where a text holds NUL bytes: a plain literal would end
// at the first one, and "AB\0  " would be tested as "AB".
TEST(TrimTrailingBlanks, RemovesOnlyTheBlankByte) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"    ", ""},
      {"AB  ", "AB"},
      {"  AB", "  AB"},
      {"A B ", "A B"},
      {"AB\t", "AB\t"},
      {"AB\0  "s, "AB\0"s},
      {"\0\0\0"s, "\0\0\0"s},
      {"AB \xA0", "AB \xA0"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    TrimTrailingBlanks(text);
    EXPECT_EQ(text, c.expected);

    std::string_view view = c.text;
    TrimTrailingBlanks(view);
    EXPECT_EQ(view, c.expected);
    // The view must be shortened, not moved to a copy. This holds for a text of nothing but blanks
    // too, where substr(0, 0) keeps the start pointer.
    EXPECT_EQ(view.data(), c.text.data());
  }
}

// Starts at 32765 bytes, so "ab" lands exactly on the limit of 32767. An empty append there still
// passes, because 32767 is not greater than 32767 - 0, while one more byte is refused.
TEST(AppendText, RaisesOutOfStringSpacePastTheLimit) {
  std::string text(kMaxTextLength - 2, 'x');
  AppendText(text, "ab");
  EXPECT_EQ(text.size(), kMaxTextLength);
  AppendText(text, "");
  EXPECT_EQ(text.size(), kMaxTextLength);
  EXPECT_TRUE(fixture::Raises(kOutOfStringSpace, [&] { AppendText(text, "c"); }));
  EXPECT_EQ(text.size(), kMaxTextLength) << "a refused append must not change the text";

  // An addition longer than the limit itself has its own check in AppendText, made first: 32767 -
  // 32768 in std::size_t would wrap to a huge number and let the append through.
  std::string empty;
  std::string huge(kMaxTextLength + 1, 'y');
  EXPECT_THROW(AppendText(empty, huge), RunTimeError);
  EXPECT_TRUE(empty.empty());
}

TEST(CompareTexts, UnsignedBytesThenLength) {
  struct Case {
    std::string a;
    std::string b;
    int sign;
  };
  // Bytes above 0x7F must sort after the ASCII ones; compared as signed characters, "\x80" (-128)
  // would come before "\x7F" (127).
  const Case cases[] = {
      {"", "", 0},         {"ABC", "ABC", 0}, {"ABC", "ABD", -1},     {"B", "ABC", 1},
      {"\x80", "\x7F", 1}, {"\xFF", "A", 1},  {"AB", "ABC", -1},      {"", "A", -1},
      {"AB ", "AB", 1},    {"abc", "ABC", 1}, {"A\0B"s, "A\0C"s, -1}, {"A\0"s, "A"s, 1},
  };
  for (const Case& c : cases) {
    // Each pair is also compared with its arguments swapped and must give the opposite sign. Only
    // the sign is checked, because the header promises no particular magnitude.
    int forward = CompareTexts(c.a, c.b);
    int backward = CompareTexts(c.b, c.a);
    EXPECT_EQ((forward > 0) - (forward < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ((backward > 0) - (backward < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

TEST(IntegerText, BlankOrMinusThenDigits) {
  struct Case {
    std::int16_t value;
    std::string integerText;
  };
  // -32768 is the edge case: its magnitude 32768 does not fit 16 bits, so PutIntegerItem widens
  // the value to int before negating it.
  const Case cases[] = {
      {0, " 0"},         {7, " 7"},          {-5, "-5"},         {10, " 10"},
      {32767, " 32767"}, {-32768, "-32768"}, {-32767, "-32767"}, {100, " 100"},
  };
  for (const Case& c : cases) {
    // The texts start with "x" to show that the helpers append and do not replace.
    std::string text = "x";
    AppendIntegerText(text, c.value);
    EXPECT_EQ(text, "x" + c.integerText);

    std::string item = "x";
    AppendNumberItem(item, c.value);
    EXPECT_EQ(item, "x" + c.integerText + " ");
  }
}

// Eight items are the most that AppendNumberItems builds in its stack array; 16, 17 and 40 go
// through the longer string. The expected text comes from appending the items singly.
TEST(IntegerText, NumberItemsAreTheItemsOneAfterTheOther) {
  // A row's eight words, and longer lists.
  for (std::size_t count : {0u, 1u, 8u, 16u, 17u, 40u}) {
    std::vector<std::int16_t> values;
    std::string expected = "x";
    for (std::size_t i = 0; i < count; ++i) {
      // Multiples of 3 give values such as -32768 and -32765, whose items fill the seven bytes
      // reserved for each; the others are short (7, 14, 28), so items of unequal length must still
      // join without gaps.
      const auto value = static_cast<std::int16_t>(i % 3 == 0 ? -32768 + i : 7 * i);
      values.push_back(value);
      AppendNumberItem(expected, value);
    }
    std::string items = "x";
    AppendNumberItems(items, values);
    EXPECT_EQ(items, expected) << count;
  }
  const std::string full(kMaxTextLength - 8, 'x');
  std::string text = full;
  const std::int16_t values[] = {1, 22};  // " 1  22 " is seven bytes
  AppendNumberItems(text, values);
  EXPECT_EQ(text, full + " 1  22 ");
  // With 32761 bytes in place the seven of the items would make 32768, one past the limit; before,
  // 32759 + 7 = 32766 still fitted.
  text = full + "xx";
  EXPECT_THROW(AppendNumberItems(text, values), RunTimeError);
  EXPECT_EQ(text, full + "xx") << "refused items must not leave their digits behind";
}

// Four bytes are free. " 123 " needs five and is refused whole, " 123" then fills the text
// exactly, and after that not even " 0" fits.
TEST(IntegerText, RespectsTheTextLimitWholeOrNotAtAll) {
  const std::string full(kMaxTextLength - 4, 'x');
  std::string text = full;
  EXPECT_THROW(AppendNumberItem(text, std::int16_t{123}), RunTimeError);
  EXPECT_EQ(text, full) << "a refused number item must not leave its digits behind";
  AppendIntegerText(text, std::int16_t{123});
  EXPECT_EQ(text, full + " 123");
  EXPECT_THROW(AppendIntegerText(text, std::int16_t{0}), RunTimeError);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NumericValue, ReadsTheNumberAtTheStart) {
  struct Case {
    std::string text;
    double expected;
  };
  // An exponent letter without digits counts as exponent 0, so "1E" is 1. A sign leads into the
  // decimal path, where "&" is no digit, so "-&H1F" is 0. The 16-bit reading goes by value and not
  // by digit count: "&H0000FFFF" is -1, but "&H10000" is 65536.
  const Case cases[] = {
      {"", 0},
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"3.25", 3.25},
      {"-0.5", -0.5},
      {"+.5", 0.5},
      {".5", 0.5},
      {"5.", 5},
      {"1E3", 1000},
      {"1e3", 1000},
      {"1D3", 1000},
      {"1d-2", 0.01},
      {"2.5E+2", 250},
      {"-1.5e-1", -0.15},
      // Blanks, tabs, line feeds and carriage returns are skipped anywhere.
      {"1 2", 12},
      {"  3  4.5", 34.5},
      {"\t-\n1\r2 . 5 E 1", -125},
      {"1 e 2", 100},
      // Reading stops at the first character that cannot continue the number.
      {"12AB", 12},
      {"1.2.3", 1.2},
      {"1,5", 1},
      {"1E", 1},
      {"1E+", 1},
      {"1E-x", 1},
      {"1EE2", 1},
      {"--5", 0},
      {"+-5", 0},
      {"5-3", 5},
      {"p=3", 0},
      // No digits give 0.
      {"-", 0},
      {"+", 0},
      {".", 0},
      {"E5", 0},
      {".E5", 0},
      {"ABC", 0},
      {"   ", 0},
      // Ampersand forms: hexadecimal after H, octal otherwise.
      {"&H1F", 31},
      {"&h1f", 31},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&H0000FFFF", -1},
      {"&H1FG", 31},
      {"&H", 0},
      {"&17", 15},
      {"&O17", 15},
      {"&o17", 15},
      {"&O", 0},
      {"&8", 0},
      {"&178", 15},
      {"&177777", -1},
      {" & H 1 F", 31},
      {"-&H1F", 0},
      {"1&H1F", 1},
  };
  for (const Case& c : cases) {
    // Starts from a value no case expects, so a call that stored nothing would fail.
    double value = -999;
    NumericValue(c.text, value);
    EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
  }
}

// The comparison is exact, to the last bit. Building the value digit by digit in a double would
// round many times and could miss these results.
TEST(NumericValue, RoundsOnceFromTheWrittenDigits) {
  struct Case {
    std::string text;
    double expected;
  };
  const Case cases[] = {
      {"0.1", 0.1},
      {"1.7976931348623157E308", 1.7976931348623157e308},
      {"4.9406564584124654E-324", 4.9406564584124654e-324},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"0.000000000000000000000000000001", 1e-30},
      // Halfway between 1 and the next double: ties to even, unless any later digit is set.
      {"1.00000000000000011102230246251565404236316680908203125", 1.0},
      {"1.000000000000000111022302462515654042363166809082031250000000001", 1.0000000000000002},
  };
  for (const Case& c : cases) {
    double value = 0;
    NumericValue(c.text, value);
    EXPECT_EQ(value, c.expected) << c.text;
  }
}

TEST(NumericValue, ExtremeExponentsAndDigitStrings) {
  struct Case {
    std::string text;
    double expected;
  };
  // "1E400" has exponent 401 in the 0.ddd form, past the limit of 400, and skips from_chars;
  // "1E309" has 310 and becomes infinity through its out-of-range result. In "0.", 5000 zeros and
  // "1E5000", the zeros bring the exponent to -5000 and the written one back to 0, giving 0.1.
  const Case cases[] = {
      {"1E400", kInf},
      {"-1E400", -kInf},
      {"1E309", kInf},
      {"1E-400", 0},
      {"-1E-400", 0},
      {"1E99999999999999999999999999", kInf},
      {"1E-99999999999999999999999999", 0},
      {"0E99999", 0},
      {"0.0000E-5", 0},
      {"1" + std::string(5000, '0'), kInf},
      {"0." + std::string(5000, '0') + "1E5000", 0.1},
      {"1" + std::string(2000, '0') + "E-2000", 1},
      // Past the kept digits a nonzero digit still breaks the tie upward.
      {"1.00000000000000011102230246251565404236316680908203125" + std::string(3000, '0') + "1",
       1.0000000000000002},
  };
  for (const Case& c : cases) {
    double value = -999;
    NumericValue(c.text, value);
    EXPECT_EQ(value, c.expected) << c.text.substr(0, 60);
    // 0.0 and -0.0 compare equal, so the sign of a zero needs its own check; "-1E-400" is the case
    // that could show it.
    if (value == 0) {
      EXPECT_FALSE(std::signbit(value)) << "zero is never negative";
    }
  }
}

TEST(NumericValue, LongDigitStringsAreFast) {
  // A million digits must be read in one linear pass.
  std::string text(1'000'000, '7');
  double value = 0;
  NumericValue(text, value);
  EXPECT_EQ(value, kInf);
  // Blanks after the point are skipped without counting as places, so the result is 0.25 and not a
  // tiny number.
  text = "0." + std::string(1'000'000, ' ') + "25";
  NumericValue(text, value);
  EXPECT_EQ(value, 0.25);
}

TEST(NumericValue, HexadecimalPast32BitsOverflows) {
  for (const char* text : {"&H100000000", "&HFFFFFFFFF", "&O77777777777777"}) {
    double value = 0;
    EXPECT_TRUE(fixture::Raises(kOverflow, [&] { NumericValue(text, value); })) << text;
  }
  double value = 0;
  // The overflow check looks at the value after each digit and not at how many digits there are;
  // the zeros keep it at 0.
  NumericValue("&H" + std::string(100000, '0') + "1F", value);
  EXPECT_EQ(value, 31) << "leading zeros never overflow";
}

}  // namespace
}  // namespace errtrap
