/*
 * Reduces the rows of two drawings to elements that compare quickly, and measures how far two
 * elements lie apart. IndexElements runs both drawings through one table of shapes, so equal ids
 * mean equal content across drawings. SameElement relies on this: it compares the ids first and
 * then the coordinates, after Shifted has moved the old element. PlacedMap is a separate hash
 * table keyed by shape and position, whose lookups all go through SlotOf.
 */
#include "picdiff/elements.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "piclib/picture_format.h"

namespace picdiff {
namespace {

// Whether KINDWORD (column 2) is of a two-point kind, whose columns 3 and 4 are the second
// point.
bool HasSecondPoint(std::int16_t kindWord) {
  return piclib::IsTwoPointKind(piclib::ElementKind(kindWord));
}

// What a row holds apart from its coordinates: columns 0 to 7 with the coordinate columns
// cleared, and the text.
struct ShapeKey {
  // The text is only a view, so its characters must outlive the table of keys. That table is local
  // to IndexElements.
  std::array<std::int16_t, 8> columns{};
  std::string_view text;
  bool operator==(const ShapeKey&) const = default;
};

struct ShapeKeyHash {
  std::size_t operator()(const ShapeKey& key) const {
    std::uint64_t h = std::hash<std::string_view>()(key.text);
    // The cast keeps a negative column to 16 bits: -1 enters as 0xFFFF instead of filling the
    // upper bits.
    for (std::int16_t c : key.columns) h = Mix(h ^ static_cast<std::uint16_t>(c));
    return static_cast<std::size_t>(h);
  }
};

Element MakeElement(const piclib::DrawingRow& row,
                    std::unordered_map<ShapeKey, std::int32_t, ShapeKeyHash>& shapes) {
  Element element;
  element.kindWord = row.columns[2];
  element.twoPoint = HasSecondPoint(element.kindWord);
  ShapeKey key;
  std::copy_n(row.columns.begin(), key.columns.size(), key.columns.begin());
  key.text = row.text;
  element.point[0] = row.columns[0];
  element.point[1] = row.columns[1];
  // Clearing the position gives equal rows at different places one key. For one-point kinds
  // columns 3 and 4 stay in the key.
  key.columns[0] = key.columns[1] = 0;
  if (element.twoPoint) {
    element.point[2] = row.columns[3];
    element.point[3] = row.columns[4];
    key.columns[3] = key.columns[4] = 0;
  }
  // The size before insertion is the next free id: the first new key gets 0, the second 1, and a
  // repeated key keeps its old id.
  auto [it, inserted] = shapes.try_emplace(key, static_cast<std::int32_t>(shapes.size()));
  element.shape = it->second;
  return element;
}

}  // namespace

bool IsCoordinateColumn(int column, std::int16_t oldKindWord, std::int16_t newKindWord) {
  if (column == 0 || column == 1) return true;
  if (column == 3 || column == 4) return HasSecondPoint(oldKindWord) && HasSecondPoint(newKindWord);
  return false;
}

IndexedDrawings IndexElements(const piclib::Drawing& oldDrawing,
                              const piclib::Drawing& newDrawing) {
  IndexedDrawings indexed;
  std::unordered_map<ShapeKey, std::int32_t, ShapeKeyHash> shapes;
  shapes.reserve(oldDrawing.rows.size() + newDrawing.rows.size());
  indexed.oldElements.reserve(oldDrawing.rows.size());
  for (const piclib::DrawingRow& row : oldDrawing.rows) {
    indexed.oldElements.push_back(MakeElement(row, shapes));
  }
  indexed.newElements.reserve(newDrawing.rows.size());
  for (const piclib::DrawingRow& row : newDrawing.rows) {
    indexed.newElements.push_back(MakeElement(row, shapes));
  }
  indexed.shapeCount = static_cast<std::int32_t>(shapes.size());
  return indexed;
}

std::array<std::int32_t, 4> Shifted(const Element& oldElement, const Offset& offset) {
  std::array<std::int32_t, 4> point = oldElement.point;
  point[0] += offset.x;
  point[1] += offset.y;
  if (oldElement.twoPoint) {
    point[2] += offset.x;
    point[3] += offset.y;
  }
  return point;
}

std::int64_t Distance(const Element& oldElement, const Offset& offset, const Element& newElement) {
  const std::array<std::int32_t, 4> point = Shifted(oldElement, offset);
  std::int64_t largest = 0;
  for (std::size_t i = 0; i < point.size(); ++i) {
    // The difference is taken in 64 bits so that it cannot overflow. Differences of 3 and -4 give
    // 4, not their sum.
    largest =
        std::max(largest, std::abs(static_cast<std::int64_t>(point[i]) - newElement.point[i]));
  }
  return largest;
}

bool SameElement(const Element& oldElement, const Offset& offset, const Element& newElement,
                 std::int32_t tolerance) {
  return oldElement.shape == newElement.shape &&
         Distance(oldElement, offset, newElement) <= tolerance;
}

PlacedMap::PlacedMap(std::size_t expected) {
  // The capacity stays a power of two, which the mask in SlotOf needs; 100 expected entries give
  // 256 slots.
  std::size_t capacity = 16;
  while (capacity < 2 * expected) capacity *= 2;
  slots_.resize(capacity);
}

std::size_t PlacedMap::SlotOf(const PlacedKey& key) const {
  // One mix of a multiply-add of the fields: they are small integers.
  std::uint64_t h = static_cast<std::uint32_t>(key.shape);
  for (std::int32_t p : key.point) h = h * 0x100000001B3ULL + static_cast<std::uint32_t>(p);
  const std::size_t mask = slots_.size() - 1;
  // Probing ends at the key or at an empty slot. Insert keeps at least half the slots empty, so
  // the loop terminates.
  std::size_t at = static_cast<std::size_t>(Mix(h)) & mask;
  while (slots_[at].value >= 0 && !(slots_[at].key == key)) at = (at + 1) & mask;
  return at;
}

std::int32_t PlacedMap::Find(const PlacedKey& key) const {
  return slots_[SlotOf(key)].value;
}

std::int32_t PlacedMap::Insert(const PlacedKey& key, std::int32_t value) {
  // Growing comes first because it moves the entries and would invalidate a slot found earlier.
  // With 16 slots, the insertion after the eighth entry doubles the table.
  if (2 * (size_ + 1) > slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(key)];
  // VALUE must not be negative, or the slot would still count as empty. An existing key keeps its
  // first value.
  if (slot.value < 0) {
    slot.key = key;
    slot.value = value;
    ++size_;
  }
  return slot.value;
}

void PlacedMap::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    // Each entry is placed again because the mask has changed; size_ stays as it is.
    if (slot.value >= 0) slots_[SlotOf(slot.key)] = slot;
  }
}

}  // namespace picdiff
