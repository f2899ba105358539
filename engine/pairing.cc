/*
 * Pairs the elements of two drawings in stages that share one Pairing, each later stage taking
 * only rows still at -1, so the order of the stages decides the result. Exact equality is first
 * turned into integers: PlacesOfOld gives each moved OLD element the id of its equal among NEW's
 * places, and the order pass and LowestFirst compare ids alone. What is left goes by nearest
 * distance within the tolerance, and PairChangedElements then relaxes the match to kind and first
 * point, and last to shape.
 */
#include "engine/pairing.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/nearest.h"
#include "engine/order_pass.h"
#include "engine/placed_map.h"
#include "engine/placement.h"

namespace engine {
namespace {

void Pair(Pairing& pairing, std::int32_t oldIndex, std::int32_t newIndex, bool same) {
  pairing.newOfOld[oldIndex] = newIndex;
  pairing.oldOfNew[newIndex] = oldIndex;
  pairing.same[oldIndex] = same;
}

// For each key, the NEW indexes not yet paired that have it, lowest first, as singly linked
// lists through NEXT.
class LowestFirst {
 public:
  // Pushes at the head while J runs downwards, so each list comes out ascending: keys 5, 7, 5 make
  // Take(5) return 0, 2, then -1. Rows paired later other than through Take stay listed, so it is
  // built just before its use.
  LowestFirst(const std::vector<std::int32_t>& keyOfNew, std::int32_t keyCount,
              const Pairing& pairing)
      : head_(keyCount, -1), next_(keyOfNew.size(), -1) {
    for (std::size_t j = keyOfNew.size(); j-- > 0;) {
      if (pairing.oldOfNew[j] >= 0) continue;
      next_[j] = head_[keyOfNew[j]];
      head_[keyOfNew[j]] = static_cast<std::int32_t>(j);
    }
  }
  // Takes the lowest index with KEY, or gives -1.
  std::int32_t Take(std::int32_t key) {
    const std::int32_t j = head_[key];
    if (j >= 0) head_[key] = next_[j];
    return j;
  }

 private:
  std::vector<std::int32_t> head_;
  std::vector<std::int32_t> next_;
};

std::vector<bool> NewTaken(const Pairing& pairing) {
  std::vector<bool> taken(pairing.oldOfNew.size());
  for (std::size_t j = 0; j < taken.size(); ++j) taken[j] = pairing.oldOfNew[j] >= 0;
  return taken;
}

// The first point alone counts, so a line whose far end moved is still near. Widening to 64 bits
// before adding the offset keeps the sum from overflowing.
std::int64_t FirstPointDistance(const Element& oldElement, const Offset& offset,
                                const Element& newElement) {
  return std::max(
      std::abs(static_cast<std::int64_t>(oldElement.point[0]) + offset.x - newElement.point[0]),
      std::abs(static_cast<std::int64_t>(oldElement.point[1]) + offset.y - newElement.point[1]));
}

}  // namespace

Pairing EmptyPairing(const IndexedDrawings& indexed) {
  Pairing pairing;
  pairing.newOfOld.assign(indexed.oldElements.size(), -1);
  pairing.oldOfNew.assign(indexed.newElements.size(), -1);
  pairing.same.assign(indexed.oldElements.size(), false);
  return pairing;
}

void PlacesOfOld(const IndexedDrawings& indexed, const Offset& offset,
                 std::vector<std::int32_t>& places) {
  const std::vector<Element>& olds = indexed.oldElements;
  const auto unequal = static_cast<std::int32_t>(indexed.newPlaces.size());
  places.resize(olds.size());
  for (std::size_t i = 0; i < olds.size(); ++i) {
    // A move can push a coordinate out of 16 bits, as 32767 moved by 1 does; PlaceOf then gives no
    // key and the element gets UNEQUAL, an id no row of NEW has.
    const std::optional<PlacedKey> key = PlaceOf(olds[i].shape, Shifted(olds[i], offset));
    const std::int32_t* id = key ? indexed.newPlaces.Find(*key) : nullptr;
    places[i] = id != nullptr ? *id : unequal;
  }
}

std::int64_t PairSameElements(const IndexedDrawings& indexed, const Offset& offset,
                              std::int32_t tolerance, bool orderPass, Pairing& pairing) {
  std::vector<std::int32_t> places;
  PlacesOfOld(indexed, offset, places);
  return PairSamePlaces(indexed, places, offset, tolerance, orderPass, pairing);
}

std::int64_t PairSamePlaces(const IndexedDrawings& indexed, const std::vector<std::int32_t>& a,
                            const Offset& offset, std::int32_t tolerance, bool orderPass,
                            Pairing& pairing) {
  const std::vector<Element>& olds = indexed.oldElements;
  const std::vector<Element>& news = indexed.newElements;
  // Equal values pair: NEW's places and OLD's moved elements.
  const std::vector<std::int32_t>& b = indexed.newPlaceOfRow;
  // One more than the places, for the id of OLD elements without an equal: with 10 places that id
  // is 10, and the tables indexed by value need 11 entries.
  const auto valueCount = static_cast<std::int32_t>(indexed.newPlaces.size()) + 1;

  std::int64_t made = 0;
  if (orderPass) {
    // The order pass sees the whole sequences and not PAIRING, so nothing may be paired before it.
    for (const PositionPair& p : OrderPreservingPairs(a, b, valueCount)) {
      Pair(pairing, p.first, p.second, true);
      ++made;
    }
  }
  LowestFirst lowest(b, valueCount, pairing);
  for (std::size_t i = 0; i < olds.size(); ++i) {
    if (pairing.newOfOld[i] >= 0) continue;
    const std::int32_t j = lowest.Take(a[i]);
    if (j < 0) continue;
    Pair(pairing, static_cast<std::int32_t>(i), j, true);
    ++made;
  }
  // Nothing more could pair at tolerance 0: the same shape at distance 0 means the same place, and
  // the lists have used those up.
  if (tolerance == 0) return made;

  NearestTree tree(news, NewTaken(pairing), tolerance, Reach::kBothPoints,
                   [](const Element& e) { return e.shape; });
  for (std::size_t i = 0; i < olds.size(); ++i) {
    if (pairing.newOfOld[i] >= 0) continue;
    const Element& o = olds[i];
    // Greedy by OLD row, with no later exchange: with tolerance 2, OLD at x 0 and 3 and one NEW at
    // 2, the first takes it at distance 2 and the second, at distance 1, stays unpaired.
    const std::int32_t j = tree.Nearest(
        o.shape, Shifted(o, offset), [&](std::int32_t n) { return Distance(o, offset, news[n]); });
    if (j < 0) continue;
    Pair(pairing, static_cast<std::int32_t>(i), j, true);
    ++made;
  }
  return made;
}

void PairChangedElements(const IndexedDrawings& indexed, const Offset& offset,
                         std::int32_t tolerance, Pairing& pairing) {
  const std::vector<Element>& olds = indexed.oldElements;
  const std::vector<Element>& news = indexed.newElements;
  NearestTree byKind(news, NewTaken(pairing), tolerance, Reach::kFirstPoint,
                     [](const Element& e) { return static_cast<std::int32_t>(e.kindWord); });
  for (std::size_t i = 0; i < olds.size(); ++i) {
    if (pairing.newOfOld[i] >= 0) continue;
    const Element& o = olds[i];
    const std::int32_t j = byKind.Nearest(o.kindWord, Shifted(o, offset), [&](std::int32_t n) {
      return FirstPointDistance(o, offset, news[n]);
    });
    if (j >= 0) Pair(pairing, static_cast<std::int32_t>(i), j, false);
  }

  std::vector<std::int32_t> shapeOfNew(news.size());
  for (std::size_t j = 0; j < news.size(); ++j) shapeOfNew[j] = news[j].shape;
  // Listed only now, so that rows paired by kind above are left out. Distance plays no part here,
  // which lets an element moved beyond the tolerance still pair as changed.
  LowestFirst lowest(shapeOfNew, indexed.shapeCount, pairing);
  for (std::size_t i = 0; i < olds.size(); ++i) {
    if (pairing.newOfOld[i] >= 0) continue;
    const std::int32_t j = lowest.Take(olds[i].shape);
    if (j >= 0) Pair(pairing, static_cast<std::int32_t>(i), j, false);
  }
}

std::int64_t CountSamePairs(const IndexedDrawings& indexed, MatchMode match, const Offset& offset,
                            std::int32_t tolerance) {
  if (match == MatchMode::kRows) {
    const std::size_t rows = std::min(indexed.oldElements.size(), indexed.newElements.size());
    std::int64_t same = 0;
    for (std::size_t i = 0; i < rows; ++i) {
      if (SameElement(indexed.oldElements[i], offset, indexed.newElements[i], tolerance)) ++same;
    }
    return same;
  }
  Pairing pairing = EmptyPairing(indexed);
  return PairSameElements(indexed, offset, tolerance, tolerance > 0, pairing);
}

}  // namespace engine
