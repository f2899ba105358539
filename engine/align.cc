#include "engine/align.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/mix.h"
#include "engine/nearest.h"
#include "engine/pairing.h"
#include "engine/placed_map.h"
#include "engine/placement.h"

namespace engine {
namespace {

struct Candidate {
  Offset offset;
  std::int64_t votes = 0;
  std::int64_t score = 0;
  std::uint64_t rank = 0;  // VoteRank
};

// The order of the most votes first, then PreferredOffset, as one number (smaller first),
// since millions of proposals may be compared: votes (at most 32767), then whether the
// offset is not zero, |x| + |y|, |x|, and the signs of x and y.
std::uint64_t VoteRank(std::int64_t votes, const Offset& offset) {
  const auto ax = static_cast<std::uint64_t>(std::abs(offset.x));
  const auto ay = static_cast<std::uint64_t>(std::abs(offset.y));
  std::uint64_t rank = 0xFFFF - static_cast<std::uint64_t>(std::min<std::int64_t>(votes, 0xFFFF));
  rank = (rank << 1) | static_cast<std::uint64_t>(offset.x != 0 || offset.y != 0);
  rank = (rank << 18) | (ax + ay);
  rank = (rank << 17) | ax;
  rank = (rank << 1) | static_cast<std::uint64_t>(offset.x > 0);
  rank = (rank << 1) | static_cast<std::uint64_t>(offset.y > 0);
  return rank;
}

// Offsets range over -65535 to 65535 on each axis: 17 bits each once made positive.
constexpr std::int64_t kOffsetBias = 65536;
constexpr int kAxisBits = 18;

std::uint64_t PackOffset(const Offset& offset) {
  return (static_cast<std::uint64_t>(offset.x + kOffsetBias) << kAxisBits) |
         static_cast<std::uint64_t>(offset.y + kOffsetBias);
}
Offset UnpackOffset(std::uint64_t key) {
  const std::uint64_t mask = (std::uint64_t{1} << kAxisBits) - 1;
  return Offset{
      static_cast<std::int32_t>(static_cast<std::int64_t>(key >> kAxisBits) - kOffsetBias),
      static_cast<std::int32_t>(static_cast<std::int64_t>(key & mask) - kOffsetBias)};
}

// Keeps the LIMIT best of CANDIDATES by BETTER, in that order.
template <typename Better>
void KeepBest(std::vector<Candidate>& candidates, std::size_t limit, Better better) {
  if (candidates.size() > limit) {
    std::nth_element(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(limit),
                     candidates.end(), better);
    candidates.resize(limit);
  }
  std::sort(candidates.begin(), candidates.end(), better);
}

// Most votes first, ties by PreferredOffset.
bool MoreVotes(const Candidate& a, const Candidate& b) {
  return a.rank < b.rank;
}

// Votes per proposed offset. A drawing of one shape makes millions of proposals, so they are
// counted in two passes that stay in the cache: filed first into 256 partitions by their
// hash, then counted partition by partition in a small open-addressing table (one word per
// slot: the packed offset plus one, 0 for an empty slot, the votes above it).
class VoteCounter {
 public:
  explicit VoteCounter(std::size_t expected) : parts_(kParts) {
    for (std::vector<std::uint64_t>& part : parts_) part.reserve(expected / kParts + 16);
  }
  void Vote(const Offset& offset) {
    const std::uint64_t key = PackOffset(offset) + 1;
    parts_[Mix(key) >> (64 - kPartBits)].push_back(key);
  }
  // The LIMIT proposals with the most votes, by MoreVotes, best first.
  std::vector<Candidate> Best(std::size_t limit) {
    std::vector<Candidate> best;
    // Once LIMIT proposals are kept, one that ranks after all of them cannot get in.
    std::uint64_t worstKept = ~std::uint64_t{0};
    std::vector<std::uint64_t> slots;
    for (std::vector<std::uint64_t>& part : parts_) {
      std::size_t size = 16;
      while (size < 2 * part.size()) size *= 2;
      slots.assign(size, 0);
      const std::size_t mask = size - 1;
      for (std::uint64_t key : part) {
        std::size_t at = static_cast<std::size_t>(Mix(key)) & mask;
        while (slots[at] != 0 && (slots[at] & kKeyMask) != key) at = (at + 1) & mask;
        slots[at] = (slots[at] == 0 ? key : slots[at]) + (std::uint64_t{1} << kVoteShift);
      }
      for (std::uint64_t slot : slots) {
        if (slot == 0) continue;
        Candidate c;
        c.offset = UnpackOffset((slot & kKeyMask) - 1);
        c.votes = static_cast<std::int64_t>(slot >> kVoteShift);
        c.rank = VoteRank(c.votes, c.offset);
        if (c.rank < worstKept) best.push_back(c);
      }
      if (best.size() > 4 * limit) {
        KeepBest(best, limit, MoreVotes);
        worstKept = best.back().rank;
      }
      std::vector<std::uint64_t>().swap(part);
    }
    KeepBest(best, limit, MoreVotes);
    return best;
  }

 private:
  static constexpr int kPartBits = 8;
  static constexpr std::size_t kParts = std::size_t{1} << kPartBits;
  static constexpr int kVoteShift = 40;
  static constexpr std::uint64_t kKeyMask = (std::uint64_t{1} << kVoteShift) - 1;

  std::vector<std::vector<std::uint64_t>> parts_;
};

// COUNT distinct indexes below SIZE (all of them when SIZE is not above COUNT), taken by a
// fixed pseudo-random sequence, so that every run samples the same rows.
std::vector<std::int32_t> SampleIndexes(std::size_t size, int count, std::uint64_t seed) {
  std::vector<std::int32_t> picked;
  if (size <= static_cast<std::size_t>(count)) {
    for (std::size_t i = 0; i < size; ++i) picked.push_back(static_cast<std::int32_t>(i));
    return picked;
  }
  std::unordered_set<std::int32_t> seen;
  std::uint64_t state = seed;
  while (picked.size() < static_cast<std::size_t>(count)) {
    state = Mix(state);
    const auto index = static_cast<std::int32_t>(state % size);
    if (seen.insert(index).second) picked.push_back(index);
  }
  return picked;
}

// Counts the same pairs of an offset. Without a tolerance the count is the size of the
// multiset intersection of OLD moved and NEW, taken from one index of NEW's placed elements
// made once for all the offsets; with one it is CountSamePairs.
class SameCounter {
 public:
  SameCounter(const IndexedDrawings& indexed, MatchMode match, std::int32_t tolerance)
      : indexed_(indexed), match_(match), tolerance_(tolerance) {
    if (match_ != MatchMode::kElements || tolerance_ != 0) return;
    ids_ = PlacedMap(indexed.newElements.size());
    for (const Element& e : indexed.newElements) {
      const std::int32_t id =
          ids_.Insert(PlacedKey{e.shape, e.point}, static_cast<std::int32_t>(ids_.size()));
      if (id == static_cast<std::int32_t>(available_.size())) available_.push_back(0);
      ++available_[id];
    }
    used_.assign(available_.size(), 0);
  }

  std::int64_t Count(const Offset& offset) {
    if (match_ != MatchMode::kElements || tolerance_ != 0) {
      return CountSamePairs(indexed_, match_, offset, tolerance_);
    }
    std::int64_t same = 0;
    touched_.clear();
    for (const Element& o : indexed_.oldElements) {
      const std::int32_t id = ids_.Find(PlacedKey{o.shape, Shifted(o, offset)});
      if (id < 0 || used_[id] == available_[id]) continue;
      if (used_[id]++ == 0) touched_.push_back(id);
      ++same;
    }
    for (std::int32_t id : touched_) used_[id] = 0;
    return same;
  }

 private:
  const IndexedDrawings& indexed_;
  MatchMode match_;
  std::int32_t tolerance_;
  PlacedMap ids_;
  std::vector<std::int32_t> available_, used_, touched_;
};

Offset Best(const IndexedDrawings& indexed, MatchMode match, std::int32_t tolerance,
            const std::vector<Candidate>& candidates) {
  SameCounter counter(indexed, match, tolerance);
  Offset best{};
  std::int64_t bestCount = counter.Count(best);
  for (const Candidate& c : candidates) {
    if (c.offset.x == 0 && c.offset.y == 0) continue;
    const std::int64_t count = counter.Count(c.offset);
    if (count > bestCount || (count == bestCount && PreferredOffset(c.offset, best))) {
      best = c.offset;
      bestCount = count;
    }
  }
  return best;
}

// The offset that takes FROM's first point to TO's.
Offset OffsetBetween(const Element& from, const Element& to) {
  return Offset{to.point[0] - from.point[0], to.point[1] - from.point[1]};
}

// Whether OFFSET also takes FROM's second point to TO's (always true for one-point kinds).
bool SecondPointAgrees(const Element& from, const Element& to, const Offset& offset) {
  return to.point[2] - from.point[2] == (from.twoPoint ? offset.x : 0) &&
         to.point[3] - from.point[3] == (from.twoPoint ? offset.y : 0);
}

Offset FindRowOffset(const IndexedDrawings& indexed, std::int32_t tolerance) {
  const std::size_t rows = std::min(indexed.oldElements.size(), indexed.newElements.size());
  VoteCounter votes(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    const Element& o = indexed.oldElements[i];
    const Element& n = indexed.newElements[i];
    if (o.shape != n.shape) continue;
    const Offset offset = OffsetBetween(o, n);
    if (tolerance == 0 && !SecondPointAgrees(o, n, offset)) continue;
    votes.Vote(offset);
  }
  return Best(indexed, MatchMode::kRows, tolerance, votes.Best(kCountedCandidates));
}

Offset FindElementOffset(const IndexedDrawings& indexed, std::int32_t tolerance) {
  // Offsets go from OLD to NEW; the samples come from the smaller drawing, X.
  const bool xIsOld = indexed.oldElements.size() <= indexed.newElements.size();
  const std::vector<Element>& xs = xIsOld ? indexed.oldElements : indexed.newElements;
  const std::vector<Element>& ys = xIsOld ? indexed.newElements : indexed.oldElements;
  if (xs.empty()) return Offset{};

  // Y's distinct placed elements, by shape: a sampled element proposes one offset per
  // distinct place of an element of its shape.
  std::vector<std::vector<std::int32_t>> yByShape(indexed.shapeCount);
  {
    PlacedMap placed(ys.size());
    for (std::size_t j = 0; j < ys.size(); ++j) {
      const auto index = static_cast<std::int32_t>(j);
      if (placed.Insert(PlacedKey{ys[j].shape, ys[j].point}, index) == index) {
        yByShape[ys[j].shape].push_back(static_cast<std::int32_t>(j));
      }
    }
  }
  const std::vector<std::int32_t> voters =
      SampleIndexes(xs.size(), kVoteSamples, 0x70696364696666ULL);
  std::size_t proposals = 0;
  for (std::int32_t xi : voters) proposals += yByShape[xs[xi].shape].size();
  VoteCounter votes(proposals);
  for (std::int32_t xi : voters) {
    const Element& x = xs[xi];
    for (std::int32_t yj : yByShape[x.shape]) {
      const Element& from = xIsOld ? x : ys[yj];
      const Element& to = xIsOld ? ys[yj] : x;
      const Offset offset = OffsetBetween(from, to);
      if (tolerance == 0 && !SecondPointAgrees(from, to, offset)) continue;
      votes.Vote(offset);
    }
  }
  std::vector<Candidate> candidates = votes.Best(kScoredCandidates);

  // Score: how many of a larger sample of X find an element of Y that is the same. Without
  // a tolerance that is a look-up of the placed element; with one, a grid search.
  const std::vector<std::int32_t> scored = SampleIndexes(xs.size(), kScoreSamples, 0x73636f7265ULL);
  PlacedMap yPlaced;
  std::optional<NearestGrid> grid;
  if (tolerance == 0) {
    yPlaced = PlacedMap(ys.size());
    for (const Element& y : ys) yPlaced.Insert(PlacedKey{y.shape, y.point}, 0);
  } else {
    grid.emplace(ys, std::vector<bool>{}, tolerance, [](const Element& e) { return e.shape; });
  }
  for (Candidate& c : candidates) {
    // An X of NEW is looked up moved back by the offset.
    const Offset xToY = xIsOld ? c.offset : Offset{-c.offset.x, -c.offset.y};
    for (std::int32_t xi : scored) {
      const Element& x = xs[xi];
      if (tolerance == 0) {
        if (yPlaced.Find(PlacedKey{x.shape, Shifted(x, xToY)}) >= 0) ++c.score;
        continue;
      }
      if (grid->Any(x.shape, Shifted(x, xToY),
                    [&](std::int32_t yj) { return Distance(x, xToY, ys[yj]); })) {
        ++c.score;
      }
    }
  }
  KeepBest(candidates, kCountedCandidates, [](const Candidate& a, const Candidate& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.votes != b.votes) return a.votes > b.votes;
    return PreferredOffset(a.offset, b.offset);
  });
  return Best(indexed, MatchMode::kElements, tolerance, candidates);
}

}  // namespace

bool PreferredOffset(const Offset& a, const Offset& b) {
  const bool aZero = a.x == 0 && a.y == 0;
  const bool bZero = b.x == 0 && b.y == 0;
  if (aZero != bZero) return aZero;
  const std::int64_t aSum = std::abs(static_cast<std::int64_t>(a.x)) + std::abs(a.y);
  const std::int64_t bSum = std::abs(static_cast<std::int64_t>(b.x)) + std::abs(b.y);
  if (aSum != bSum) return aSum < bSum;
  if (std::abs(a.x) != std::abs(b.x)) return std::abs(a.x) < std::abs(b.x);
  if (a.x != b.x) return a.x < b.x;
  return a.y < b.y;
}

Offset FindOffset(const IndexedDrawings& indexed, MatchMode match, std::int32_t tolerance) {
  return match == MatchMode::kRows ? FindRowOffset(indexed, tolerance)
                                   : FindElementOffset(indexed, tolerance);
}

}  // namespace engine
