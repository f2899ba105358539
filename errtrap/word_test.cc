// The 16-bit wrap and the conversions from real values to words.
#include "errtrap/word.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "errtrap/run_time_error.h"

namespace errtrap {
namespace {

TEST(Wrap16, KeepsTheLow16BitsAsTwosComplement) {
  struct Case {
    std::int64_t value;
    std::int16_t expected;
  };
  // Worked rows: 65535 is 0xFFFF, which reads as -1; -32700 - 346 is -33046, and adding 65536
  // gives 32490; 2^40 has its low 16 bits clear, so 0 remains.
  const Case cases[] = {
      {0, 0},          {32767, 32767},       {32768, -32768}, {-32768, -32768},
      {-32769, 32767}, {65535, -1},          {65536, 0},      {-32700 - 346, 32490},
      {0 - 161, -161}, {0x12345678, 0x5678}, {-1, -1},        {std::int64_t{1} << 40, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap16(c.value), c.expected) << c.value;
}

// nullopt: the conversion raises 6 (Overflow).
std::optional<std::int16_t> Converted(void (&convert)(const double&, std::int16_t&), double value) {
  // No case below expects 12345, so a conversion that returned without storing its result would
  // fail the comparison too.
  std::int16_t word = 12345;
  try {
    convert(value, word);
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number, kOverflow);
    EXPECT_EQ(word, 12345) << "an overflowing conversion must leave the word alone";
    return std::nullopt;
  }
  return word;
}

// An expected value and nullopt never compare equal, so a missing raise fails a row just as an
// unwanted one does.
struct ConversionCase {
  double value;
  std::optional<std::int16_t> expected;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(RoundToWord, NearestWithTiesToEven) {
  // The limits apply after rounding: -32768.5 has floor -32769, an odd number, so the tie goes up
  // to -32768 and fits, while 32767.5 goes up to 32768 and raises. 0.49999999999999994 is the
  // largest double below 0.5; adding 0.5 and taking the floor would wrongly give 1.
  const ConversionCase cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {0.5 * 161, 80},
      {1.0 * 161, 161},
      {0.49999999999999994, 0},
      {2.5000000000000004, 3},
      {-7.6, -8},
      {7.4, 7},
      {32767.0, 32767},
      {32767.4, 32767},
      {32767.5, std::nullopt},
      {-32768.0, -32768},
      {-32768.5, -32768},
      {-32768.6, std::nullopt},
      {-32769.5, std::nullopt},
      {1e300, std::nullopt},
      {kNaN, std::nullopt},
      {kInf, std::nullopt},
      {-kInf, std::nullopt},
  };
  for (const ConversionCase& c : cases) {
    EXPECT_EQ(Converted(RoundToWord, c.value), c.expected) << c.value;
  }
}

TEST(FloorToWord, TowardMinusInfinity) {
  // Here too the floor comes before the range test: 32767.9 becomes 32767 and fits, -32768.1
  // becomes -32769 and raises.
  const ConversionCase cases[] = {
      {0.0, 0},
      {0.9, 0},
      {-0.1, -1},
      {-1.0, -1},
      {2.5, 2},
      {-2.5, -3},
      {32767.9, 32767},
      {32768.0, std::nullopt},
      {-32768.0, -32768},
      {-32767.5, -32768},
      {-32768.1, std::nullopt},
      {kNaN, std::nullopt},
      {-kInf, std::nullopt},
  };
  for (const ConversionCase& c : cases) {
    EXPECT_EQ(Converted(FloorToWord, c.value), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace errtrap
