// A grid of NEW's elements for the pairings within a tolerance. Elements are filed by a group
// (their shape, or their kind word), by the cell of the coordinates the distance reads (the
// first point, or both points) and, within a cell, by their exact coordinates: elements at
// one place are one bucket, lowest index first, so that a search meets each place once
// however many elements share it. Cells are about as wide as the elements' mean spacing (at
// most the tolerance + 1). A search looks at the cells in rings around a point, nearest
// first, cut to the cells in use, and stops once no farther ring can hold a nearer element;
// where a ring would have more cells than the group has places, it looks at the group's places
// instead. So a large tolerance costs about the places near the point, never more than the
// group's places.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/element.h"
#include "engine/flat_map.h"
#include "engine/mix.h"

namespace engine {

// The coordinates a distance reads: the first point (columns 0 and 1) or both points.
enum class Reach : std::uint8_t { kFirstPoint, kBothPoints };

// A cell of the grid: the group and the cell of each coordinate the distance reads (0 for
// the others).
struct GridCell {
  std::int32_t group = 0;
  std::array<std::int32_t, 4> cell{};
  bool operator==(const GridCell&) const = default;
};
// A multiply-add of the fields (small integers); the map mixes it.
inline std::uint64_t HashOf(const GridCell& key) {
  std::uint64_t h = static_cast<std::uint32_t>(key.group);
  for (std::int32_t c : key.cell) h = h * 0x100000001B3ULL + static_cast<std::uint32_t>(c);
  return h;
}

class NearestGrid {
 public:
  // Files the elements of NEWELEMENTS whose TAKEN entry is false (an empty TAKEN files
  // all), under the group GROUPOF gives each, for distances that read REACH.
  NearestGrid(const std::vector<Element>& newElements, const std::vector<bool>& taken,
              std::int32_t tolerance, Reach reach,
              const std::function<std::int32_t(const Element&)>& groupOf);

  // Takes out and gives the filed element of group GROUP whose DISTANCE is smallest and at
  // most the tolerance; ties go to the lowest index. DISTANCE must be the larger difference
  // of the coordinates of REACH from POINT's, or at least that and equal for elements at one
  // place. -1 when there is none.
  std::int32_t Nearest(std::int32_t group, const std::array<std::int32_t, 4>& point,
                       const std::function<std::int64_t(std::int32_t index)>& distance);

  // The places (buckets) searches have looked at so far, for tests of the cost.
  std::int64_t visited() const { return visited_; }

 private:
  struct Bucket {
    std::int32_t head = 0, end = 0;  // its indexes still filed: order_[head, end)
    std::int32_t cellSlot = 0, groupSlot = 0;
    std::int32_t cell = 0, group = 0;
  };

  std::int32_t CellOf(std::int64_t coordinate) const;
  // Calls VISIT(index) for the first filed element of each place of GROUP that may lie
  // within the tolerance of POINT, ring by ring (or the whole group at once); VISIT returns
  // false to stop, and DONE(ring) tells after each ring whether the rest can be left.
  template <typename Visit, typename Done>
  void Search(std::int32_t group, const std::array<std::int32_t, 4>& point, Visit visit, Done done);
  void Remove(std::int32_t index);

  std::int64_t tolerance_;
  int dimensions_;          // 2 or 4: coordinates of the cells (2 when no second point varies)
  std::int64_t width_ = 1;  // of a cell
  // The cells that hold elements lie within these, per dimension.
  std::array<std::int64_t, 4> low_{}, high_{};
  FlatMap<GridCell, std::int32_t> cells_;                // to an index of cellBuckets_
  std::vector<std::vector<std::int32_t>> cellBuckets_;   // live buckets of each cell
  FlatMap<std::uint64_t, std::int32_t> groups_;          // to an index of groupBuckets_
  std::vector<std::vector<std::int32_t>> groupBuckets_;  // live buckets of each group
  std::vector<Bucket> buckets_;
  std::vector<std::int32_t> order_;     // the filed indexes, bucket by bucket, ascending
  std::vector<std::int32_t> bucketOf_;  // of each index, -1 when not filed
  std::int64_t visited_ = 0;
};

}  // namespace engine
