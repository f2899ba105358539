#include "engine/nearest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace engine {

NearestGrid::NearestGrid(const std::vector<Element>& newElements, const std::vector<bool>& taken,
                         std::int32_t tolerance, Reach reach,
                         const std::function<std::int32_t(const Element&)>& groupOf)
    : tolerance_(tolerance),
      dimensions_(reach == Reach::kFirstPoint ? 2 : 4),
      bucketOf_(newElements.size(), -1) {
  std::vector<std::int32_t> filed;
  for (std::size_t i = 0; i < newElements.size(); ++i) {
    if (taken.empty() || !taken[i]) filed.push_back(static_cast<std::int32_t>(i));
  }
  if (filed.empty()) return;
  // Cells about as wide as the mean spacing of the elements over the coordinates that vary,
  // and no wider than the tolerance needs: then a ring or two finds the nearest.
  std::array<std::int64_t, 4> lowest{}, highest{};
  for (int d = 0; d < dimensions_; ++d) {
    lowest[d] = highest[d] = newElements[filed[0]].point[d];
  }
  for (std::int32_t i : filed) {
    for (int d = 0; d < dimensions_; ++d) {
      lowest[d] = std::min<std::int64_t>(lowest[d], newElements[i].point[d]);
      highest[d] = std::max<std::int64_t>(highest[d], newElements[i].point[d]);
    }
  }
  // Second points that never vary (one-point kinds) leave a plane.
  if (dimensions_ == 4 && lowest[2] == highest[2] && lowest[3] == highest[3]) dimensions_ = 2;
  double volume = 1;
  int varying = 0;
  for (int d = 0; d < dimensions_; ++d) {
    if (highest[d] == lowest[d]) continue;
    volume *= static_cast<double>(highest[d] - lowest[d] + 1);
    ++varying;
  }
  const double spacing =
      varying == 0 ? 1 : std::pow(volume / static_cast<double>(filed.size()), 1.0 / varying);
  width_ = std::clamp<std::int64_t>(static_cast<std::int64_t>(spacing), 1, tolerance_ + 1);
  for (int d = 0; d < dimensions_; ++d) {
    low_[d] = CellOf(lowest[d]);
    high_[d] = CellOf(highest[d]);
  }

  // Group, cell, place, index: cells and places become runs.
  struct Filed {
    GridCell key;
    std::array<std::int32_t, 4> place;
    std::int32_t index;
  };
  std::vector<Filed> sorted;
  sorted.reserve(filed.size());
  for (std::int32_t i : filed) {
    Filed f{GridCell{groupOf(newElements[i]), {}}, newElements[i].point, i};
    for (int d = 0; d < dimensions_; ++d) f.key.cell[d] = CellOf(newElements[i].point[d]);
    for (int d = dimensions_; d < 4; ++d) f.place[d] = 0;
    sorted.push_back(f);
  }
  std::sort(sorted.begin(), sorted.end(), [](const Filed& a, const Filed& b) {
    return std::tie(a.key.group, a.key.cell, a.place, a.index) <
           std::tie(b.key.group, b.key.cell, b.place, b.index);
  });
  for (std::size_t k = 0; k < sorted.size(); ++k) filed[k] = sorted[k].index;
  order_ = filed;
  cells_.Reserve(filed.size());
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    const Filed& f = sorted[k];
    const bool newBucket =
        k == 0 || !(sorted[k - 1].key == f.key) || sorted[k - 1].place != f.place;
    if (newBucket) {
      Bucket bucket;
      bucket.head = static_cast<std::int32_t>(k);
      auto [cell, cellAdded] = cells_.Insert(f.key, static_cast<std::int32_t>(cellBuckets_.size()));
      if (cellAdded) cellBuckets_.emplace_back();
      auto [group, groupAdded] = groups_.Insert(static_cast<std::uint32_t>(f.key.group),
                                                static_cast<std::int32_t>(groupBuckets_.size()));
      if (groupAdded) groupBuckets_.emplace_back();
      const auto id = static_cast<std::int32_t>(buckets_.size());
      bucket.cell = cell;
      bucket.group = group;
      bucket.cellSlot = static_cast<std::int32_t>(cellBuckets_[cell].size());
      bucket.groupSlot = static_cast<std::int32_t>(groupBuckets_[group].size());
      cellBuckets_[cell].push_back(id);
      groupBuckets_[group].push_back(id);
      buckets_.push_back(bucket);
    }
    buckets_.back().end = static_cast<std::int32_t>(k) + 1;
    bucketOf_[f.index] = static_cast<std::int32_t>(buckets_.size()) - 1;
  }
}

std::int32_t NearestGrid::CellOf(std::int64_t coordinate) const {
  std::int64_t q = coordinate / width_;
  if (coordinate % width_ < 0) --q;
  return static_cast<std::int32_t>(q);
}

template <typename Visit, typename Done>
void NearestGrid::Search(std::int32_t group, const std::array<std::int32_t, 4>& point, Visit visit,
                         Done done) {
  const std::int32_t* groupIndex = groups_.Find(static_cast<std::uint32_t>(group));
  if (groupIndex == nullptr || groupBuckets_[*groupIndex].empty()) return;
  const std::vector<std::int32_t>& all = groupBuckets_[*groupIndex];
  const int dims = dimensions_;
  std::array<std::int64_t, 4> c{};
  std::int64_t farthest = 0, nearest = 0;
  for (int d = 0; d < dims; ++d) {
    c[d] = CellOf(point[d]);
    farthest = std::max({farthest, c[d] - low_[d], high_[d] - c[d]});
    nearest = std::max({nearest, low_[d] - c[d], c[d] - high_[d]});
  }
  // A coordinate within the tolerance lies at most this many cells away; rings that miss
  // the cells in use are passed over, and each ring is cut to them.
  const std::int64_t lastRing = std::min<std::int64_t>(tolerance_ / width_ + 1, farthest);
  auto visitBucket = [&](std::int32_t id) {
    ++visited_;
    return visit(order_[buckets_[id].head]);
  };
  auto visitCell = [&](const std::array<std::int64_t, 4>& at) {
    GridCell key;
    key.group = group;
    for (int d = 0; d < dims; ++d) key.cell[d] = static_cast<std::int32_t>(at[d]);
    const std::int32_t* cell = cells_.Find(key);
    if (cell == nullptr) return true;
    for (std::int32_t id : cellBuckets_[*cell]) {
      if (!visitBucket(id)) return false;
    }
    return true;
  };
  for (std::int64_t ring = nearest; ring <= lastRing; ++ring) {
    // The cells of the ring: the cube of side 2 ring + 1 cut to the cells in use, without
    // its inside.
    std::array<std::int64_t, 4> lo{}, hi{};
    std::int64_t cube = 1, inside = ring > 0 ? 1 : 0;
    for (int d = 0; d < dims; ++d) {
      lo[d] = std::max(c[d] - ring, low_[d]);
      hi[d] = std::min(c[d] + ring, high_[d]);
      cube *= std::max<std::int64_t>(0, hi[d] - lo[d] + 1);
      inside *= std::max<std::int64_t>(
          0, std::min(c[d] + ring - 1, high_[d]) - std::max(c[d] - ring + 1, low_[d]) + 1);
    }
    if (cube - inside > static_cast<std::int64_t>(all.size())) {
      for (std::int32_t id : all) {
        if (!visitBucket(id)) return;
      }
      return;
    }
    if (cube == 0) continue;
    // An odometer over the cube; where every earlier coordinate is inside the ring, the last
    // takes only its two ends.
    std::array<std::int64_t, 4> at = lo;
    bool going = true;
    while (going) {
      bool inner = true;
      for (int d = 0; d + 1 < dims; ++d)
        inner = inner && at[d] > c[d] - ring && at[d] < c[d] + ring;
      const int last = dims - 1;
      if (inner && ring > 0) {
        for (std::int64_t v : {c[last] - ring, c[last] + ring}) {
          if (v < lo[last] || v > hi[last]) continue;
          at[last] = v;
          if (!visitCell(at)) return;
        }
      } else {
        for (at[last] = lo[last]; at[last] <= hi[last]; ++at[last]) {
          if (!visitCell(at)) return;
        }
      }
      // The next combination of the earlier coordinates.
      int d = last - 1;
      for (; d >= 0; --d) {
        if (++at[d] <= hi[d]) break;
        at[d] = lo[d];
      }
      going = d >= 0;
      at[last] = lo[last];
    }
    if (done(ring)) return;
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

void NearestGrid::Remove(std::int32_t index) {
  const std::int32_t id = bucketOf_[index];
  bucketOf_[index] = -1;
  Bucket& bucket = buckets_[id];
  if (++bucket.head < bucket.end) return;
  auto takeOut = [&](std::vector<std::int32_t>& list, std::int32_t Bucket::*slot) {
    const std::int32_t moved = list.back();
    list[bucket.*slot] = moved;
    buckets_[moved].*slot = bucket.*slot;
    list.pop_back();
  };
  takeOut(cellBuckets_[bucket.cell], &Bucket::cellSlot);
  takeOut(groupBuckets_[bucket.group], &Bucket::groupSlot);
}

}  // namespace engine
