// Tests of the markup helpers: the trimmed length, the blank mark, the markup classes, the
// cut and the blanking letter under each setting of the flags; the comma's shift and the
// first semicolon.
#include "piclib/markup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "errtrap/run_time_error.h"
#include "errtrap/trap.h"
#include "piclib/library_state.h"
#include "piclib/test_reset.h"
#include "testing/error_number.h"

namespace piclib {
namespace {

constexpr std::int16_t kUnset = -7;  // column 7 before the call, to see "unchanged"

class MarkupTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture::ResetLibraryState(); }
  void TearDown() override { fixture::ResetLibraryState(); }
  void SetFlags(std::int16_t keepMarkup, std::int16_t blankOnZ) {
    Library().KeepMarkup = keepMarkup;
    Library().BlankOnZ = blankOnZ;
  }
};

struct ScanCase {
  std::string in;
  std::int16_t keepMarkup;
  std::int16_t blankOnZ;
  std::string out;
  std::int16_t column7;  // kUnset: left as it was
};

// Every combination of the flags, for texts whose result must not depend on them.
const std::vector<std::pair<std::int16_t, std::int16_t>> kAllFlags = {
    {0, 1}, {1, 0}, {0, 0}, {1, 1}};

TEST_F(MarkupTest, ScanMarkupCases) {
  const std::vector<ScanCase> cases = {
      {"R1o", 0, 1, "R1", 2},
      {"R1ab", 0, 1, "R1", 0},
      {"ab", 0, 1, "a", 1},
      {"Rz", 0, 1, " ", 1},
      {"R1z5", 0, 1, " ", 0},
      {"R1a", 1, 0, "R1a", 0},
      {"Rab", 1, 0, "Rab", kUnset},
      {"Rz", 0, 0, "R", kUnset},
      {"R1z", 0, 0, "R1", 0},
      // The blank mark becomes a blank before the letter is cut off.
      {"R|1a", 0, 1, "R 1", 1},
      {"R|1a", 1, 0, "R 1a", 0},
      // Class 2 is o, t and u; y is the last class-1 letter; the bytes around a..z are not
      // letters.
      {"Rt", 0, 0, "R", 2},
      {"Ru", 0, 1, "R", 2},
      {"Rn", 0, 0, "R", 1},
      {"Ry", 0, 0, "R", 1},
      {"R`", 0, 1, "R`", 0},
      {"R{", 0, 1, "R{", 0},
      {"R\xe1", 0, 1, "R\xe1", 0},
      // The first character is never markup.
      {"aB", 0, 1, "aB", 0},
      {"a", 0, 1, "a", kUnset},
      // Trailing blanks go first, so a letter before them is the last character.
      {"R1o     ", 0, 0, "R1", 2},
      // A cut keeps the blanks before the letter; later positions lie past the end.
      {"R1 a", 0, 0, "R1 ", 1},
      {"Rzab", 0, 1, " ", 0},
      // NUL bytes are no blanks: they stay and are no markup.
      {std::string("R\0", 2), 0, 1, std::string("R\0", 2), 0},
      {std::string("R1o\0", 4), 0, 1, "R1", 0},
      // The blanking letter does not depend on KeepMarkup; without BlankOnZ it sets nothing.
      {"Rz", 1, 1, " ", 1},
      {"Rz", 1, 0, "Rz", kUnset},
      {"Rza", 1, 0, "Rza", kUnset},
      // Only the value 1 blanks.
      {"Rz", 0, 2, "R", kUnset},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE("text \"" + c.in + "\" flags " + std::to_string(c.keepMarkup) + "," +
                 std::to_string(c.blankOnZ));
    SetFlags(c.keepMarkup, c.blankOnZ);
    IntegerMatrix table(3, ElementRow{1, 2, 3, 4, 5, 6, 7, kUnset, 9});
    std::string text = c.in;
    const std::int16_t row = 1;
    ScanMarkup(text, table, row);
    EXPECT_EQ(text, c.out);
    const std::int16_t expected7 = c.column7;
    EXPECT_EQ(table[1], (ElementRow{1, 2, 3, 4, 5, 6, 7, expected7, 9}));
    EXPECT_EQ(table[0], (ElementRow{1, 2, 3, 4, 5, 6, 7, kUnset, 9}));
    EXPECT_EQ(table[2], (ElementRow{1, 2, 3, 4, 5, 6, 7, kUnset, 9}));
  }
}

TEST_F(MarkupTest, ScanMarkupTextsIndependentOfFlags) {
  const std::vector<ScanCase> cases = {
      {"A       ", 0, 0, "A", kUnset},
      // The blank made from the blank mark is not trimmed.
      {"AB|", 0, 0, "AB ", 0},
      {"        ", 0, 0, "", kUnset},
      {"", 0, 0, "", kUnset},
      // Upper-case letters are never markup.
      {"RES", 0, 0, "RES", 0},
      {"|||", 0, 0, "   ", 0},
  };
  for (const ScanCase& c : cases) {
    for (const auto& [keepMarkup, blankOnZ] : kAllFlags) {
      SCOPED_TRACE("text \"" + c.in + "\" flags " + std::to_string(keepMarkup) + "," +
                   std::to_string(blankOnZ));
      SetFlags(keepMarkup, blankOnZ);
      IntegerMatrix table(1, ElementRow{});
      table[0][7] = kUnset;
      std::string text = c.in;
      const std::int16_t row = 0;
      ScanMarkup(text, table, row);
      EXPECT_EQ(text, c.out);
      EXPECT_EQ(table[0][7], c.column7);
    }
  }
}

TEST_F(MarkupTest, ScanMarkupRowOutsideTableRaises9BeforeAnyChange) {
  SetFlags(0, 1);
  for (const std::int16_t row : {std::int16_t{-1}, std::int16_t{2}, std::int16_t{-32768}}) {
    SCOPED_TRACE(row);
    IntegerMatrix table(2, ElementRow{});
    std::string text = "A|bz  ";
    EXPECT_EQ(fixture::RaisedNumber([&] { ScanMarkup(text, table, row); }),
              errtrap::kSubscriptOutOfRange);
    EXPECT_EQ(text, "A|bz  ");
  }
}

struct SeparatorCase {
  std::string in;
  std::int16_t column0;
  std::int16_t shiftFlag;
  std::string out;
  std::int16_t column0Out;
};

TEST_F(MarkupTest, ApplySeparatorsCases) {
  const std::vector<SeparatorCase> cases = {
      {"A,B", 100, 1, "A,B", 116},
      {"A,B", 100, 2, "A,B", 100},
      {"A,B", 100, 0, "A,B", 100},
      {"A;B", 100, 1, "A,B", 100},
      {"A;B", 100, 2, "A,B", 100},
      {"A,B;C;D", 100, 1, "A,B,C;D", 116},
      // Only the first comma counts.
      {",,,", 0, 1, ",,,", 8},
      // 32760 + 24 wraps.
      {"AB,C", 32760, 1, "AB,C", -32752},
      {",", -32768, 1, ",", -32760},
      // The comma made from the semicolon does not move the element in the same call.
      {";A", 0, 1, ",A", 0},
      {";,", 0, 1, ",,", 16},
      {"", 5, 1, "", 5},
      {"ABC", 5, 1, "ABC", 5},
  };
  for (const SeparatorCase& c : cases) {
    SCOPED_TRACE("text \"" + c.in + "\" flag " + std::to_string(c.shiftFlag));
    IntegerMatrix table(3, ElementRow{-1, -2, -3, -4, -5, -6, -7, -8, -9});
    table[2][0] = c.column0;
    TextColumn texts = {"x;", "y,", c.in};
    const std::int16_t row = 2;
    ApplySeparators(table, texts, row, c.shiftFlag);
    EXPECT_EQ(texts[2], c.out);
    EXPECT_EQ(table[2], (ElementRow{c.column0Out, -2, -3, -4, -5, -6, -7, -8, -9}));
    EXPECT_EQ(texts[0], "x;");
    EXPECT_EQ(texts[1], "y,");
    EXPECT_EQ(table[1], (ElementRow{-1, -2, -3, -4, -5, -6, -7, -8, -9}));
  }
}

TEST_F(MarkupTest, ApplySeparatorsCommaLongTextWraps) {
  // A comma at position 5000 adds 40000, which wraps past 32767.
  IntegerMatrix table(1, ElementRow{});
  TextColumn texts = {std::string(4999, 'A') + ","};
  const std::int16_t row = 0;
  const std::int16_t shiftFlag = 1;
  ApplySeparators(table, texts, row, shiftFlag);
  EXPECT_EQ(table[0][0], -25536);
}

TEST_F(MarkupTest, ApplySeparatorsRowOutsideTableRaises9BeforeAnyChange) {
  const std::int16_t shiftFlag = 1;
  for (const std::int16_t row : {std::int16_t{-1}, std::int16_t{2}}) {
    SCOPED_TRACE(row);
    IntegerMatrix table(2, ElementRow{});
    TextColumn texts = {"a,;", "b,;"};
    EXPECT_EQ(fixture::RaisedNumber([&] { ApplySeparators(table, texts, row, shiftFlag); }),
              errtrap::kSubscriptOutOfRange);
    EXPECT_EQ(texts, (TextColumn{"a,;", "b,;"}));
  }
  // A text column longer than the matrix: the shift would write outside the matrix, so
  // nothing changes, the semicolon included.
  IntegerMatrix table(1, ElementRow{});
  TextColumn texts = {"", "A,;"};
  const std::int16_t row = 1;
  EXPECT_EQ(fixture::RaisedNumber([&] { ApplySeparators(table, texts, row, shiftFlag); }),
            errtrap::kSubscriptOutOfRange);
  EXPECT_EQ(texts[1], "A,;");
}

}  // namespace
}  // namespace piclib
