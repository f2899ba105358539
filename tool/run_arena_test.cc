// The run arena: aligned blocks that never overlap, the heap's turn for large blocks and
// once the arena is used up.
#include "tool/run_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tool {
namespace {

TEST(RunArenaTest, HandsOutAlignedBlocksThatDoNotOverlapUntilItIsUsedUp) {
  alignas(RunArena::kAlignment) unsigned char storage[256];
  RunArena arena(storage, sizeof storage);
  std::vector<unsigned char*> blocks;
  // 0, 1, 15, 16 and 17 bytes take 16, 16, 16, 16 and 32 of the 256.
  for (std::size_t size : {0u, 1u, 15u, 16u, 17u}) {
    auto* block = static_cast<unsigned char*>(arena.Allocate(size));
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % RunArena::kAlignment, 0u) << size;
    EXPECT_TRUE(arena.Owns(block));
    std::memset(block, static_cast<int>(blocks.size() + 1), size);
    blocks.push_back(block);
  }
  for (std::size_t i = 1; i < blocks.size(); ++i) EXPECT_GT(blocks[i], blocks[i - 1]);
  EXPECT_EQ(blocks[4][16], 5);  // the 17-byte block kept its last byte
  EXPECT_EQ(blocks[3][15], 4);

  // 160 bytes are left: a block of 160 fits, then nothing more.
  EXPECT_NE(arena.Allocate(160), nullptr);
  EXPECT_EQ(arena.Allocate(1), nullptr);
  unsigned char outside = 0;
  EXPECT_FALSE(arena.Owns(&outside));
  EXPECT_FALSE(arena.Owns(nullptr));
}

TEST(RunArenaTest, LeavesLargeBlocksToTheHeap) {
  alignas(RunArena::kAlignment) static unsigned char storage[3 * RunArena::kLargest];
  RunArena arena(storage, sizeof storage);
  EXPECT_NE(arena.Allocate(RunArena::kLargest), nullptr);
  EXPECT_EQ(arena.Allocate(RunArena::kLargest + 1), nullptr);
  EXPECT_NE(arena.Allocate(RunArena::kLargest), nullptr);
}

}  // namespace
}  // namespace tool
