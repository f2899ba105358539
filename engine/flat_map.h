// The engine's one hash table: a flat open-addressing map from small keys to small values,
// for every table of placed elements, cells and votes that the comparison looks up many times
// per element. Linear probing in a power-of-two array kept at most half full; entries are
// never removed one by one (Clear empties the whole map and keeps its room).
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/mix.h"

namespace engine {

// Packed integers are their own hash (found by ordinary look-up, so declared first).
inline std::uint64_t HashOf(std::uint64_t key) {
  return key;
}

// A key of a FlatMap: copied into its slot, compared with ==, and hashed by a HashOf found
// beside the key's type (the caller need not mix the bits: the map applies Mix).
template <typename Key>
concept FlatKey = std::regular<Key> && requires(const Key& key) {
  { HashOf(key) } -> std::convertible_to<std::uint64_t>;
};

template <FlatKey Key, std::copyable Value>
class FlatMap {
 public:
  // Room for EXPECTED entries without growing.
  explicit FlatMap(std::size_t expected = 0) { Reserve(expected); }

  void Reserve(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
  }

  // KEY's value, or null when KEY is not in the map.
  const Value* Find(const Key& key) const {
    const Slot& slot = slots_[SlotOf(key)];
    return slot.used ? &slot.value : nullptr;
  }
  Value* Find(const Key& key) {
    Slot& slot = slots_[SlotOf(key)];
    return slot.used ? &slot.value : nullptr;
  }

  // KEY's value, added as VALUE first when KEY is not in the map; the flag tells whether it
  // was added. The reference holds until the next Insert.
  std::pair<Value&, bool> Insert(const Key& key, const Value& value) {
    if (2 * (size_ + 1) > slots_.size()) Rehash(2 * slots_.size());
    Slot& slot = slots_[SlotOf(key)];
    const bool added = !slot.used;
    if (added) {
      slot = Slot{key, value, true};
      ++size_;
    }
    return {slot.value, added};
  }

  std::size_t size() const { return size_; }

  // Empties the map, keeping its room.
  void Clear() {
    for (Slot& slot : slots_) slot.used = false;
    size_ = 0;
  }

  // Calls VISIT(key, value) for every entry, in no particular order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const Slot& slot : slots_) {
      if (slot.used) visit(slot.key, slot.value);
    }
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };

  std::size_t SlotOf(const Key& key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>(Mix(HashOf(key))) & mask;
    while (slots_[at].used && !(slots_[at].key == key)) at = (at + 1) & mask;
    return at;
  }

  void Rehash(std::size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.used) slots_[SlotOf(slot.key)] = slot;
    }
  }

  std::vector<Slot> slots_ = std::vector<Slot>(16);
  std::size_t size_ = 0;
};

}  // namespace engine
