#include "engine/order_pass.h"

#include <algorithm>

namespace engine {
namespace {

struct Stretch {
  std::int32_t aBegin, aEnd, bBegin, bEnd;
};

// Pairs the common start of S and moves S's beginnings past it.
void PairCommonStart(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b,
                     Stretch& s, std::vector<PositionPair>& pairs) {
  while (s.aBegin < s.aEnd && s.bBegin < s.bEnd && a[s.aBegin] == b[s.bBegin]) {
    pairs.emplace_back(s.aBegin++, s.bBegin++);
  }
}

// Myers's greedy forward search over S. Appends the pairs of a longest common subsequence
// and returns true, or returns false (appending nothing) when the edit cost passes
// kMaxEditCost.
bool PairByMyers(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b,
                 const Stretch& s, std::vector<PositionPair>& pairs) {
  const std::int32_t n = s.aEnd - s.aBegin;
  const std::int32_t m = s.bEnd - s.bBegin;
  if (n == 0 || m == 0) return true;
  const std::int32_t maxCost = std::min(n + m, kMaxEditCost);
  const std::int32_t zero = maxCost + 1;  // index of diagonal k = 0 in V
  std::vector<std::int32_t> v(2 * static_cast<std::size_t>(maxCost) + 3, 0);
  // V's diagonals -d to d after each cost d, one round after the other: round d starts at
  // d * d (the rounds before it hold 1, 3, 5, ... entries).
  std::vector<std::int32_t> trace;
  auto equal = [&](std::int32_t x, std::int32_t y) { return a[s.aBegin + x] == b[s.bBegin + y]; };
  auto down = [&](std::int32_t k, std::int32_t d) {
    return k == -d || (k != d && v[zero + k - 1] < v[zero + k + 1]);
  };
  for (std::int32_t d = 0; d <= maxCost; ++d) {
    for (std::int32_t k = -d; k <= d; k += 2) {
      std::int32_t x = down(k, d) ? v[zero + k + 1] : v[zero + k - 1] + 1;
      std::int32_t y = x - k;
      while (x < n && y < m && equal(x, y)) {
        ++x;
        ++y;
      }
      v[zero + k] = x;
      if (x >= n && y >= m) {
        // Walk back from the end, collecting each diagonal run, then hand them on in order.
        std::vector<PositionPair> found;
        for (std::int32_t e = d; e > 0; --e) {
          // Diagonal k of round e - 1.
          const std::ptrdiff_t round = static_cast<std::ptrdiff_t>(e - 1) * e;
          auto at = [&](std::int32_t k) { return trace[static_cast<std::size_t>(round + k)]; };
          const std::int32_t kk = x - y;
          const bool wentDown = kk == -e || (kk != e && at(kk - 1) < at(kk + 1));
          const std::int32_t prevK = wentDown ? kk + 1 : kk - 1;
          const std::int32_t prevX = at(prevK);
          const std::int32_t prevY = prevX - prevK;
          const std::int32_t startX = wentDown ? prevX : prevX + 1;
          while (x > startX) {
            --x;
            --y;
            found.emplace_back(s.aBegin + x, s.bBegin + y);
          }
          x = prevX;
          y = prevY;
        }
        while (x > 0) {
          --x;
          --y;
          found.emplace_back(s.aBegin + x, s.bBegin + y);
        }
        pairs.insert(pairs.end(), found.rbegin(), found.rend());
        return true;
      }
    }
    trace.insert(trace.end(), v.begin() + (zero - d), v.begin() + (zero + d + 1));
  }
  return false;
}

// Whether the two sides of S hold a value in common. MARK (one entry per value) holds the
// stamps of earlier calls; STAMP is this call's, new each time.
bool ShareAValue(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b,
                 const Stretch& s, std::vector<std::int32_t>& mark, std::int32_t stamp) {
  for (std::int32_t j = s.bBegin; j < s.bEnd; ++j) mark[b[j]] = stamp;
  for (std::int32_t i = s.aBegin; i < s.aEnd; ++i) {
    if (mark[a[i]] == stamp) return true;
  }
  return false;
}

// The common start and then Myers's search over S, within the cost bound; a stretch whose
// sides share no value has nothing to pair, and Myers's search would run to its bound.
bool PairStretch(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& b, Stretch s,
                 std::vector<std::int32_t>& mark, std::int32_t stamp,
                 std::vector<PositionPair>& pairs) {
  PairCommonStart(a, b, s, pairs);
  if (!ShareAValue(a, b, s, mark, stamp)) return true;
  return PairByMyers(a, b, s, pairs);
}

// The pairs of values that occur exactly once in each side of S, along the longest run
// that increases in both sequences.
std::vector<PositionPair> PatienceAnchors(const std::vector<std::int32_t>& a,
                                          const std::vector<std::int32_t>& b, const Stretch& s,
                                          std::int32_t valueCount) {
  std::vector<std::int32_t> countA(valueCount, 0), countB(valueCount, 0), whereB(valueCount, 0);
  for (std::int32_t i = s.aBegin; i < s.aEnd; ++i) ++countA[a[i]];
  for (std::int32_t j = s.bBegin; j < s.bEnd; ++j) {
    ++countB[b[j]];
    whereB[b[j]] = j;
  }
  std::vector<PositionPair> unique;
  for (std::int32_t i = s.aBegin; i < s.aEnd; ++i) {
    if (countA[a[i]] == 1 && countB[a[i]] == 1) unique.emplace_back(i, whereB[a[i]]);
  }
  // Longest increasing run of the B positions: TAILS[l] is the index in UNIQUE of the
  // smallest end of a run of length l + 1, and ENDS[l] that end. Runs in order extend the
  // longest, which is tried first.
  std::vector<std::int32_t> tails, ends, previous(unique.size(), -1);
  for (std::size_t u = 0; u < unique.size(); ++u) {
    const std::int32_t value = unique[u].second;
    const auto at = !ends.empty() && ends.back() < value
                        ? ends.end()
                        : std::lower_bound(ends.begin(), ends.end(), value);
    const auto l = at - ends.begin();
    if (l > 0) previous[u] = tails[l - 1];
    if (at == ends.end()) {
      tails.push_back(static_cast<std::int32_t>(u));
      ends.push_back(value);
    } else {
      tails[l] = static_cast<std::int32_t>(u);
      ends[l] = value;
    }
  }
  std::vector<PositionPair> anchors;
  for (std::int32_t u = tails.empty() ? -1 : tails.back(); u >= 0; u = previous[u]) {
    anchors.push_back(unique[u]);
  }
  std::reverse(anchors.begin(), anchors.end());
  return anchors;
}

}  // namespace

std::vector<PositionPair> OrderPreservingPairs(const std::vector<std::int32_t>& a,
                                               const std::vector<std::int32_t>& b,
                                               std::int32_t valueCount) {
  std::vector<PositionPair> pairs;
  Stretch whole{0, static_cast<std::int32_t>(a.size()), 0, static_cast<std::int32_t>(b.size())};
  PairCommonStart(a, b, whole, pairs);
  // Drawings that share no value have nothing to pair (a moved drawing compared without the
  // offset, say), and Myers's search would run to its bound.
  std::vector<std::int32_t> mark(valueCount, -1);
  std::int32_t stamp = 0;
  if (!ShareAValue(a, b, whole, mark, stamp++)) return pairs;
  if (PairByMyers(a, b, whole, pairs)) return pairs;

  std::vector<PositionPair> anchors = PatienceAnchors(a, b, whole, valueCount);
  Stretch gap{whole.aBegin, 0, whole.bBegin, 0};
  for (const PositionPair& anchor : anchors) {
    gap.aEnd = anchor.first;
    gap.bEnd = anchor.second;
    PairStretch(a, b, gap, mark, stamp++, pairs);
    pairs.push_back(anchor);
    gap.aBegin = anchor.first + 1;
    gap.bBegin = anchor.second + 1;
  }
  gap.aEnd = whole.aEnd;
  gap.bEnd = whole.bEnd;
  PairStretch(a, b, gap, mark, stamp, pairs);
  return pairs;
}

}  // namespace engine
