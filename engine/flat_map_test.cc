// The engine's hash table and its radix sort against the standard library's, on inputs built
// to reach their corners: keys whose hashes share their low bits (long probe runs), tags that
// agree for unequal keys, growth while probing, a map emptied and filled again, and sort keys
// whose bytes are all alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "engine/flat_map.h"
#include "engine/radix_sort.h"

namespace engine {
namespace {

// A key whose hash is chosen by the test: HASH decides the slot and the tag, ID the identity.
struct ChosenKey {
  std::uint64_t hash = 0;
  std::uint32_t id = 0;
  bool operator==(const ChosenKey&) const = default;
};
// The map mixes what HashOf gives; the tests only need many keys to give the same.
std::uint64_t HashOf(const ChosenKey& key) {
  return key.hash;
}

TEST(FlatMapTest, AgreesWithAStandardMapUnderCollisionsGrowthAndClear) {
  struct Case {
    const char* name;
    std::uint32_t hashes;  // distinct hashes the keys share
    std::uint32_t keys;    // distinct keys
    std::size_t reserve;
  };
  const Case cases[] = {
      {"every key its own hash", 5000, 5000, 0},
      {"all keys one hash", 1, 300, 0},
      {"a few hashes, many keys", 7, 2000, 0},
      {"reserved room", 64, 3000, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(c.keys);
    FlatMap<ChosenKey, std::int32_t> map(c.reserve);
    for (int round = 0; round < 2; ++round) {
      std::map<std::uint32_t, std::int32_t> expected;
      for (int step = 0; step < 6000; ++step) {
        const std::uint32_t id = random() % c.keys;
        const ChosenKey key{id % c.hashes, id};
        if (random() % 3 == 0) {
          const std::int32_t* found = map.Find(key);
          const auto it = expected.find(id);
          ASSERT_EQ(found != nullptr, it != expected.end()) << "id " << id;
          if (found != nullptr) {
            EXPECT_EQ(*found, it->second);
          }
          continue;
        }
        const auto value = static_cast<std::int32_t>(step);
        auto [stored, added] = map.Insert(key, value);
        auto [it, expectedAdded] = expected.emplace(id, value);
        ASSERT_EQ(added, expectedAdded) << "id " << id;
        EXPECT_EQ(stored, it->second);
        ++stored;  // the reference reaches the stored value
        ++it->second;
      }
      EXPECT_EQ(map.size(), expected.size());
      std::map<std::uint32_t, std::int32_t> visited;
      map.ForEach([&](const ChosenKey& key, std::int32_t value) {
        EXPECT_TRUE(visited.emplace(key.id, value).second) << "visited twice: " << key.id;
      });
      EXPECT_EQ(visited, expected);
      map.Clear();
      EXPECT_EQ(map.size(), 0u);
      EXPECT_EQ(map.Find(ChosenKey{0, 0}), nullptr);
    }
  }
}

TEST(RadixSortTest, SortsStablyByASixteenBitKey) {
  struct Item {
    std::uint16_t key;
    std::int32_t order;
    bool operator==(const Item&) const = default;
  };
  struct Case {
    const char* name;
    std::uint32_t low, high;  // keys drawn from [low, high]
    std::size_t size;
  };
  const Case cases[] = {
      {"empty", 0, 0xFFFF, 0},
      {"one", 0, 0xFFFF, 1},
      {"any key", 0, 0xFFFF, 5000},
      {"one key for all", 0x1234, 0x1234, 700},
      {"the low byte only", 0, 0xFF, 3000},
      {"the high byte only, low byte alike", 0x0011, 0xFF11, 3000},
      {"the extremes", 0xFFFE, 0xFFFF, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(static_cast<std::uint32_t>(c.size));
    std::vector<Item> items(c.size);
    for (std::size_t i = 0; i < items.size(); ++i) {
      std::uint32_t key = c.low + random() % (c.high - c.low + 1);
      if (c.low == 0x0011) key = (key & 0xFF00) | 0x11;
      items[i] = Item{static_cast<std::uint16_t>(key), static_cast<std::int32_t>(i)};
    }
    std::vector<Item> expected = items, scratch;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Item& a, const Item& b) { return a.key < b.key; });
    StableSortBy16(items, scratch, [](const Item& item) { return item.key; });
    EXPECT_EQ(items, expected);
  }
}

}  // namespace
}  // namespace engine
