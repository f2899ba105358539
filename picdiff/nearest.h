// A grid of NEW's elements for the pairings within a tolerance: elements are filed by a
// group (their shape, or their kind word) and by the cell of their first point, cells T + 1
// wide, so that every element within T of a point lies in the cells next to that point's.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "picdiff/elements.h"

namespace picdiff {

class NearestGrid {
 public:
  // Files the elements of NEWELEMENTS whose TAKEN entry is false (an empty TAKEN files
  // all), under the group GROUPOF gives each.
  NearestGrid(const std::vector<Element>& newElements, const std::vector<bool>& taken,
              std::int32_t tolerance, std::function<std::int32_t(const Element&)> groupOf);

  // The filed element of group GROUP whose first point lies within the tolerance of POINT's
  // first point and whose DISTANCE is smallest and at most the tolerance; ties go to the
  // lowest index. -1 when there is none. With REMOVE the element found is taken out.
  std::int32_t Nearest(std::int32_t group, const std::array<std::int32_t, 4>& point,
                       const std::function<std::int64_t(std::int32_t index)>& distance,
                       bool remove);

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

  std::int64_t tolerance_;
  std::int64_t width_;
  std::unordered_map<Cell, std::vector<std::int32_t>, CellHash> cells_;
  std::vector<Cell> cellOf_;        // the cell of each filed index
  std::vector<std::int32_t> slot_;  // where each filed index stands in its cell's list
};

}  // namespace picdiff
