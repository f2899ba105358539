#include "engine/nearest.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

NearestGrid::NearestGrid(const std::vector<Element>& newElements, const std::vector<bool>& taken,
                         std::int32_t tolerance,
                         std::function<std::int32_t(const Element&)> groupOf)
    : tolerance_(tolerance),
      cellOf_(newElements.size()),
      slot_(newElements.size(), -1),
      memberSlot_(newElements.size(), -1) {
  // Cells about as wide as the mean spacing of the elements, and no wider than the
  // tolerance needs: then a ring or two finds the nearest.
  std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0, filed = 0;
  for (std::size_t i = 0; i < newElements.size(); ++i) {
    if (!taken.empty() && taken[i]) continue;
    const Element& e = newElements[i];
    if (filed++ == 0) {
      minX = maxX = e.point[0];
      minY = maxY = e.point[1];
    }
    minX = std::min<std::int64_t>(minX, e.point[0]);
    maxX = std::max<std::int64_t>(maxX, e.point[0]);
    minY = std::min<std::int64_t>(minY, e.point[1]);
    maxY = std::max<std::int64_t>(maxY, e.point[1]);
  }
  const double area = static_cast<double>(maxX - minX + 1) * static_cast<double>(maxY - minY + 1);
  const auto spacing =
      static_cast<std::int64_t>(std::sqrt(area / std::max<std::int64_t>(filed, 1)));
  width_ = std::clamp<std::int64_t>(spacing, 1, tolerance_ + 1);

  lowX_ = CellOf(minX);
  highX_ = CellOf(maxX);
  lowY_ = CellOf(minY);
  highY_ = CellOf(maxY);

  cells_.reserve(static_cast<std::size_t>(filed));
  for (std::size_t i = 0; i < newElements.size(); ++i) {
    if (!taken.empty() && taken[i]) continue;
    const Element& e = newElements[i];
    const std::int32_t group = groupOf(e);
    Cell cell{group, CellOf(e.point[0]), CellOf(e.point[1])};
    std::vector<std::int32_t>& list = cells_[cell];
    cellOf_[i] = cell;
    slot_[i] = static_cast<std::int32_t>(list.size());
    list.push_back(static_cast<std::int32_t>(i));
    std::vector<std::int32_t>& members = members_[group];
    memberSlot_[i] = static_cast<std::int32_t>(members.size());
    members.push_back(static_cast<std::int32_t>(i));
  }
}

std::int32_t NearestGrid::CellOf(std::int64_t coordinate) const {
  std::int64_t q = coordinate / width_;
  if (coordinate % width_ < 0) --q;
  return static_cast<std::int32_t>(q);
}

template <typename Visit, typename Done>
void NearestGrid::Search(std::int32_t group, const std::array<std::int32_t, 4>& point, Visit visit,
                         Done done) const {
  auto members = members_.find(group);
  if (members == members_.end() || members->second.empty()) return;
  const std::vector<std::int32_t>& all = members->second;
  const std::int64_t cx = CellOf(point[0]);
  const std::int64_t cy = CellOf(point[1]);
  // A coordinate within the tolerance lies at most this many cells away; rings that miss
  // the cells in use are passed over, and each ring is cut to them.
  const std::int64_t lastRing = std::min<std::int64_t>(
      tolerance_ / width_ + 1, std::max({cx - lowX_, highX_ - cx, cy - lowY_, highY_ - cy}));
  const std::int64_t firstRing =
      std::max<std::int64_t>({0, lowX_ - cx, cx - highX_, lowY_ - cy, cy - highY_});
  auto visitCell = [&](std::int64_t x, std::int64_t y) {
    auto it = cells_.find(Cell{group, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    if (it == cells_.end()) return true;
    for (std::int32_t index : it->second) {
      if (!visit(index)) return false;
    }
    return true;
  };
  for (std::int64_t ring = firstRing; ring <= lastRing; ++ring) {
    // The ring's rows (top, bottom) and columns (left, right, without the corners), cut.
    const std::int64_t x0 = std::max(cx - ring, lowX_), x1 = std::min(cx + ring, highX_);
    const std::int64_t y0 = std::max(cy - ring + 1, lowY_), y1 = std::min(cy + ring - 1, highY_);
    const bool top = cy - ring >= lowY_, bottom = ring > 0 && cy + ring <= highY_;
    const bool left = ring > 0 && cx - ring >= lowX_, right = ring > 0 && cx + ring <= highX_;
    const std::int64_t rowCells = std::max<std::int64_t>(0, x1 - x0 + 1);
    const std::int64_t columnCells = std::max<std::int64_t>(0, y1 - y0 + 1);
    const std::int64_t cells = rowCells * (top + bottom) + columnCells * (left + right);
    if (static_cast<std::size_t>(cells) > all.size()) {
      for (std::int32_t index : all) {
        if (!visit(index)) return;
      }
      return;
    }
    bool going = true;
    for (std::int64_t x = x0; going && x <= x1; ++x) {
      going = (!top || visitCell(x, cy - ring)) && (!bottom || visitCell(x, cy + ring));
    }
    for (std::int64_t y = y0; going && y <= y1; ++y) {
      going = (!left || visitCell(cx - ring, y)) && (!right || visitCell(cx + ring, y));
    }
    if (!going || done(ring)) return;
  }
}

std::int32_t NearestGrid::Nearest(std::int32_t group, const std::array<std::int32_t, 4>& point,
                                  const std::function<std::int64_t(std::int32_t)>& distance) {
  std::int32_t best = -1;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  Search(
      group, point,
      [&](std::int32_t index) {
        const std::int64_t d = distance(index);
        if (d <= tolerance_ && (d < bestDistance || (d == bestDistance && index < best))) {
          best = index;
          bestDistance = d;
        }
        return true;
      },
      // Every element of a farther ring is more than RING cells' width away.
      [&](std::int64_t ring) { return best >= 0 && bestDistance <= ring * width_; });
  if (best >= 0) Remove(best);
  return best;
}

bool NearestGrid::Any(std::int32_t group, const std::array<std::int32_t, 4>& point,
                      const std::function<std::int64_t(std::int32_t)>& distance) const {
  bool found = false;
  Search(
      group, point,
      [&](std::int32_t index) {
        found = distance(index) <= tolerance_;
        return !found;
      },
      [](std::int64_t) { return false; });
  return found;
}

void NearestGrid::Remove(std::int32_t index) {
  auto takeOut = [](std::vector<std::int32_t>& list, std::vector<std::int32_t>& slots,
                    std::int32_t i) {
    const std::int32_t last = list.back();
    list[slots[i]] = last;
    slots[last] = slots[i];
    list.pop_back();
    slots[i] = -1;
  };
  takeOut(cells_[cellOf_[index]], slot_, index);
  takeOut(members_[cellOf_[index].group], memberSlot_, index);
}

}  // namespace engine
