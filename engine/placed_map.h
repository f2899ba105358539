// Elements as placed after a move (shape and coordinates), as keys of the engine's hash
// table.
#pragma once

#include <array>
#include <cstdint>

#include "engine/flat_map.h"

namespace engine {

// An element's shape and its coordinates after a move.
struct PlacedKey {
  std::int32_t shape = 0;
  std::array<std::int32_t, 4> point{};
  // Field by field: the compiler would otherwise call memcmp for the array.
  bool operator==(const PlacedKey& o) const {
    return shape == o.shape && point[0] == o.point[0] && point[1] == o.point[1] &&
           point[2] == o.point[2] && point[3] == o.point[3];
  }
};

// A multiply-add of the fields (small integers); the map mixes it.
inline std::uint64_t HashOf(const PlacedKey& key) {
  std::uint64_t h = static_cast<std::uint32_t>(key.shape);
  for (std::int32_t p : key.point) h = h * 0x100000001B3ULL + static_cast<std::uint32_t>(p);
  return h;
}

// Placed elements to small values.
using PlacedMap = FlatMap<PlacedKey, std::int32_t>;

}  // namespace engine
