// The order-preserving pass: a longest common subsequence where the edit cost allows it,
// and pairs that still keep order beyond the cost bound.
#include "engine/order_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

using Sequence = std::vector<std::int32_t>;

std::size_t LcsLength(const Sequence& a, const Sequence& b) {
  std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    }
  }
  return t[a.size()][b.size()];
}

// Every pair joins equal values, and both indexes increase.
void ExpectOrderedPairs(const Sequence& a, const Sequence& b,
                        const std::vector<PositionPair>& pairs) {
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    ASSERT_EQ(a[pairs[p].first], b[pairs[p].second]);
    if (p > 0) {
      ASSERT_LT(pairs[p - 1].first, pairs[p].first);
      ASSERT_LT(pairs[p - 1].second, pairs[p].second);
    }
  }
}

TEST(OrderPreservingPairsTest, FindsALongestCommonSubsequence) {
  std::uint64_t state = 7;
  auto next = [&](int range) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int32_t>((state >> 33) % static_cast<std::uint64_t>(range));
  };
  for (int round = 0; round < 300; ++round) {
    const int values = 1 + next(5);
    Sequence a(next(30)), b(next(30));
    for (auto& v : a) v = next(values);
    for (auto& v : b) v = next(values);
    const std::vector<PositionPair> pairs = OrderPreservingPairs(a, b, values);
    ExpectOrderedPairs(a, b, pairs);
    EXPECT_EQ(pairs.size(), LcsLength(a, b)) << "round " << round;
  }
}

TEST(OrderPreservingPairsTest, KeepsOrderBeyondTheCostBound) {
  // 2000 distinct values with every fourth one replaced on each side in a different way:
  // about 1000 edits, past the bound, but the unchanged values are unique anchors.
  Sequence a, b;
  const std::int32_t values = 4000;
  for (std::int32_t i = 0; i < 2000; ++i) {
    a.push_back(i % 4 == 0 ? 2000 + i : i);
    b.push_back(i % 4 == 2 ? 2000 + i : i);
  }
  const std::vector<PositionPair> pairs = OrderPreservingPairs(a, b, values);
  ExpectOrderedPairs(a, b, pairs);
  EXPECT_EQ(pairs.size(), 1000u);
}

}  // namespace
}  // namespace engine
