// The offset search. X is the smaller drawing (by rows: the rows both have), m its size, and
// a translation e is taken from X to the other drawing Y (the offset is e, or -e when X is
// NEW). An element x of X has a partner under e when an element of Y of its shape lies within
// the tolerance of x moved by e; H(e) is the number of elements of X with a partner. Every
// same pair uses one element of X that has a partner, so count(e) <= H(e).
//
// The bound. Take G disjoint clusters of X (single elements, or pairs of elements near one
// another) and let V(e) be the clusters whose elements all have a partner under e. Each other
// cluster holds an element without one, so
//
//     count(e) <= H(e) <= m - G + V(e).
//
// A cluster proposes the translations under which all its elements have partners (a single
// x: the translations that put x within the tolerance of an element of its shape; a pair x,
// x' with no tolerance: y - x for the pairs y, y' of Y with y' - y = x' - x; the pairs of X
// of the smallest span go first, so that those of Y that can match them lie close together
// and are found by one sweep), so V(e) is the number of clusters that propose e, and a
// translation that no cluster proposes has count <= m - G.
//
// The search. c is the best count found (first the zero offset's). When G >= m - c + 1 no
// unproposed translation can reach c, and a proposed one can only when V(e) >= G - (m - c):
// the candidates are taken by most votes (then the preference order), each counted in full,
// until m - G + V(e) falls below c (or reaches it for a translation the order puts after the
// best). So the answer is the best translation over all translations, whatever the
// duplicates (a cluster votes once per translation) and near ties (nothing is cut by rank).
// A first round of a few clusters finds a good c cheaply (pairs, then single elements where
// pairs find no half of X the same), so that the second needs only G = min(m, 2(m - c) + 1)
// clusters: few when the best makes most elements the same, all of X when it makes half or
// less.
//
// The cost is the proposals of the clusters: for single elements the elements of Y of their
// shape (times the (2T + 1)^2 translations of a tolerance box), for pairs the pairs of Y with
// their difference, which for scattered points is a handful; plus one O(m) count per
// candidate. Proposals are filed in bands of translations so that memory stays bounded, and
// all work is counted against kSearchWork: a round that would pass it is not run, and where
// more candidates reach the vote than the bound can count, the first of them are counted; a
// search that reaches the bound before the certificate ends stops and says so.
#include "engine/align.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/flat_map.h"
#include "engine/mix.h"
#include "engine/pairing.h"
#include "engine/placed_map.h"
#include "engine/placement.h"
#include "engine/radix_sort.h"

namespace engine {
namespace {

// Translations range over -(65535 + T) to 65535 + T on each axis: 20 bits each once biased.
constexpr std::int64_t kBias = std::int64_t{1} << 19;
constexpr int kAxisBits = 20;

std::uint64_t Pack(std::int64_t x, std::int64_t y) {
  return (static_cast<std::uint64_t>(x + kBias) << kAxisBits) |
         static_cast<std::uint64_t>(y + kBias);
}
Offset Unpack(std::uint64_t key) {
  const std::uint64_t mask = (std::uint64_t{1} << kAxisBits) - 1;
  return Offset{static_cast<std::int32_t>(static_cast<std::int64_t>(key >> kAxisBits) - kBias),
                static_cast<std::int32_t>(static_cast<std::int64_t>(key & mask) - kBias)};
}

constexpr int kFirstRoundClusters = 32;  // clusters of the round that finds a good count
constexpr int kFirstRoundCounted = 16;   // of its proposals, counted in full
constexpr std::size_t kBandEntries = std::size_t{1} << 15;  // proposals filed at once
constexpr std::size_t kPairedShape = 8;        // Y places of a shape above which pairs are used
constexpr std::int64_t kPairsPerElement = 32;  // most pairs of Y filed, per element of Y
// Steps of the work bound per element of a count within a tolerance (measured: some 16 times
// a look-up or a filed proposal), so that the bound bounds the time too.
constexpr std::int64_t kToleranceCountSteps = 16;

struct Vote {
  std::int32_t votes = 0;
  std::int32_t lastCluster = -1;  // a cluster votes once per translation
};

struct Candidate {
  Offset offset;  // OLD to NEW
  std::int32_t votes = 0;
  std::uint64_t preference = 0;
};

bool Before(const Candidate& a, const Candidate& b) {
  if (a.votes != b.votes) return a.votes > b.votes;
  return a.preference < b.preference;
}

// The translations (a box, empty when x0 > x1 or y0 > y1) that put FROM within the tolerance
// T of TO, an element of its shape: each coordinate, the second point's too.
struct Box {
  std::int64_t x0, x1, y0, y1;
  bool empty() const { return x0 > x1 || y0 > y1; }
  std::int64_t area() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
};
using Point = std::array<std::int32_t, 4>;  // an element's coordinates (Element::point)

Box ToleranceBox(const Element& from, const Point& to, std::int64_t t) {
  const std::int64_t ex = to[0] - from.point[0], ey = to[1] - from.point[1];
  Box box{ex - t, ex + t, ey - t, ey + t};
  if (from.twoPoint) {
    const std::int64_t fx = to[2] - from.point[2], fy = to[3] - from.point[3];
    box.x0 = std::max(box.x0, fx - t);
    box.x1 = std::min(box.x1, fx + t);
    box.y0 = std::max(box.y0, fy - t);
    box.y1 = std::min(box.y1, fy + t);
  }
  return box;
}

// Keeps the first LIMIT of FOUND by Before (all when LIMIT is 0), in no particular order.
void KeepFirst(std::vector<Candidate>& found, std::size_t limit) {
  if (limit == 0 || found.size() <= limit) return;
  std::nth_element(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(limit), found.end(),
                   Before);
  found.resize(limit);
}

// What a translation must keep of an element, beyond its shape: with no tolerance the second
// point relative to the first (two-point kinds), so that such elements only propose to one
// another.
struct ClassKey {
  std::int32_t shape = 0;
  std::int32_t dx = 0, dy = 0;
  bool operator==(const ClassKey&) const = default;
};
std::uint64_t HashOf(const ClassKey& key) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.shape)) << 32) ^
         Mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.dx)) << 32) |
             static_cast<std::uint32_t>(key.dy));
}

// A pair of elements of one drawing: their classes and the difference of their first points.
struct PairKey {
  std::int32_t first = 0, second = 0;
  std::int32_t dx = 0, dy = 0;
  bool operator==(const PairKey&) const = default;
};
std::uint64_t HashOf(const PairKey& key) {
  return Mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.first)) << 32) |
             static_cast<std::uint32_t>(key.second)) ^
         ((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.dx)) << 32) |
          static_cast<std::uint32_t>(key.dy));
}

// An element in a grid of cells WIDTH wide from the lowest 16-bit coordinate: its cell, its
// first point, its class and its row.
struct CellPlace {
  std::int32_t cellX = 0, cellY = 0;
  std::uint32_t at = 0;  // the first point, in the order of (x, y)
  std::int32_t x = 0, y = 0, cls = 0, index = -1;

  CellPlace() = default;
  CellPlace(const Element& e, std::int32_t width, std::int32_t elementClass, std::int32_t row)
      : cellX(CoordinateKey(e.point[0]) / width),
        cellY(CoordinateKey(e.point[1]) / width),
        at((std::uint32_t{CoordinateKey(e.point[0])} << 16) | CoordinateKey(e.point[1])),
        x(e.point[0]),
        y(e.point[1]),
        cls(elementClass),
        index(row) {}
};

// PLACES by cell, column first, in their order within a cell.
void SortByCell(std::vector<CellPlace>& places, std::vector<CellPlace>& scratch) {
  StableSortBy16(places, scratch,
                 [](const CellPlace& p) { return static_cast<std::uint16_t>(p.cellY); });
  StableSortBy16(places, scratch,
                 [](const CellPlace& p) { return static_cast<std::uint16_t>(p.cellX); });
}

// Counts the same pairs of an offset. Without a tolerance, by elements, the count is the size
// of the multiset intersection of OLD moved and NEW, from the index of NEW's placed elements;
// otherwise it is CountSamePairs.
class SameCounter {
 public:
  SameCounter(const IndexedDrawings& indexed, MatchMode match, std::int32_t tolerance)
      : indexed_(indexed), match_(match), tolerance_(tolerance) {
    if (!ByPlaces()) return;
    available_.assign(indexed.newPlaceRows.size() + 1, 0);
    for (std::int32_t id : indexed.newPlaceOfRow) ++available_[id];
    used_.assign(available_.size(), 0);
  }

  std::int64_t Count(const Offset& offset) {
    if (!ByPlaces()) return CountSamePairs(indexed_, match_, offset, tolerance_);
    PlacesOfOld(indexed_, offset, places_);
    std::int64_t same = 0;
    touched_.clear();
    for (std::int32_t id : places_) {
      if (used_[id] == available_[id]) continue;  // and never for no place
      if (used_[id]++ == 0) touched_.push_back(id);
      ++same;
    }
    for (std::int32_t id : touched_) used_[id] = 0;
    return same;
  }

  // PlacesOfOld of the last offset counted, taken (empty with a tolerance or by rows).
  std::vector<std::int32_t> TakePlaces() { return std::move(places_); }

 private:
  bool ByPlaces() const { return match_ == MatchMode::kElements && tolerance_ == 0; }

  const IndexedDrawings& indexed_;
  MatchMode match_;
  std::int32_t tolerance_;
  std::vector<std::int32_t> available_, used_, touched_;  // by place, and none last
  std::vector<std::int32_t> places_;
};

// The state of one search by elements.
class ElementSearch {
 public:
  ElementSearch(const IndexedDrawings& indexed, std::int32_t tolerance)
      : indexed_(indexed),
        tolerance_(tolerance),
        xIsOld_(indexed.oldElements.size() <= indexed.newElements.size()),
        xs_(xIsOld_ ? indexed.oldElements : indexed.newElements),
        ys_(xIsOld_ ? indexed.newElements : indexed.oldElements),
        counter_(indexed, MatchMode::kElements, tolerance) {}

  OffsetSearch Run() {
    const auto m = static_cast<std::int64_t>(xs_.size());
    if (m == 0) return result_;
    best_ = Offset{};
    // A tolerance that covers every coordinate difference makes every pair of one shape the
    // same at the zero offset: no translation gives more, and the zero offset goes first.
    if (tolerance_ >= Spread()) return result_;
    bestCount_ = CountInFull(best_);
    bestPlaces_ = counter_.TakePlaces();
    if (bestCount_ == LargestCount()) return Finish();
    Classify();
    MakeClusters();
    // The pairs of Y for as many pairs of X as the certificate needs when the best makes all
    // but a thirty-second of X the same, so that drawings that differ little file them once.
    FilePairs(static_cast<std::int32_t>(std::max<std::int64_t>(kFirstRoundClusters, m / 16)));

    // A first round finds a good count with a few clusters; its candidates are not a
    // certificate, only a start. Pairs propose little, but where they find no half of X the
    // same (their differences may not recur in Y, as in a lattice wider than the cells, or
    // recur everywhere, as in a lattice) single elements, which propose every place of their
    // shape, try again.
    const std::int32_t first = std::min<std::int32_t>(kFirstRoundClusters, clusterCount());
    FirstRound(Family(first));
    if (!result_.bounded && pairCount_ > 0 && 2 * bestCount_ < m) {
      std::vector<Cluster> singles;
      for (std::int32_t k = 0; k < first; ++k) singles.push_back(Cluster{order_[k], -1});
      FirstRound(singles);
    }
    if (result_.bounded) return Finish();

    // The certificate: G >= m - c + 1 clusters, every translation that can reach c proposed.
    const std::int64_t unmatched = m - bestCount_;
    const auto g = static_cast<std::int32_t>(bestCount_ == 0 ? m : std::min(m, 2 * unmatched + 1));
    const std::vector<Cluster> family = Family(g);
    const auto G = static_cast<std::int64_t>(family.size());
    const auto least = static_cast<std::int32_t>(std::max<std::int64_t>(1, G - unmatched));
    bool ended = false;  // by the bound, not by running out of candidates or work
    for (const Candidate& c : Candidates(family, least)) {
      if (result_.bounded) break;
      const std::int64_t bound = m - G + c.votes;
      if (bound < bestCount_ || (bound == bestCount_ && !PreferredOffset(c.offset, best_))) {
        ended = true;
        break;
      }
      Consider(c.offset);
    }
    if (truncated_ && !ended) result_.bounded = true;
    return Finish();
  }

 private:
  struct Cluster {
    std::int32_t first = 0;
    std::int32_t second = -1;  // -1: a single element
  };

  std::int32_t clusterCount() const { return static_cast<std::int32_t>(clusters_.size()); }

  // Counts the candidates of FAMILY with the most votes, those with more than half the votes
  // of the first. Where FAMILY would pass the work bound, a tolerance box gives only its
  // centre, the offsets of the element pairs themselves, as a best effort that says so.
  void FirstRound(const std::vector<Cluster>& family) {
    std::vector<Candidate> found = Candidates(family, 1, kFirstRoundCounted);
    const bool bounded = result_.bounded;
    if (bounded) {
      result_.bounded = false;
      centres_ = true;
      found = Candidates(family, 1, kFirstRoundCounted);
      centres_ = false;
    }
    for (const Candidate& c : found) {
      if (result_.bounded || 2 * c.votes <= found.front().votes) break;
      Consider(c.offset);
    }
    if (bounded) result_.bounded = true;
  }

  OffsetSearch Finish() {
    result_.offset = best_;
    result_.placesOfOld = std::move(bestPlaces_);
    return result_;
  }

  bool Spend(std::int64_t work) {
    result_.work += work;
    if (result_.work > kSearchWork) result_.bounded = true;
    return !result_.bounded;
  }

  // The full counts the work bound still has room for (at most kBandEntries).
  std::size_t CountsLeft() const {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(
        (kSearchWork - result_.work) / CountWork(), 1, static_cast<std::int64_t>(kBandEntries)));
  }

  // The work of a count in full: a look-up per element without a tolerance; within one, the
  // order pass and a nearest search per element left cost about kToleranceCountSteps.
  std::int64_t CountWork() const {
    const auto elements = static_cast<std::int64_t>(xs_.size() + ys_.size());
    return tolerance_ == 0 ? elements : kToleranceCountSteps * elements;
  }

  std::int64_t CountInFull(const Offset& offset) {
    Spend(CountWork());
    ++result_.counted;
    return counter_.Count(offset);
  }

  void Consider(const Offset& offset) {
    if (offset.x == best_.x && offset.y == best_.y) return;
    const std::int64_t count = CountInFull(offset);
    if (count > bestCount_ || (count == bestCount_ && PreferredOffset(offset, best_))) {
      best_ = offset;
      bestCount_ = count;
      bestPlaces_ = counter_.TakePlaces();
    }
  }

  // The largest difference of one coordinate between any two elements of both drawings.
  std::int64_t Spread() const {
    std::int64_t low = 0, high = 0;
    bool first = true;
    for (const std::vector<Element>* side : {&xs_, &ys_}) {
      for (const Element& e : *side) {
        for (int c = 0; c < (e.twoPoint ? 4 : 2); ++c) {
          low = first ? e.point[c] : std::min<std::int64_t>(low, e.point[c]);
          high = first ? e.point[c] : std::max<std::int64_t>(high, e.point[c]);
          first = false;
        }
      }
    }
    return high - low;
  }

  // The most same pairs any translation can give: per shape, the smaller number of elements.
  std::int64_t LargestCount() const {
    std::vector<std::int64_t> inX(indexed_.shapeCount), inY(indexed_.shapeCount);
    for (const Element& e : xs_) ++inX[e.shape];
    for (const Element& e : ys_) ++inY[e.shape];
    std::int64_t largest = 0;
    for (std::int32_t s = 0; s < indexed_.shapeCount; ++s) largest += std::min(inX[s], inY[s]);
    return largest;
  }

  ClassKey KeyOf(const Element& e) const {
    if (tolerance_ != 0 || !e.twoPoint) return ClassKey{e.shape, 0, 0};
    return ClassKey{e.shape, e.point[2] - e.point[0], e.point[3] - e.point[1]};
  }

  // Every element's class, and Y's distinct places by class in order of their first x (then
  // of their rows).
  void Classify() {
    FlatMap<ClassKey, std::int32_t> classes;
    ClassKey lastKey;
    std::int32_t lastClass = -1;
    auto classOf = [&](const Element& e) {
      const ClassKey key = KeyOf(e);
      if (lastClass < 0 || !(key == lastKey)) {
        lastClass = classes.Insert(key, static_cast<std::int32_t>(classes.size())).first;
        lastKey = key;
      }
      return lastClass;
    };
    xClass_.resize(xs_.size());
    for (std::size_t i = 0; i < xs_.size(); ++i) xClass_[i] = classOf(xs_[i]);
    yClass_.resize(ys_.size());
    for (std::size_t j = 0; j < ys_.size(); ++j) yClass_[j] = classOf(ys_[j]);
    if (xIsOld_) {
      placeRows_ = indexed_.newPlaceRows;
    } else {
      PlacedMap placed(ys_.size());
      for (std::size_t j = 0; j < ys_.size(); ++j) {
        const auto index = static_cast<std::int32_t>(j);
        if (placed.Insert(PlaceOf(ys_[j].shape, ys_[j].point).value(), index).second) {
          placeRows_.push_back(index);
        }
      }
    }
    std::vector<std::int32_t> places = placeRows_, scratch;
    StableSortBy16(places, scratch, [&](std::int32_t j) { return CoordinateKey(ys_[j].point[0]); });
    placeStart_.assign(classes.size() + 1, 0);
    for (std::int32_t j : places) ++placeStart_[yClass_[j] + 1];
    for (std::size_t k = 1; k < placeStart_.size(); ++k) placeStart_[k] += placeStart_[k - 1];
    std::vector<std::int32_t> next(placeStart_.begin(), placeStart_.end() - 1);
    yPlaces_.resize(places.size());
    for (std::int32_t j : places) yPlaces_[next[yClass_[j]]++] = ys_[j].point;
  }

  // The places of Y of class CLS, in order of their first x.
  std::pair<const Point*, const Point*> PlacesOfClass(std::int32_t cls) const {
    return {yPlaces_.data() + placeStart_[cls], yPlaces_.data() + placeStart_[cls + 1]};
  }
  std::size_t PlacesOf(std::int32_t xIndex) const {
    return static_cast<std::size_t>(placeStart_[xClass_[xIndex] + 1] -
                                    placeStart_[xClass_[xIndex]]);
  }

  // X in a fixed pseudo-random order, so that any prefix of the clusters is spread over the
  // drawing; elements of shapes with many places in Y are paired with a near element of X
  // of their own cell (without a tolerance), the rest stand alone.
  void MakeClusters() {
    const auto m = static_cast<std::int32_t>(xs_.size());
    std::vector<std::int32_t> order(xs_.size());
    for (std::int32_t i = 0; i < m; ++i) order[i] = i;
    std::uint64_t state = 0x616c69676eULL;
    for (std::size_t i = order.size(); i > 1; --i) {
      state = Mix(state);
      std::swap(order[i - 1], order[state % i]);
    }
    if (tolerance_ != 0) {
      for (std::int32_t i : order) clusters_.push_back(Cluster{i, -1});
      return;
    }
    // Cells about as wide as the mean spacing of Y: a pair of X is two elements of one cell.
    std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t j = 0; j < ys_.size(); ++j) {
      const Element& e = ys_[j];
      if (j == 0) {
        minX = maxX = e.point[0];
        minY = maxY = e.point[1];
      }
      minX = std::min<std::int64_t>(minX, e.point[0]);
      maxX = std::max<std::int64_t>(maxX, e.point[0]);
      minY = std::min<std::int64_t>(minY, e.point[1]);
      maxY = std::max<std::int64_t>(maxY, e.point[1]);
    }
    const double area = static_cast<double>(maxX - minX + 1) * static_cast<double>(maxY - minY + 1);
    width_ = static_cast<std::int32_t>(std::clamp<double>(
        std::sqrt(area / static_cast<double>(std::max<std::size_t>(ys_.size(), 1))), 1, 65536));

    // The elements that may pair, by cell and within a cell in the pseudo-random order (sorted
    // by rank, then by cell); each cell pairs its elements one after another, two elements at
    // one place never, and the pairs go in the order of the rank of their second element.
    std::vector<std::int32_t> rank(xs_.size());
    for (std::int32_t k = 0; k < m; ++k) rank[order[k]] = k;
    std::vector<CellPlace> byCell(xs_.size()), scratch;
    for (std::int32_t i = 0; i < m; ++i) {
      if (PlacesOf(i) > kPairedShape) byCell[rank[i]] = CellPlace(xs_[i], width_, xClass_[i], i);
    }
    byCell.erase(std::remove_if(byCell.begin(), byCell.end(),
                                [](const CellPlace& p) { return p.index < 0; }),
                 byCell.end());
    SortByCell(byCell, scratch);
    std::vector<Cluster> pairByRank(xs_.size(), Cluster{-1, -1});
    std::vector<bool> paired(xs_.size());
    const CellPlace* waiting = nullptr;
    for (const CellPlace& p : byCell) {
      if (waiting != nullptr && (waiting->cellX != p.cellX || waiting->cellY != p.cellY)) {
        waiting = nullptr;
      }
      if (waiting == nullptr) {
        waiting = &p;
      } else if (!(waiting->cls == p.cls && waiting->at == p.at)) {
        pairByRank[rank[p.index]] = waiting->at <= p.at ? Cluster{waiting->index, p.index}
                                                        : Cluster{p.index, waiting->index};
        paired[waiting->index] = paired[p.index] = true;
        waiting = nullptr;
      }
    }
    for (const Cluster& c : pairByRank) {
      if (c.first >= 0) clusters_.push_back(c);
    }
    // The pairs of the smallest span first (then by rank): the pairs of Y that a family's
    // pairs can match are those of at most its largest span, and those are few.
    std::vector<Cluster> moved;
    StableSortBy16(clusters_, moved, [&](const Cluster& c) { return SpanOf(c); });
    pairCount_ = static_cast<std::int32_t>(clusters_.size());
    for (std::int32_t i : order) {
      if (!paired[i]) clusters_.push_back(Cluster{i, -1});
    }
    order_ = std::move(order);
  }

  // The largest coordinate difference of the first points of a pair (less than 65536).
  std::uint16_t SpanOf(const Cluster& c) const {
    const Element& a = xs_[c.first];
    const Element& b = xs_[c.second];
    return static_cast<std::uint16_t>(
        std::max(std::abs(b.point[0] - a.point[0]), std::abs(b.point[1] - a.point[1])));
  }

  PairKey KeyOfPair(const Cluster& c) const {
    const Element& a = xs_[c.first];
    const Element& b = xs_[c.second];
    return PairKey{xClass_[c.first], xClass_[c.second], b.point[0] - a.point[0],
                   b.point[1] - a.point[1]};
  }

  // For the first COUNT pairs of X, the places y of Y whose pair y, y' has the pair's classes
  // and difference of first points, each list in order of y's first x. With S the largest
  // span of those pairs, a pair's first point is not after its second (by x, then y), so y'
  // lies at most S to the right of y and at most S above or below it: in y's column of width
  // S + 1 or the next, within S of y's height. False (nothing filed) where crowded columns
  // would make the pairs looked at many more than Y's elements: single elements cost no more
  // there.
  bool FilePairsOfY(std::int32_t count) {
    std::int32_t span = 0;
    for (std::int32_t p = 0; p < count; ++p) {
      span = std::max<std::int32_t>(span, SpanOf(clusters_[p]));
    }
    const std::int32_t width = span + 1;
    std::vector<CellPlace> placed, scratch;
    placed.reserve(placeRows_.size());
    for (std::int32_t j : placeRows_) {
      const auto [begin, end] = PlacesOfClass(yClass_[j]);
      if (static_cast<std::size_t>(end - begin) > kPairedShape) {
        placed.emplace_back(ys_[j], width, yClass_[j], j);
      }
    }
    // By column, and within a column by height.
    StableSortBy16(placed, scratch, [](const CellPlace& p) { return CoordinateKey(p.y); });
    StableSortBy16(placed, scratch,
                   [](const CellPlace& p) { return static_cast<std::uint16_t>(p.cellX); });
    struct Column {
      std::int32_t cellX, begin, end;
    };
    std::vector<Column> columns;
    for (std::size_t k = 0; k < placed.size(); ++k) {
      if (columns.empty() || columns.back().cellX != placed[k].cellX) {
        columns.push_back(Column{placed[k].cellX, static_cast<std::int32_t>(k), 0});
      }
      columns.back().end = static_cast<std::int32_t>(k) + 1;
    }
    FlatMap<PairKey, std::int32_t> keys(static_cast<std::size_t>(count));
    for (std::int32_t p = 0; p < count; ++p) {
      keys.Insert(KeyOfPair(clusters_[p]), static_cast<std::int32_t>(keys.size()));
    }
    struct Entry {
      std::int32_t key;  // index in pairKeys_
      std::int32_t y;
      std::int32_t x;  // y's first x
    };
    std::vector<Entry> entries;
    const std::int64_t most = kPairsPerElement * static_cast<std::int64_t>(ys_.size());
    std::int64_t looked = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // This column and the next, each swept from the lowest place within S below.
      Column sides[2] = {columns[c], Column{0, 0, 0}};
      if (c + 1 < columns.size() && columns[c + 1].cellX == columns[c].cellX + 1) {
        sides[1] = columns[c + 1];
      }
      std::int32_t low[2] = {sides[0].begin, sides[1].begin};
      for (std::int32_t ka = sides[0].begin; ka < sides[0].end; ++ka) {
        const CellPlace& a = placed[ka];
        for (int side = 0; side < 2; ++side) {
          std::int32_t kb = low[side];
          while (kb < sides[side].end && placed[kb].y < a.y - span) ++kb;
          low[side] = kb;
          for (; kb < sides[side].end && placed[kb].y <= a.y + span; ++kb) {
            const CellPlace& b = placed[kb];
            ++looked;
            const std::int32_t dx = b.x - a.x;
            if (b.at < a.at || kb == ka || dx > span) continue;
            const std::int32_t* k = keys.Find(PairKey{a.cls, b.cls, dx, b.y - a.y});
            if (k != nullptr) entries.push_back(Entry{*k, a.index, a.x});
          }
        }
        if (looked > most) return false;
      }
    }
    Spend(static_cast<std::int64_t>(placed.size()) + looked);
    // By key, and within a key by x.
    std::vector<Entry> sorted;
    StableSortBy16(entries, sorted, [](const Entry& e) { return CoordinateKey(e.x); });
    pairStart_.assign(keys.size() + 1, 0);
    for (const Entry& e : entries) ++pairStart_[e.key + 1];
    for (std::size_t k = 1; k < pairStart_.size(); ++k) pairStart_[k] += pairStart_[k - 1];
    std::vector<std::int32_t> at(pairStart_.begin(), pairStart_.end() - 1);
    pairYs_.resize(entries.size());
    for (const Entry& e : entries) pairYs_[at[e.key]++] = ys_[e.y].point;
    pairKeys_ = std::move(keys);
    filedPairs_ = count;
    return true;
  }

  // Files the pairs of Y for the first COUNT pairs of X, unless they are already; where that
  // is refused every cluster becomes a single element.
  void FilePairs(std::int32_t count) {
    count = std::min(count, pairCount_);
    if (count <= filedPairs_ || FilePairsOfY(count)) return;
    clusters_.clear();
    pairCount_ = 0;
    for (std::int32_t i : order_) clusters_.push_back(Cluster{i, -1});
  }

  // G disjoint clusters, pairs split into single elements where there are too few.
  std::vector<Cluster> Family(std::int32_t g) {
    FilePairs(g);
    std::vector<Cluster> family(clusters_.begin(), clusters_.begin() + std::min(g, clusterCount()));
    for (std::int32_t p = pairCount_ - 1; static_cast<std::int32_t>(family.size()) < g && p >= 0;
         --p) {
      if (p < static_cast<std::int32_t>(family.size()) && family[p].second >= 0) {
        family.push_back(Cluster{family[p].second, -1});
        family[p].second = -1;
      }
    }
    return family;
  }

  // The Y places a pair of X proposes to (those y whose pair y, y' has its difference).
  std::pair<const Point*, const Point*> PairPartners(const Cluster& c) const {
    const std::int32_t* key = pairKeys_.Find(KeyOfPair(c));
    if (key == nullptr) return {nullptr, nullptr};
    return {pairYs_.data() + pairStart_[*key], pairYs_.data() + pairStart_[*key + 1]};
  }
  // Calls PROPOSE(ex, ey) for the translations from X to Y cluster C proposes with ex in
  // [LOW, HIGH), each once. CURSOR is where the cluster's places of the last band began (0 at
  // first): bands come in order of ex, so it only moves forward.
  template <typename Propose>
  void Proposals(const Cluster& c, std::int64_t low, std::int64_t high, std::int32_t& cursor,
                 Propose propose) {
    const Element& x = xs_[c.first];
    const std::int64_t t = tolerance_;
    const Point* begin;
    const Point* end;
    if (c.second >= 0) {
      std::tie(begin, end) = PairPartners(c);
      if (begin == nullptr) return;
    } else {
      std::tie(begin, end) = PlacesOfClass(xClass_[c.first]);
    }
    const std::int64_t fromX = x.point[0] + low - t, toX = x.point[0] + high + t;
    const Point* from = begin + cursor;
    while (from != end && (*from)[0] < fromX) ++from;
    cursor = static_cast<std::int32_t>(from - begin);
    const Point* to = from;
    while (to != end && (*to)[0] < toX) ++to;
    Spend(1 + (to - from));
    for (const Point* y = from; y != to; ++y) {
      const std::int64_t ex = (*y)[0] - x.point[0], ey = (*y)[1] - x.point[1];
      if (t == 0) {
        propose(ex, ey);
        continue;
      }
      if (centres_) {
        if (ex >= low && ex < high) propose(ex, ey);
        continue;
      }
      Box box = ToleranceBox(x, *y, t);
      box.x0 = std::max(box.x0, low);
      box.x1 = std::min(box.x1, high - 1);
      if (box.empty()) continue;
      if (!Spend(box.area())) return;
      for (std::int64_t px = box.x0; px <= box.x1; ++px) {
        for (std::int64_t py = box.y0; py <= box.y1; ++py) propose(px, py);
      }
    }
  }

  // The translations FAMILY proposes with at least LEAST votes, by most votes then the
  // preference order (only the first LIMIT when it is above 0), as offsets from OLD to NEW.
  // Filed band by band of ex.
  std::vector<Candidate> Candidates(const std::vector<Cluster>& family, std::int32_t least,
                                    std::size_t limit = 0) {
    std::vector<Candidate> found;
    if (family.empty()) return found;
    // The range of ex, and how many proposals there are, to cut it in bands.
    std::int64_t lowX = 0, highX = 0;
    for (std::size_t j = 0; j < ys_.size(); ++j) {
      lowX = j == 0 ? ys_[j].point[0] : std::min<std::int64_t>(lowX, ys_[j].point[0]);
      highX = j == 0 ? ys_[j].point[0] : std::max<std::int64_t>(highX, ys_[j].point[0]);
    }
    std::int64_t minX = xs_[0].point[0], maxX = xs_[0].point[0];
    for (const Element& x : xs_) {
      minX = std::min<std::int64_t>(minX, x.point[0]);
      maxX = std::max<std::int64_t>(maxX, x.point[0]);
    }
    const std::int64_t low = lowX - maxX - tolerance_, high = highX - minX + tolerance_ + 1;
    // Proposals at most (a tolerance box counted whole), and the bands' look-ups: a family
    // whose work would pass the bound is not filed at all, and the search says so. With
    // CENTRES the boxes give only their centres, and the proposals are one per pair.
    std::int64_t proposals = 0;
    const std::int64_t box = centres_ ? 1 : (2 * tolerance_ + 1) * (2 * tolerance_ + 1);
    for (const Cluster& c : family) {
      if (c.second >= 0) {
        auto [b, e] = PairPartners(c);
        proposals += e - b;
      } else {
        proposals += static_cast<std::int64_t>(PlacesOf(c.first)) * box;
      }
    }
    const std::int64_t bands = 1 + proposals / static_cast<std::int64_t>(kBandEntries);
    const std::int64_t bandWidth = (high - low + bands - 1) / bands;
    if (!Spend(0) ||
        result_.work + proposals + bands * static_cast<std::int64_t>(family.size()) > kSearchWork) {
      result_.bounded = true;
      return found;
    }
    std::vector<std::int32_t> cursors(family.size(), 0);
    FlatMap<std::uint64_t, Vote> votes(
        std::min<std::size_t>(kBandEntries, static_cast<std::size_t>(proposals)));
    for (std::int64_t bandLow = low; bandLow < high && !result_.bounded; bandLow += bandWidth) {
      const std::int64_t bandHigh = std::min(high, bandLow + bandWidth);
      votes.Clear();
      for (std::size_t k = 0; k < family.size() && !result_.bounded; ++k) {
        const auto cluster = static_cast<std::int32_t>(k);
        Proposals(family[k], bandLow, bandHigh, cursors[k], [&](std::int64_t ex, std::int64_t ey) {
          Vote& vote = votes.Insert(Pack(ex, ey), Vote{}).first;
          if (vote.lastCluster != cluster) {
            vote.lastCluster = cluster;
            ++vote.votes;
          }
        });
      }
      votes.ForEach([&](std::uint64_t key, const Vote& vote) {
        if (vote.votes < least) return;
        Offset offset = Unpack(key);
        if (!xIsOld_) offset = Offset{-offset.x, -offset.y};
        found.push_back(Candidate{offset, vote.votes, OffsetPreference(offset)});
      });
      KeepFirst(found, limit);
      // Each candidate costs a count in full: only the first the bound leaves room for are
      // kept. Those left out come after them in the order the certificate counts in, so
      // the search is still exact if it ends before the last kept.
      const std::size_t room = CountsLeft();
      if (limit == 0 && found.size() > room) {
        KeepFirst(found, room);
        truncated_ = true;
      }
    }
    KeepFirst(found, limit);
    std::sort(found.begin(), found.end(), Before);
    return found;
  }

  const IndexedDrawings& indexed_;
  const std::int32_t tolerance_;
  const bool xIsOld_;
  const std::vector<Element>& xs_;
  const std::vector<Element>& ys_;
  SameCounter counter_;
  OffsetSearch result_;
  bool centres_ = false;    // tolerance boxes give only their centres (best effort)
  bool truncated_ = false;  // the candidates were cut to the counts the work bound allows
  Offset best_;
  std::int64_t bestCount_ = 0;
  std::vector<std::int32_t> bestPlaces_;  // of BEST_, where the counter gives them

  std::vector<std::int32_t> xClass_, yClass_;
  std::vector<std::int32_t> placeRows_;   // Y's distinct places, first rows, in row order
  std::vector<Point> yPlaces_;            // by class, from placeStart_[class]
  std::vector<std::int32_t> placeStart_;  // by class, and one past the last
  std::int32_t width_ = 1;                // of the cells of the pairs
  std::vector<std::int32_t> order_;       // X in the pseudo-random order
  std::int32_t filedPairs_ = 0;           // pairs of X whose pairs of Y are filed
  std::vector<Cluster> clusters_;         // pairs first, then single elements
  std::int32_t pairCount_ = 0;
  FlatMap<PairKey, std::int32_t> pairKeys_;
  std::vector<std::int32_t> pairStart_;
  std::vector<Point> pairYs_;
};

// Rows' tolerance boxes holding at most this many translations in all are counted one
// translation at a time (a few MiB at most); larger ones are swept.
constexpr std::int64_t kRowTranslations = std::int64_t{1} << 17;

// How many of a set of boxes of translations hold each translation, swept along x: a segment
// tree over the pieces of y between the boxes' edges that adds a box's count to its pieces
// and gives the most any y has, with the preferred such y (smallest |y|, then negative y
// first: for a fixed x, the order of OffsetPreference).
class BoxDepth {
 public:
  // Pieces of y cut at EDGES (sorted, distinct, at least two): piece k is [edges[k],
  // edges[k + 1]).
  explicit BoxDepth(std::vector<std::int64_t> edges) : edges_(std::move(edges)) {
    const std::size_t pieces = edges_.size() - 1;
    while (leaves_ < pieces) leaves_ *= 2;
    nodes_.resize(2 * leaves_);
    for (std::size_t k = 0; k < leaves_; ++k) {
      Node& leaf = nodes_[leaves_ + k];
      if (k >= pieces) {
        leaf.most = kNoPiece;
        continue;
      }
      leaf.y = std::clamp<std::int64_t>(0, edges_[k], edges_[k + 1] - 1);
      leaf.rank = OffsetPreference(Offset{0, static_cast<std::int32_t>(leaf.y)});
    }
    for (std::size_t node = leaves_ - 1; node >= 1; --node) Pull(node);
  }

  // The piece that starts at Y, an edge.
  std::int32_t PieceOf(std::int64_t y) const {
    return static_cast<std::int32_t>(std::lower_bound(edges_.begin(), edges_.end(), y) -
                                     edges_.begin());
  }
  // Adds COUNT to the pieces FIRST to LAST.
  void Add(std::int32_t first, std::int32_t last, std::int32_t count) {
    std::size_t low = leaves_ + static_cast<std::size_t>(first);
    std::size_t high = leaves_ + static_cast<std::size_t>(last) + 1;
    const std::size_t lowLeaf = low, highLeaf = high - 1;
    for (; low < high; low /= 2, high /= 2) {
      if (low % 2 == 1) Raise(low++, count);
      if (high % 2 == 1) Raise(--high, count);
    }
    // The nodes above both ends, once each (the leaves are all at one depth).
    std::size_t left = lowLeaf / 2, right = highLeaf / 2;
    for (; left != right; left /= 2, right /= 2) {
      Pull(left);
      Pull(right);
    }
    for (; left >= 1; left /= 2) Pull(left);
  }
  // The most boxes any y lies in, and the preferred y among those.
  std::int32_t most() const { return nodes_[1].most; }
  std::int64_t best() const { return nodes_[1].y; }

 private:
  static constexpr std::int32_t kNoPiece = std::numeric_limits<std::int32_t>::min() / 2;
  struct Node {
    std::int32_t most = 0;   // of the node's pieces, with the counts added here and below
    std::int32_t added = 0;  // added to the whole node
    std::int64_t y = 0;      // the preferred y of the most
    std::uint64_t rank = 0;  // its OffsetPreference at x = 0
  };
  void Raise(std::size_t node, std::int32_t count) {
    nodes_[node].most += count;
    nodes_[node].added += count;
  }
  void Pull(std::size_t node) {
    const Node& l = nodes_[2 * node];
    const Node& r = nodes_[2 * node + 1];
    const Node& from = l.most > r.most || (l.most == r.most && l.rank < r.rank) ? l : r;
    nodes_[node].most = nodes_[node].added + from.most;
    nodes_[node].y = from.y;
    nodes_[node].rank = from.rank;
  }

  std::vector<std::int64_t> edges_;
  std::size_t leaves_ = 1;
  std::vector<Node> nodes_;  // node k has the children 2k and 2k + 1; the leaves from leaves_
};

// By rows, row i of both drawings has a partner under e exactly when it is the same, so the
// count of e is the number of the rows' tolerance boxes that hold it. A sweep over x keeps
// that number for every y between the boxes' edges; within a stretch of x where no box starts
// or ends it is the same for every x, and the stretch's best is at its x nearest to 0. So the
// best translation of all, ties by the preference order, costs O(m log m) in O(m) memory.
OffsetSearch FindRowOffset(const IndexedDrawings& indexed, std::int32_t tolerance) {
  OffsetSearch result;
  const std::size_t rows = std::min(indexed.oldElements.size(), indexed.newElements.size());
  const std::int64_t atZero = CountSamePairs(indexed, MatchMode::kRows, Offset{}, tolerance);
  std::int64_t pairable = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    pairable += indexed.oldElements[i].shape == indexed.newElements[i].shape;
  }
  result.work = static_cast<std::int64_t>(rows);
  if (atZero == pairable) return result;
  std::vector<Box> boxes;
  std::vector<std::int64_t> ys;  // the edges of the boxes in y
  for (std::size_t i = 0; i < rows; ++i) {
    const Element& o = indexed.oldElements[i];
    const Element& n = indexed.newElements[i];
    if (o.shape != n.shape) continue;
    const Box b = ToleranceBox(o, n.point, tolerance);
    if (b.empty()) continue;
    boxes.push_back(b);
    ys.push_back(b.y0);
    ys.push_back(b.y1 + 1);
  }
  result.work += 2 * static_cast<std::int64_t>(boxes.size());
  Candidate best{Offset{}, static_cast<std::int32_t>(atZero), OffsetPreference(Offset{})};
  auto consider = [&](const Offset& offset, std::int32_t count) {
    const Candidate c{offset, count, OffsetPreference(offset)};
    if (Before(c, best)) best = c;
  };
  // Boxes of a few translations in all (no tolerance, say) are counted translation by
  // translation: the same answer as the sweep, sooner.
  std::int64_t area = 0;
  for (const Box& b : boxes) area += b.area();
  if (area <= kRowTranslations) {
    FlatMap<std::uint64_t, std::int32_t> counts(static_cast<std::size_t>(area));
    for (const Box& b : boxes) {
      for (std::int64_t x = b.x0; x <= b.x1; ++x) {
        for (std::int64_t y = b.y0; y <= b.y1; ++y) ++counts.Insert(Pack(x, y), 0).first;
      }
    }
    counts.ForEach([&](std::uint64_t key, std::int32_t count) { consider(Unpack(key), count); });
    result.offset = best.offset;
    return result;
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  BoxDepth depth(std::move(ys));
  // Each box starts at its x0 and ends after its x1.
  struct Edge {
    std::int64_t x;
    std::int32_t first, last, count;  // its pieces of y
  };
  std::vector<Edge> edges;
  edges.reserve(2 * boxes.size());
  for (const Box& b : boxes) {
    const std::int32_t first = depth.PieceOf(b.y0), last = depth.PieceOf(b.y1 + 1) - 1;
    edges.push_back(Edge{b.x0, first, last, 1});
    edges.push_back(Edge{b.x1 + 1, first, last, -1});
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.x < b.x; });
  for (std::size_t k = 0; k < edges.size();) {
    const std::int64_t x = edges[k].x;
    for (; k < edges.size() && edges[k].x == x; ++k) {
      depth.Add(edges[k].first, edges[k].last, edges[k].count);
    }
    if (k == edges.size() || depth.most() == 0) continue;
    consider(Offset{static_cast<std::int32_t>(std::clamp<std::int64_t>(0, x, edges[k].x - 1)),
                    static_cast<std::int32_t>(depth.best())},
             depth.most());
  }
  result.offset = best.offset;
  return result;
}

}  // namespace

std::uint64_t OffsetPreference(const Offset& offset) {
  const auto ax = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(offset.x)));
  const auto ay = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(offset.y)));
  std::uint64_t rank = static_cast<std::uint64_t>(offset.x != 0 || offset.y != 0);
  rank = (rank << 20) | (ax + ay);
  rank = (rank << 19) | ax;
  rank = (rank << 1) | static_cast<std::uint64_t>(offset.x > 0);
  rank = (rank << 1) | static_cast<std::uint64_t>(offset.y > 0);
  return rank;
}

bool PreferredOffset(const Offset& a, const Offset& b) {
  return OffsetPreference(a) < OffsetPreference(b);
}

OffsetSearch FindOffset(const IndexedDrawings& indexed, MatchMode match, std::int32_t tolerance) {
  if (match == MatchMode::kRows) return FindRowOffset(indexed, tolerance);
  return ElementSearch(indexed, tolerance).Run();
}

}  // namespace engine
