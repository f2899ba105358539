// A stable sort by a 16-bit key, in two passes of a byte each: the engine sorts elements by
// a coordinate (16 bits in a picture file) many times, and a comparison sort of the tens of
// thousands of elements of a large drawing costs more than all the rest of a search.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// Sorts ITEMS by KEY(item), a std::uint16_t, keeping the order of items with equal keys.
// SCRATCH is working room (its contents are lost); sorting by a second key first and then
// by the first gives the order by (first, second).
template <typename T, typename Key>
void StableSortBy16(std::vector<T>& items, std::vector<T>& scratch, Key key) {
  scratch.resize(items.size());
  for (int shift = 0; shift < 16; shift += 8) {
    std::array<std::size_t, 257> start{};
    for (const T& item : items) ++start[((key(item) >> shift) & 0xFF) + 1];
    for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    for (const T& item : items) scratch[start[(key(item) >> shift) & 0xFF]++] = item;
    items.swap(scratch);
  }
}

// A coordinate (-32768 to 32767) as a key of StableSortBy16, in the coordinates' order.
inline std::uint16_t CoordinateKey(std::int32_t coordinate) {
  return static_cast<std::uint16_t>(coordinate + 32768);
}

}  // namespace engine
