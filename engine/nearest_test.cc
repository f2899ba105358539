// The nearest search of the pairings within a tolerance against a plain scan of every
// element: the same nearest element (ties to the lowest index) with elements taken out as they
// are found, for distances over the first point and over both points, tolerances from 0 to
// more than the whole drawing, and layouts built to unbalance a tree: crowded and sparse
// drawings, a dense cluster beside elements far away, everything on one row or one column or
// at one place, the extreme coordinates, elements taken before the search. And the work of a
// drawing whose elements all share their first point, and of a dense cluster whose elements
// all lie within the tolerance of one another.
#include "engine/nearest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/compare.h"
#include "engine/test_drawings.h"

namespace engine {
namespace {

class Random {
 public:
  std::int32_t Below(std::int32_t n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int32_t>((state_ >> 33) % static_cast<std::uint64_t>(n));
  }

 private:
  std::uint64_t state_ = 99;
};

std::int64_t DistanceOver(Reach reach, const std::array<std::int32_t, 4>& p, const Element& e) {
  std::int64_t largest = 0;
  for (int d = 0; d < (reach == Reach::kFirstPoint ? 2 : 4); ++d) {
    largest = std::max(largest, std::abs(static_cast<std::int64_t>(p[d]) - e.point[d]));
  }
  return largest;
}

// How a case lays out its elements.
enum class Layout {
  kSpread,    // every coordinate from -spread to spread
  kCluster,   // within a box spread wide at the origin, and a few far away at the corners
  kRow,       // every y the same
  kColumn,    // every x the same
  kExtremes,  // coordinates -32768 or 32767, or anywhere between
  kOneEnd,    // every second point at (3, -4), the queries' near it
};

TEST(NearestTreeTest, FindsWhatAScanOfEveryElementFinds) {
  struct Case {
    Layout layout;
    std::int32_t tolerance;
    std::int32_t spread;
    std::int32_t count;
    std::int32_t places;    // 0, or the number of places the elements share
    bool someTaken;         // every third element taken before the search
    bool onePoint = false;  // every query from one point: the taken leave a hole around it
  };
  const Case cases[] = {
      {Layout::kSpread, 0, 20, 300, 0, false},
      {Layout::kSpread, 1, 20, 300, 0, false},
      {Layout::kSpread, 3, 200, 400, 0, false},
      {Layout::kSpread, 50, 1000, 500, 0, false},
      {Layout::kSpread, 5000, 30000, 400, 0, false},
      {Layout::kSpread, 70000, 32767, 300, 0, false},
      {Layout::kSpread, 2, 20, 400, 7, false},
      {Layout::kSpread, 0, 5, 300, 3, false},
      {Layout::kSpread, 4, 10, 500, 0, true},
      {Layout::kSpread, 3, 10, 300, 1, false},  // all at one place
      {Layout::kCluster, 100, 200, 600, 0, false},
      {Layout::kCluster, 1000, 2000, 600, 0, true},
      {Layout::kCluster, 5, 6, 600, 0, false},
      {Layout::kRow, 3, 100, 500, 0, false},
      {Layout::kRow, 2, 10, 500, 40, true},
      {Layout::kColumn, 3, 100, 500, 0, true},
      {Layout::kColumn, 200, 100, 500, 0, false},
      {Layout::kExtremes, 65535, 32767, 400, 0, false},
      {Layout::kExtremes, 65535, 32767, 400, 0, true},
      {Layout::kExtremes, 1, 32767, 400, 0, false},
      {Layout::kSpread, 70000, 32767, 400, 0, false, true},
      {Layout::kSpread, 3, 4, 400, 0, false, true},
      {Layout::kCluster, 100, 200, 400, 0, true, true},
      {Layout::kOneEnd, 0, 5, 400, 0, false},
      {Layout::kOneEnd, 1, 5, 400, 0, true},
  };
  Random random;
  for (Reach reach : {Reach::kFirstPoint, Reach::kBothPoints}) {
    for (const Case& c : cases) {
      auto coordinate = [&] {
        switch (c.layout) {
          case Layout::kCluster:
            return random.Below(c.spread + 1);
          case Layout::kExtremes:
            return random.Below(3) == 0   ? random.Below(65536) - 32768
                   : random.Below(2) == 0 ? -32768
                                          : 32767;
          default:
            return random.Below(2 * c.spread + 1) - c.spread;
        }
      };
      auto fill = [&](Element& e) {
        e.point = {coordinate(), coordinate(), 0, 0};
        e.twoPoint = e.shape > 0;
        if (e.twoPoint) e.point[2] = coordinate(), e.point[3] = coordinate();
        if (c.layout == Layout::kRow) e.point[1] = e.point[3] = 7;
        if (c.layout == Layout::kColumn) e.point[0] = e.point[2] = -7;
        if (c.layout == Layout::kOneEnd) e.point[2] = 3, e.point[3] = -4;
      };
      std::vector<Element> pool(c.places > 0 ? c.places : 1);
      for (Element& e : pool) {
        e.shape = random.Below(3);
        fill(e);
      }
      std::vector<Element> elements(c.count);
      for (Element& e : elements) {
        if (c.places > 0) {
          e = pool[random.Below(c.places)];
        } else {
          e.shape = random.Below(3);
          fill(e);
        }
      }
      if (c.layout == Layout::kCluster) {
        for (std::int32_t k = 0; k < 4; ++k) {
          const std::int32_t far = k % 2 == 0 ? -30000 : 30000;
          elements[k * 37].point = {far, -far, far, far};
        }
      }
      std::vector<bool> removed(elements.size());
      if (c.someTaken) {
        for (std::size_t i = 0; i < removed.size(); i += 3) removed[i] = true;
      }
      NearestTree tree(elements, c.someTaken ? removed : std::vector<bool>{}, c.tolerance, reach,
                       [](const Element& e) { return e.shape; });
      for (int query = 0; query < c.count; ++query) {
        const std::int32_t group = random.Below(3);
        std::array<std::int32_t, 4> point{coordinate(), coordinate(), 0, 0};
        if (group > 0) point[2] = coordinate(), point[3] = coordinate();
        // Half the queries near an element: near ties, and points one step off its place.
        if (query % 2 == 0) {
          point = elements[random.Below(c.count)].point;
          point[random.Below(4)] += random.Below(3) - 1;
        }
        if (c.places > 0 && query % 4 == 0) point = pool[random.Below(c.places)].point;
        if (c.onePoint) point = {1, -1, 2, 0};
        if (c.layout == Layout::kOneEnd) point[2] = 3 + random.Below(3) - 1, point[3] = -4;
        std::int32_t expected = -1;
        std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < elements.size(); ++i) {
          const std::int64_t d = DistanceOver(reach, point, elements[i]);
          if (removed[i] || elements[i].shape != group || d > c.tolerance || d >= nearest) continue;
          expected = static_cast<std::int32_t>(i);
          nearest = d;
        }
        auto distance = [&](std::int32_t i) { return DistanceOver(reach, point, elements[i]); };
        ASSERT_EQ(tree.Nearest(group, point, distance), expected)
            << "layout " << static_cast<int>(c.layout) << ", tolerance " << c.tolerance
            << ", query " << query;
        if (expected >= 0) removed[expected] = true;
      }
    }
  }
}

// 32,767 lines from (0, 0) to points at least 2 apart: with the tolerance 1 no two are the
// same, yet all share their first point. A search meets each place of its cells once, so the
// work of every query stays a few cells, not the whole drawing.
TEST(NearestTreeTest, ElementsThatShareTheirFirstPointCostAFewPlacesEach) {
  constexpr std::int32_t kCount = 32767;
  std::vector<Element> lines(kCount);
  for (std::int32_t i = 0; i < kCount; ++i) {
    lines[i].shape = 0;
    lines[i].twoPoint = true;
    lines[i].point = {0, 0, 2 * (i % 181) - 181, 2 * (i / 181) - 181};
  }
  for (Reach reach : {Reach::kFirstPoint, Reach::kBothPoints}) {
    NearestTree tree(lines, {}, 1, reach, [](const Element&) { return 0; });
    for (std::int32_t i = kCount; i-- > 0;) {
      std::array<std::int32_t, 4> point = lines[i].point;
      point[3] += 1;  // within the tolerance of line I only
      const std::int32_t found = tree.Nearest(
          0, point, [&](std::int32_t j) { return DistanceOver(reach, point, lines[j]); });
      // Over the first point every line is as near: the lowest row goes first.
      ASSERT_EQ(found, reach == Reach::kFirstPoint ? kCount - 1 - i : i);
    }
    EXPECT_LT(tree.visited(), 100 * kCount);
  }

  // The comparison of such drawings, one moved by (1, 0): every step stays near linear.
  using engine_test::Line;
  std::vector<piclib::DrawingRow> oldRows, newRows;
  for (const Element& e : lines) {
    const auto x2 = static_cast<std::int16_t>(e.point[2]),
               y2 = static_cast<std::int16_t>(e.point[3]);
    oldRows.push_back(Line(0, 0, x2, y2));
    newRows.push_back(Line(1, 0, static_cast<std::int16_t>(x2 + 1), y2));
  }
  const piclib::Drawing oldDrawing = engine_test::MakeDrawing(oldRows);
  const piclib::Drawing newDrawing = engine_test::MakeDrawing(newRows);
  EXPECT_EQ(DiffDrawings(oldDrawing, newDrawing, DiffOptions{MatchMode::kElements, 0, false})
                .counts.changed,
            kCount);
  EXPECT_EQ(
      DiffDrawings(oldDrawing, newDrawing, DiffOptions{MatchMode::kElements, 1, false}).counts.same,
      kCount);
  const DiffResult aligned =
      DiffDrawings(oldDrawing, newDrawing, DiffOptions{MatchMode::kElements, 1, true});
  EXPECT_EQ(aligned.counts.same, kCount);
  EXPECT_EQ(aligned.offset.x, 0);
  EXPECT_EQ(aligned.offset.y, 0);
}

// 32,767 distinct lines of one shape with every coordinate within a box the tolerance wide,
// and a frame of four lines far away that makes the drawing large: every line lies within
// the tolerance of most others. Each query, a line with its first point moved by (1, 0),
// costs what lies near it, not the whole cluster.
TEST(NearestTreeTest, ADenseClusterCostsAFewPlacesPerQuery) {
  constexpr std::int32_t kCount = 32767, kTolerance = 100;
  Random random;
  std::vector<Element> lines(kCount);
  for (std::int32_t i = 0; i < kCount; ++i) {
    lines[i].twoPoint = true;
    for (std::int32_t& c : lines[i].point) c = random.Below(2 * kTolerance + 1);
  }
  for (std::int32_t k = 0; k < 4; ++k) {
    const std::int32_t far = k < 2 ? -30000 : 30000;
    lines[k].point = {far, k % 2 == 0 ? far : -far, -far, far};
  }
  for (Reach reach : {Reach::kFirstPoint, Reach::kBothPoints}) {
    NearestTree tree(lines, {}, kTolerance, reach, [](const Element&) { return 0; });
    std::int32_t found = 0;
    for (std::int32_t i = 0; i < kCount; ++i) {
      std::array<std::int32_t, 4> point = lines[i].point;
      point[0] += 1;
      const std::int32_t j = tree.Nearest(
          0, point, [&](std::int32_t n) { return DistanceOver(reach, point, lines[n]); });
      if (j >= 0) ++found;
    }
    // Nearly every query finds one: over the first point alone the last ones may find all
    // within the tolerance taken.
    EXPECT_GT(found, kCount - kCount / 100);
    EXPECT_LT(tree.visited(), 100 * kCount);
  }

  // The comparison of the two drawings pairs every line within the tolerance, also with the
  // offset search.
  std::vector<piclib::DrawingRow> oldRows, newRows;
  for (const Element& e : lines) {
    auto at = [&](int d) { return static_cast<std::int16_t>(e.point[d]); };
    oldRows.push_back(engine_test::Line(at(0), at(1), at(2), at(3)));
    newRows.push_back(engine_test::Line(static_cast<std::int16_t>(at(0) + 1), at(1), at(2), at(3)));
  }
  const piclib::Drawing oldDrawing = engine_test::MakeDrawing(oldRows);
  const piclib::Drawing newDrawing = engine_test::MakeDrawing(newRows);
  for (bool align : {false, true}) {
    const DiffResult result =
        DiffDrawings(oldDrawing, newDrawing, DiffOptions{MatchMode::kElements, kTolerance, align});
    EXPECT_EQ(result.counts.same, kCount) << "align " << align;
  }
}

}  // namespace
}  // namespace engine
