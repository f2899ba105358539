// 16-bit words: the wrap of two's complement arithmetic and the conversions from real values.
#pragma once

#include <cstdint>

namespace errtrap {

// VALUE kept to 16 bits, two's complement. All word arithmetic that wraps goes through here.
constexpr std::int16_t Wrap16(std::int64_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value)));
}

// VALUE rounded to the nearest integer, a tie going to the even neighbour (80.5 gives 80).
// Raises 6 (Overflow) when the result lies outside -32768..32767 or VALUE is not a number.
void RoundToWord(const double& value, std::int16_t& word);

// The whole part of VALUE, rounded toward minus infinity; raises 6 like RoundToWord.
void FloorToWord(const double& value, std::int16_t& word);

}  // namespace errtrap
