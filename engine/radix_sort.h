// A stable sort by a 16-bit key, in two passes of a byte each: the engine sorts elements by
// a coordinate (16 bits in a picture file) many times, and a comparison sort of the tens of
// thousands of elements of a large drawing costs more than all the rest of a search.
#pragma once

#include <algorithm>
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
  std::array<std::array<std::size_t, 257>, 2> start{};
  for (const T& item : items) {
    const std::uint16_t k = key(item);
    ++start[0][(k & 0xFF) + 1];
    ++start[1][(k >> 8) + 1];
  }
  for (int pass = 0; pass < 2; ++pass) {
    std::array<std::size_t, 257>& at = start[pass];
    // A byte that is the same in every key leaves the order as it is.
    if (std::find(at.begin() + 1, at.end(), items.size()) != at.end()) continue;
    for (std::size_t b = 1; b < at.size(); ++b) at[b] += at[b - 1];
    scratch.resize(items.size());
    const int shift = 8 * pass;
    for (const T& item : items) scratch[at[(key(item) >> shift) & 0xFF]++] = item;
    items.swap(scratch);
  }
}

// A coordinate (-32768 to 32767) as a key of StableSortBy16, in the coordinates' order.
inline std::uint16_t CoordinateKey(std::int32_t coordinate) {
  return static_cast<std::uint16_t>(coordinate + 32768);
}

}  // namespace engine
