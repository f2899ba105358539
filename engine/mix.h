// The integer mix that the engine's hash tables are keyed by.
#pragma once

#include <cstdint>

namespace engine {

// A 64-bit mix of VALUE (splitmix64's finaliser), for hash tables of integers.
inline std::uint64_t Mix(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ULL;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31);
}

}  // namespace engine
