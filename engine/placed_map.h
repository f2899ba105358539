// Elements as placed after a move (shape and coordinates), each to a small value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// An element's shape and its coordinates after a move, as a hash key.
struct PlacedKey {
  std::int32_t shape = 0;
  std::array<std::int32_t, 4> point{};
  bool operator==(const PlacedKey&) const = default;
};
// Placed elements to small values (0 and above): a flat open-addressing table, since the
// comparison and the offset search look up every element of a drawing many times.
class PlacedMap {
 public:
  explicit PlacedMap(std::size_t expected = 0);
  // KEY's value, or -1 when KEY is not in the map.
  std::int32_t Find(const PlacedKey& key) const;
  // KEY's value; when KEY is not in the map it is added with VALUE first.
  std::int32_t Insert(const PlacedKey& key, std::int32_t value);
  std::size_t size() const { return size_; }

 private:
  struct Slot {
    PlacedKey key;
    std::int32_t value = -1;  // -1: empty
  };
  std::size_t SlotOf(const PlacedKey& key) const;
  void Grow();

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace engine
