// A grid of NEW's elements for the pairings within a tolerance: elements are filed by a
// group (their shape, or their kind word) and by the cell of their first point, cells about
// as wide as the elements' mean spacing (at most the tolerance + 1). A search looks at the
// cells in rings around a point, nearest first, cut to the cells in use, and stops once no
// farther ring can hold a nearer element; where a ring would have more cells than the group
// has elements, it looks at the group's elements instead. So a large tolerance costs about
// the elements near the point, never more than the group.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/element.h"
#include "engine/mix.h"

namespace engine {

class NearestGrid {
 public:
  // Files the elements of NEWELEMENTS whose TAKEN entry is false (an empty TAKEN files
  // all), under the group GROUPOF gives each.
  NearestGrid(const std::vector<Element>& newElements, const std::vector<bool>& taken,
              std::int32_t tolerance, std::function<std::int32_t(const Element&)> groupOf);

  // Takes out and gives the filed element of group GROUP whose DISTANCE is smallest and at
  // most the tolerance; ties go to the lowest index. DISTANCE must be at least the larger
  // difference of the first points' coordinates from POINT's. -1 when there is none.
  std::int32_t Nearest(std::int32_t group, const std::array<std::int32_t, 4>& point,
                       const std::function<std::int64_t(std::int32_t index)>& distance);

  // Whether a filed element of group GROUP lies within the tolerance of POINT by DISTANCE;
  // stops at the first.
  bool Any(std::int32_t group, const std::array<std::int32_t, 4>& point,
           const std::function<std::int64_t(std::int32_t index)>& distance) const;

 private:
  struct Cell {
    std::int32_t group, x, y;
    bool operator==(const Cell&) const = default;
  };
  struct CellHash {
    std::size_t operator()(const Cell& c) const {
      return static_cast<std::size_t>(
          Mix(Mix(Mix(static_cast<std::uint32_t>(c.group)) ^ static_cast<std::uint32_t>(c.x)) ^
              static_cast<std::uint32_t>(c.y)));
    }
  };
  std::int32_t CellOf(std::int64_t coordinate) const;
  // Calls VISIT(index) for the filed elements of GROUP that may lie within the tolerance of
  // POINT, ring by ring (or the whole group at once); VISIT returns false to stop, and
  // DONE(ring) tells after each ring whether the rest can be left.
  template <typename Visit, typename Done>
  void Search(std::int32_t group, const std::array<std::int32_t, 4>& point, Visit visit,
              Done done) const;
  void Remove(std::int32_t index);

  std::int64_t tolerance_;
  std::int64_t width_ = 1;  // of a cell
  // The cells that hold elements lie within these.
  std::int64_t lowX_ = 0, highX_ = 0, lowY_ = 0, highY_ = 0;
  std::unordered_map<Cell, std::vector<std::int32_t>, CellHash> cells_;
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> members_;  // by group
  std::vector<Cell> cellOf_;              // the cell of each filed index
  std::vector<std::int32_t> slot_;        // where each filed index stands in its cell's list
  std::vector<std::int32_t> memberSlot_;  // and in its group's list
};

}  // namespace engine
