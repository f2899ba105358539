/*
 * Finds and takes out the nearest filed element of a group within a fixed tolerance. The
 * constructor sorts the elements once, folds them into one run per place, then builds a tree for
 * each group, or a lookup table when the tolerance is 0; Nearest picks its path by that same
 * tolerance. A successful search ends in Remove, which shortens the place's run and climbs from
 * its leaf through Refresh, so that the boxes and lowest indexes the next search prunes by match
 * what is still filed.
 */
#include "engine/nearest.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>

namespace engine {
namespace {

// Places in a leaf: few enough to look at together, enough to keep the tree small.
constexpr std::int32_t kLeafPlaces = 8;

}  // namespace

NearestTree::NearestTree(const std::vector<Element>& newElements, const std::vector<bool>& taken,
                         std::int32_t tolerance, Reach reach,
                         const std::function<std::int32_t(const Element&)>& groupOf)
    : tolerance_(tolerance),
      dimensions_(reach == Reach::kFirstPoint ? 2 : 4),
      placeOf_(newElements.size(), -1) {
  struct Filed {
    std::int32_t group;
    std::array<std::int32_t, 4> place;
    std::int32_t index;
  };
  std::vector<Filed> sorted;
  for (std::size_t i = 0; i < newElements.size(); ++i) {
    if (!taken.empty() && taken[i]) continue;
    sorted.push_back(
        Filed{groupOf(newElements[i]), newElements[i].point, static_cast<std::int32_t>(i)});
  }
  if (sorted.empty()) return;
  // Second points that never vary (one-point kinds) leave a plane.
  if (dimensions_ == 4 && std::all_of(sorted.begin(), sorted.end(), [&](const Filed& f) {
        return f.place[2] == sorted[0].place[2] && f.place[3] == sorted[0].place[3];
      })) {
    dimensions_ = 2;
  }
  // Zeroing the coordinates that are not compared makes elements that differ only there share one
  // place.
  for (Filed& f : sorted) {
    for (int d = dimensions_; d < 4; ++d) f.place[d] = 0;
  }
  std::sort(sorted.begin(), sorted.end(), [](const Filed& a, const Filed& b) {
    return std::tie(a.group, a.place, a.index) < std::tie(b.group, b.place, b.index);
  });

  // Group, place, index: places and groups become runs.
  order_.reserve(sorted.size());
  std::vector<std::int32_t> groupOfPlace;
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    order_.push_back(sorted[k].index);
    // A new run starts where the group or the place changes. Sorted indexes 2 and 5 at (1, 1),
    // then 1 at (3, 0), give order_ 2, 5, 1 and the runs [0, 2) and [2, 3).
    if (k == 0 || sorted[k - 1].group != sorted[k].group ||
        sorted[k - 1].place != sorted[k].place) {
      places_.push_back(Place{sorted[k].place, static_cast<std::int32_t>(k), 0, 0});
      groupOfPlace.push_back(sorted[k].group);
    }
    places_.back().end = static_cast<std::int32_t>(k) + 1;
  }
  const auto placeCount = static_cast<std::int32_t>(places_.size());
  if (tolerance_ == 0) {
    // Within 0 is at the place itself: a table of the places finds it.
    exact_.Reserve(places_.size());
    for (std::int32_t p = 0; p < placeCount; ++p) {
      // No nodes exist in this mode, so -1 ends Remove's climb before it begins.
      places_[p].leaf = -1;
      if (const auto key = PlaceOf(groupOfPlace[p], places_[p].point)) exact_.Insert(*key, p);
    }
  }
  nodes_.reserve(tolerance_ == 0 ? 0 : 4 * (places_.size() / kLeafPlaces + 1));
  // Build reorders places only inside one group's range, so groupOfPlace still matches the groups
  // to come.
  for (std::int32_t begin = 0, end = 0; begin < placeCount && tolerance_ > 0; begin = end) {
    while (end < placeCount && groupOfPlace[end] == groupOfPlace[begin]) ++end;
    // A group too large for a leaf has distinct places, so at least one coordinate varies and
    // Build never takes a remainder by 0.
    std::vector<int> axes;  // the coordinates that vary within the group
    for (int d = 0; d < dimensions_; ++d) {
      const auto [low, high] = std::minmax_element(
          places_.begin() + begin, places_.begin() + end,
          [d](const Place& a, const Place& b) { return a.point[d] < b.point[d]; });
      if (low->point[d] != high->point[d]) axes.push_back(d);
    }
    // The cast must match the one in Nearest: group -1 widened directly to 64 bits would be
    // another key.
    roots_.Insert(static_cast<std::uint32_t>(groupOfPlace[begin]), Build(begin, end, -1, axes, 0));
  }
  // This waits until the trees are built, since Build moves places within places_. Each place
  // carries its own run along, so order_ stays valid.
  for (std::size_t p = 0; p < places_.size(); ++p) {
    for (std::int32_t k = places_[p].head; k < places_[p].end; ++k) {
      placeOf_[order_[k]] = static_cast<std::int32_t>(p);
    }
  }
}

std::int32_t NearestTree::Build(std::int32_t begin, std::int32_t end, std::int32_t parent,
                                const std::vector<int>& axes, std::size_t depth) {
  const auto id = static_cast<std::int32_t>(nodes_.size());
  nodes_.emplace_back();
  nodes_[id].begin = begin;
  nodes_[id].end = end;
  nodes_[id].parent = parent;
  if (end - begin <= kLeafPlaces) {
    for (std::int32_t p = begin; p < end; ++p) places_[p].leaf = id;
  } else {
    // Ordered by the axis, then by the coordinates after it in turn: distinct places never
    // compare equal, so the halves are split exactly at the median.
    const int axis = axes[depth % axes.size()];
    const int dims = dimensions_;
    auto before = [axis, dims](const Place& a, const Place& b) {
      for (int k = 0; k < dims; ++k) {
        const int d = (axis + k) % dims;
        if (a.point[d] != b.point[d]) return a.point[d] < b.point[d];
      }
      return false;
    };
    const std::int32_t middle = begin + (end - begin) / 2;
    std::nth_element(places_.begin() + begin, places_.begin() + middle, places_.begin() + end,
                     before);
    const std::int32_t left = Build(begin, middle, id, axes, depth + 1);
    const std::int32_t right = Build(middle, end, id, axes, depth + 1);
    // The children are stored by index after both calls, as the calls append to nodes_ and may
    // move it, which would leave a reference taken earlier dangling.
    nodes_[id].left = left;
    nodes_[id].right = right;
  }
  Refresh(id);
  return id;
}

bool NearestTree::Refresh(std::int32_t id) {
  Node& node = nodes_[id];
  const Node before = node;
  node.lowest = kNone;
  node.low.fill(std::numeric_limits<std::int32_t>::max());
  node.high.fill(std::numeric_limits<std::int32_t>::min());
  auto take = [&](const std::array<std::int32_t, 4>& low, const std::array<std::int32_t, 4>& high,
                  std::int32_t lowest) {
    node.lowest = std::min(node.lowest, lowest);
    for (int d = 0; d < dimensions_; ++d) {
      node.low[d] = std::min(node.low[d], low[d]);
      node.high[d] = std::max(node.high[d], high[d]);
    }
  };
  if (node.left < 0) {
    for (std::int32_t p = node.begin; p < node.end; ++p) {
      const Place& place = places_[p];
      if (place.head < place.end) take(place.point, place.point, order_[place.head]);
    }
  } else {
    for (std::int32_t child : {node.left, node.right}) {
      const Node& c = nodes_[child];
      if (c.lowest != kNone) take(c.low, c.high, c.lowest);
    }
  }
  return node.lowest != before.lowest || node.low != before.low || node.high != before.high;
}

// Gives the largest gap between the point and the box along one coordinate, 0 inside it. For a
// side from 10 to 20, a coordinate of 7 gives 3 and one of 15 gives 0. Widening to 64 bits keeps
// differences of extreme coordinates from overflowing.
std::int64_t NearestTree::Bound(const Node& node, const std::array<std::int32_t, 4>& point) const {
  std::int64_t bound = 0;
  for (int d = 0; d < dimensions_; ++d) {
    bound = std::max({bound, static_cast<std::int64_t>(node.low[d]) - point[d],
                      static_cast<std::int64_t>(point[d]) - node.high[d]});
  }
  return bound;
}

std::int32_t NearestTree::Nearest(std::int32_t group, const std::array<std::int32_t, 4>& point,
                                  const std::function<std::int64_t(std::int32_t)>& distance) {
  if (tolerance_ == 0) {
    std::array<std::int32_t, 4> at = point;
    for (int d = dimensions_; d < 4; ++d) at[d] = 0;
    const auto key = PlaceOf(group, at);
    const std::int32_t* p = key ? exact_.Find(*key) : nullptr;
    // A place whose elements are all taken stays in the table, so an empty run must be checked
    // for.
    if (p == nullptr || places_[*p].head == places_[*p].end) return -1;
    ++visited_;
    const std::int32_t index = order_[places_[*p].head];
    // The table may have matched the first point alone, when dimensions_ was cut to 2 because all
    // filed second points agree; a query with a different second point is turned away here.
    if (distance(index) > 0) return -1;
    Remove(index);
    return index;
  }
  const std::int32_t* root = roots_.Find(static_cast<std::uint32_t>(group));
  if (root == nullptr || nodes_[*root].lowest == kNone) return -1;
  std::int32_t best = -1;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  // Whether a node of lower bound BOUND and lowest index LOWEST may hold a better element.
  auto mayBeat = [&](std::int64_t bound, std::int32_t lowest) {
    // With the best so far at distance 3 and index 12, a node of bound 3 is worth opening if its
    // lowest index is 9, but not if it is 15.
    return bound <= tolerance_ &&
           (bound < bestDistance || (bound == bestDistance && lowest < best));
  };
  // The standard heap keeps its largest entry in front, so the comparison is reversed to bring up
  // the smallest bound, then the smallest index.
  auto later = [](const Pending& a, const Pending& b) {
    return std::tie(a.bound, a.lowest) > std::tie(b.bound, b.lowest);
  };
  auto add = [&](std::int32_t id) {
    const Node& node = nodes_[id];
    if (node.lowest == kNone) return;
    const std::int64_t bound = Bound(node, point);
    if (!mayBeat(bound, node.lowest)) return;
    pending_.push_back(Pending{bound, node.lowest, id});
    std::push_heap(pending_.begin(), pending_.end(), later);
  };
  // An earlier search may have stopped with nodes still queued.
  pending_.clear();
  add(*root);
  // The heap is ordered by the same pair that mayBeat judges, so once the front fails, every node
  // behind it fails too.
  while (!pending_.empty() && mayBeat(pending_.front().bound, pending_.front().lowest)) {
    const std::int32_t id = pending_.front().node;
    std::pop_heap(pending_.begin(), pending_.end(), later);
    pending_.pop_back();
    ++visited_;
    const Node& node = nodes_[id];
    if (node.left >= 0) {
      add(node.left);
      add(node.right);
      continue;
    }
    for (std::int32_t p = node.begin; p < node.end; ++p) {
      const Place& place = places_[p];
      if (place.head == place.end) continue;
      ++visited_;
      // Only the head is measured: the others at the place are equally far and have higher
      // indexes.
      const std::int32_t index = order_[place.head];
      // The place's own distance from the point is a lower bound: most are passed over on it.
      std::int64_t near = 0;
      for (int d = 0; d < dimensions_; ++d) {
        near = std::max(near, std::abs(static_cast<std::int64_t>(place.point[d]) - point[d]));
      }
      if (!mayBeat(near, index)) continue;
      const std::int64_t d = distance(index);
      if (d <= tolerance_ && (d < bestDistance || (d == bestDistance && index < best))) {
        best = index;
        bestDistance = d;
      }
    }
  }
  if (best >= 0) Remove(best);
  return best;
}

// INDEX must be the head of its place, as both calls in Nearest ensure, because advancing head
// drops whichever index stands there.
void NearestTree::Remove(std::int32_t index) {
  const std::int32_t p = placeOf_[index];
  placeOf_[index] = -1;
  ++places_[p].head;
  // A node whose lowest index and box stay as they were leaves its ancestors as they were.
  for (std::int32_t id = places_[p].leaf; id >= 0 && Refresh(id); id = nodes_[id].parent) {
  }
}

}  // namespace engine
