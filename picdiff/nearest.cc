/*
 * Finds the closest element still on file by looking only in the grid cells the tolerance can
 * reach. The constructor files indices in one list per cell and records each one's cell and slot.
 * Nearest uses those records to remove its find without a search, so a removal changes what later
 * calls return.
 */
#include "picdiff/nearest.h"

#include <limits>

namespace picdiff {

NearestGrid::NearestGrid(const std::vector<Element>& newElements, const std::vector<bool>& taken,
                         std::int32_t tolerance,
                         std::function<std::int32_t(const Element&)> groupOf)
    : tolerance_(tolerance),
      width_(static_cast<std::int64_t>(tolerance) + 1),
      cellOf_(newElements.size()),
      slot_(newElements.size(), -1) {
  cells_.reserve(newElements.size());
  for (std::size_t i = 0; i < newElements.size(); ++i) {
    if (!taken.empty() && taken[i]) continue;
    const Element& e = newElements[i];
    Cell cell{groupOf(e), CellOf(e.point[0]), CellOf(e.point[1])};
    std::vector<std::int32_t>& list = cells_[cell];
    cellOf_[i] = cell;
    slot_[i] = static_cast<std::int32_t>(list.size());
    list.push_back(static_cast<std::int32_t>(i));
  }
}

std::int32_t NearestGrid::CellOf(std::int64_t coordinate) const {
  std::int64_t q = coordinate / width_;
  // Division truncates toward zero, so negatives are stepped down: at width 3, -1 gives 0, then
  // cell -1.
  if (coordinate % width_ < 0) --q;
  return static_cast<std::int32_t>(q);
}

std::int32_t NearestGrid::Nearest(std::int32_t group, const std::array<std::int32_t, 4>& point,
                                  const std::function<std::int64_t(std::int32_t)>& distance,
                                  bool remove) {
  std::int32_t best = -1;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  // At tolerance 2, width 3, coordinate 4 reaches 2 to 6, which is cells 0 to 2.
  for (std::int32_t cx = CellOf(point[0] - tolerance_); cx <= CellOf(point[0] + tolerance_); ++cx) {
    for (std::int32_t cy = CellOf(point[1] - tolerance_); cy <= CellOf(point[1] + tolerance_);
         ++cy) {
      auto it = cells_.find(Cell{group, cx, cy});
      if (it == cells_.end()) continue;
      for (std::int32_t index : it->second) {
        const std::int64_t d = distance(index);
        if (d < 0 || d > tolerance_) continue;
        // Removals reorder the lists, so ties compare indices instead of relying on scan order.
        if (d < bestDistance || (d == bestDistance && index < best)) {
          best = index;
          bestDistance = d;
        }
      }
    }
  }
  if (best >= 0 && remove) {
    std::vector<std::int32_t>& list = cells_[cellOf_[best]];
    const std::int32_t last = list.back();
    // The last index fills the gap. If best is itself last, these are self-assignments, so its
    // slot is cleared only afterwards.
    list[slot_[best]] = last;
    slot_[last] = slot_[best];
    list.pop_back();
    slot_[best] = -1;
  }
  return best;
}

}  // namespace picdiff
