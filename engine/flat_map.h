// The engine's one hash table: a flat open-addressing map from small keys to small values,
// for every table of placed elements, cells and votes that the comparison looks up many times
// per element. Linear probing in a power-of-two array kept at most half full, with a byte of
// each key's hash beside it; entries are never removed one by one (Clear empties the whole map
// and keeps its room).
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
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
    if (capacity > capacity_) Rehash(capacity);
  }

  // KEY's value, or null when KEY is not in the map.
  const Value* Find(const Key& key) const {
    const Probe probe = ProbeFor(key);
    return probe.found ? &slots_[probe.at].value : nullptr;
  }
  Value* Find(const Key& key) {
    const Probe probe = ProbeFor(key);
    return probe.found ? &slots_[probe.at].value : nullptr;
  }

  // KEY's value, added as VALUE first when KEY is not in the map; the flag tells whether it
  // was added. The reference holds until the next Insert.
  std::pair<Value&, bool> Insert(const Key& key, const Value& value) {
    if (2 * (size_ + 1) > capacity_) Rehash(2 * capacity_);
    const Probe probe = ProbeFor(key);
    Slot& slot = slots_[probe.at];
    if (!probe.found) {
      tags_[probe.at] = probe.tag;
      slot.key = key;
      slot.value = value;
      ++size_;
    }
    return {slot.value, !probe.found};
  }

  std::size_t size() const { return size_; }

  // Empties the map, keeping its room.
  void Clear() {
    std::fill(tags_.begin(), tags_.end(), std::uint8_t{0});
    size_ = 0;
  }

  // Calls VISIT(key, value) for every entry, in no particular order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (std::size_t at = 0; at < capacity_; ++at) {
      if (tags_[at] != 0) visit(slots_[at].key, slots_[at].value);
    }
  }

 private:
  struct Slot {
    Key key;
    Value value;
  };
  struct Probe {
    std::size_t at;    // KEY's slot, or the empty slot where it belongs
    std::uint8_t tag;  // KEY's tag
    bool found;
  };

  // A slot's tag is 0 when it is empty, else the high 7 bits of its key's hash with the top
  // bit set: a probe reads the small array of tags and only looks at a key whose tag agrees,
  // so that a look-up that fails rarely touches the slots themselves.
  Probe ProbeFor(const Key& key) const {
    const std::uint64_t hash = Mix(HashOf(key));
    const std::size_t mask = capacity_ - 1;
    const auto tag = static_cast<std::uint8_t>(0x80 | (hash >> 57));
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    while (tags_[at] != 0) {
      if (tags_[at] == tag && slots_[at].key == key) return Probe{at, tag, true};
      at = (at + 1) & mask;
    }
    return Probe{at, tag, false};
  }

  void Rehash(std::size_t capacity) {
    std::vector<std::uint8_t> oldTags(capacity);
    oldTags.swap(tags_);
    // Slots are only read where a tag is set, so they start unfilled.
    std::unique_ptr<Slot[]> oldSlots = std::make_unique_for_overwrite<Slot[]>(capacity);
    oldSlots.swap(slots_);
    const std::size_t oldCapacity = capacity_;
    capacity_ = capacity;
    for (std::size_t at = 0; at < oldCapacity; ++at) {
      if (oldTags[at] == 0) continue;
      const Probe probe = ProbeFor(oldSlots[at].key);
      tags_[probe.at] = probe.tag;
      slots_[probe.at] = oldSlots[at];
    }
  }

  std::vector<std::uint8_t> tags_;
  std::unique_ptr<Slot[]> slots_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

}  // namespace engine
