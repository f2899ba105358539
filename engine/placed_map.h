// Elements as placed after a move (shape and coordinates), as keys of the engine's hash
// table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/flat_map.h"

namespace engine {

// An element's shape and its coordinates, packed: each coordinate as it can stand in a
// drawing (16 bits, biased to 0 to 65535), so that a table of a drawing's places stays small.
struct PlacedKey {
  std::uint32_t first = 0;   // x, then y in the high half
  std::uint32_t second = 0;  // the second point's (of a one-point kind, its zeros)
  std::int32_t shape = 0;
  bool operator==(const PlacedKey&) const = default;
};

// The key of an element of SHAPE with the coordinates POINT (moved, perhaps), or nothing when
// one of them lies outside what a drawing holds: such an element equals none of a drawing's.
inline std::optional<PlacedKey> PlaceOf(std::int32_t shape,
                                        const std::array<std::int32_t, 4>& point) {
  std::array<std::uint32_t, 4> biased{};
  for (std::size_t c = 0; c < point.size(); ++c) {
    biased[c] = static_cast<std::uint32_t>(point[c]) + 32768u;
    if (biased[c] > 65535u) return std::nullopt;
  }
  return PlacedKey{biased[0] | (biased[1] << 16), biased[2] | (biased[3] << 16), shape};
}

// The fields side by side (the map mixes them).
inline std::uint64_t HashOf(const PlacedKey& key) {
  return ((std::uint64_t{key.first} << 32) | key.second) ^
         (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.shape)) *
          0x9E3779B97F4A7C15ULL);
}

// Placed elements to small values.
using PlacedMap = FlatMap<PlacedKey, std::int32_t>;

}  // namespace engine
