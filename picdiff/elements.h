// The elements of two drawings in the form the comparison works on: each row's coordinates
// as wide integers, and an id for what the row holds apart from its coordinates, shared by
// the rows of both drawings that are equal apart from their coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "picdiff/diff.h"
#include "piclib/reader.h"

namespace picdiff {

// Whether COLUMN is a coordinate of both elements of a pair whose kind words are given:
// columns 0 and 1 always, columns 3 and 4 when both kinds are two-point kinds.
bool IsCoordinateColumn(int column, std::int16_t oldKindWord, std::int16_t newKindWord);

struct Element {
  std::int32_t shape = 0;     // equal for elements equal apart from their coordinates
  std::int16_t kindWord = 0;  // column 2
  bool twoPoint = false;
  // x, y of the first point, then of the second point (0, 0 for one-point kinds, whose
  // columns 3 and 4 belong to the shape).
  std::array<std::int32_t, 4> point{};
};

struct IndexedDrawings {
  std::vector<Element> oldElements;  // [i] is row i + 1 of OLD
  std::vector<Element> newElements;
  std::int32_t shapeCount = 0;  // shapes are 0 to shapeCount - 1
};

// Gives every row of both drawings its Element.
IndexedDrawings IndexElements(const piclib::Drawing& oldDrawing, const piclib::Drawing& newDrawing);

// OLD's coordinates with OFFSET added (the second point only for two-point kinds).
std::array<std::int32_t, 4> Shifted(const Element& oldElement, const Offset& offset);

// The largest difference of one coordinate between OLD moved by OFFSET and NEW, for
// elements of the same shape.
std::int64_t Distance(const Element& oldElement, const Offset& offset, const Element& newElement);

// Whether OLD moved by OFFSET and NEW are the same element within TOLERANCE.
bool SameElement(const Element& oldElement, const Offset& offset, const Element& newElement,
                 std::int32_t tolerance);

// A 64-bit mix of VALUE (splitmix64's finaliser), for hash tables of integers.
inline std::uint64_t Mix(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ULL;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31);
}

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

}  // namespace picdiff
