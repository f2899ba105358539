/*
 * An open-addressing hash table from placed elements to values of 0 and up, a negative value
 * marking a free slot. Find and Insert share SlotOf, which probes onwards to the key's slot or the
 * first free one; growing at half full keeps a free slot for it to end on.
 */
#include "engine/placed_map.h"

#include "engine/mix.h"

namespace engine {

PlacedMap::PlacedMap(std::size_t expected) {
  // Doubling from 16 keeps the size a power of two, which SlotOf's mask needs: 20 expected entries
  // give 64 slots.
  std::size_t capacity = 16;
  while (capacity < 2 * expected) capacity *= 2;
  slots_.resize(capacity);
}

std::size_t PlacedMap::SlotOf(const PlacedKey& key) const {
  // One mix of a multiply-add of the fields: they are small integers.
  std::uint64_t h = static_cast<std::uint32_t>(key.shape);
  for (std::int32_t p : key.point) h = h * 0x100000001B3ULL + static_cast<std::uint32_t>(p);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = static_cast<std::size_t>(Mix(h)) & mask;
  while (slots_[at].value >= 0 && !(slots_[at].key == key)) at = (at + 1) & mask;
  return at;
}

std::int32_t PlacedMap::Find(const PlacedKey& key) const {
  return slots_[SlotOf(key)].value;
}

std::int32_t PlacedMap::Insert(const PlacedKey& key, std::int32_t value) {
  if (2 * (size_ + 1) > slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(key)];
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
    if (slot.value >= 0) slots_[SlotOf(slot.key)] = slot;
  }
}

}  // namespace engine
