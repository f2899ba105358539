// The order-preserving pass of the comparison: pairs of equal values of two sequences that
// keep the order of both, as a line-based diff finds them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// The largest edit cost for which the pass runs Myers's algorithm on a stretch of the
// sequences; its time is O((n + m) * kMaxEditCost) and its memory O(kMaxEditCost^2).
inline constexpr int kMaxEditCost = 256;

using PositionPair = std::pair<std::int32_t, std::int32_t>;  // (index in A, index in B)

// Pairs equal values of A and B (values from 0 to VALUECOUNT - 1) in increasing order of
// both indexes. The common start is paired first; the rest is Myers's O(ND) difference
// algorithm, the longest common subsequence whose diagonals are followed as early as
// possible. Where the rest costs more than kMaxEditCost edits, values found exactly once in
// each sequence are paired along their longest increasing run (patience anchors) and the
// stretches between anchors are paired the same way again, each within the cost bound; a
// stretch beyond the bound is left unpaired. So the pass never costs more than
// O((n + m) log(n + m) + (n + m) * kMaxEditCost). The pairs come back in increasing order.
std::vector<PositionPair> OrderPreservingPairs(const std::vector<std::int32_t>& a,
                                               const std::vector<std::int32_t>& b,
                                               std::int32_t valueCount);

}  // namespace engine
