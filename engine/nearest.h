// The search for the nearest element of NEW within a tolerance, for the pairings within a
// tolerance. Elements are filed by a group (their shape, or their kind word) and by their
// place: the coordinates the distance reads (the first point, or both points). Elements at
// one place are one entry, lowest index first, so that a search meets each place once however
// many elements share it.
//
// Each group's places form a k-d tree: a node halves its places at the median of one
// coordinate (the group's varying coordinates in turn; equal coordinates go by the next ones,
// so that every split is exact) down to leaves of a few places, and keeps, of its places still
// filed, the lowest index and the box that holds them. A search opens the nodes in the order
// of a lower bound (the distance of the point from the box, then the lowest index) and stops
// once no node left can beat the best element found; so it finds what a scan of every element
// finds, and a removal only refreshes the nodes above the place. With no tolerance the
// nearest is at the point's own place, and a table of the places stands in for the trees.
//
// What a search costs. Let the answer lie at distance D with index I. A node the search opens
// has a box within D - 1 of the point, or within D while it holds an index below I; yet none
// of its places lies nearer than D, nor at D with an index below I. So its places lie on both
// sides of a face of the box of half-width D - 1 or D around the point. A plane across one
// coordinate cuts O(N^(1 - 1/K)) of the nodes of a k-d tree of N places over K coordinates,
// whatever the places and whatever has been taken: at worst a search opens that many times the
// 4K faces, and in practice the nodes along the faces near the point, a few leaves where the
// places are dense. A dense cluster within the tolerance thus costs what lies near each point,
// not the cluster; the work is what visited() counts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/element.h"
#include "engine/flat_map.h"
#include "engine/placed_map.h"

namespace engine {

// The coordinates a distance reads: the first point (columns 0 and 1) or both points.
enum class Reach : std::uint8_t { kFirstPoint, kBothPoints };

class NearestTree {
 public:
  // Files the elements of NEWELEMENTS whose TAKEN entry is false (an empty TAKEN files
  // all), under the group GROUPOF gives each, for distances that read REACH.
  NearestTree(const std::vector<Element>& newElements, const std::vector<bool>& taken,
              std::int32_t tolerance, Reach reach,
              const std::function<std::int32_t(const Element&)>& groupOf);

  // Takes out and gives the filed element of group GROUP whose DISTANCE is smallest and at
  // most the tolerance; ties go to the lowest index. DISTANCE must be the larger difference
  // of the coordinates of REACH from POINT's, or at least that and equal for elements at one
  // place. -1 when there is none.
  std::int32_t Nearest(std::int32_t group, const std::array<std::int32_t, 4>& point,
                       const std::function<std::int64_t(std::int32_t index)>& distance);

  // The places and nodes searches have looked at so far, for tests of the cost.
  std::int64_t visited() const { return visited_; }

 private:
  struct Place {
    std::array<std::int32_t, 4> point{};  // 0 beyond the coordinates the distance reads
    std::int32_t head = 0, end = 0;       // its indexes still filed: order_[head, end)
    std::int32_t leaf = 0;                // the node that holds it; -1 with no tolerance
  };
  static constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
  struct Node {
    std::array<std::int32_t, 4> low{}, high{};  // the box of its places still filed
    std::int32_t begin = 0, end = 0;            // its places: places_[begin, end)
    std::int32_t left = -1, right = -1;         // -1 for a leaf
    std::int32_t parent = -1;
    std::int32_t lowest = 0;  // the lowest index still filed below it; kNone when none is
  };
  // A node waiting in a search, by its lower bound.
  struct Pending {
    std::int64_t bound;
    std::int32_t lowest, node;
  };

  std::int32_t Build(std::int32_t begin, std::int32_t end, std::int32_t parent,
                     const std::vector<int>& axes, std::size_t depth);
  // Sets NODE's lowest index and box from its places (a leaf) or its children; whether they
  // changed.
  bool Refresh(std::int32_t node);
  std::int64_t Bound(const Node& node, const std::array<std::int32_t, 4>& point) const;
  void Remove(std::int32_t index);

  std::int64_t tolerance_;
  int dimensions_;  // 2 or 4: the coordinates of a place (2 when no second point varies)
  std::vector<Place> places_;
  std::vector<Node> nodes_;
  FlatMap<std::uint64_t, std::int32_t> roots_;  // group to the root of its tree
  PlacedMap exact_;                             // with no tolerance, group and place to place
  std::vector<std::int32_t> order_;             // the filed indexes, place by place, ascending
  std::vector<std::int32_t> placeOf_;           // of each index, -1 when not filed
  std::vector<Pending> pending_;                // a search's queue, kept for its room
  std::int64_t visited_ = 0;
};

}  // namespace engine
