// The grid of the pairings within a tolerance against a plain scan of every element: the same
// nearest element (ties to the lowest index) with elements taken out as they are found, for
// tolerances from 0 to more than the whole drawing, and crowded and sparse drawings.
#include "engine/nearest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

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

std::int64_t FirstPointDistance(const std::array<std::int32_t, 4>& p, const Element& e) {
  return std::max(std::abs(static_cast<std::int64_t>(p[0]) - e.point[0]),
                  std::abs(static_cast<std::int64_t>(p[1]) - e.point[1]));
}

TEST(NearestGridTest, FindsWhatAScanOfEveryElementFinds) {
  struct Case {
    std::int32_t tolerance;
    std::int32_t spread;  // coordinates from -spread to spread
    std::int32_t count;
  };
  const Case cases[] = {{0, 20, 300},    {1, 20, 300},       {3, 200, 400},
                        {50, 1000, 500}, {5000, 30000, 400}, {70000, 32767, 300}};
  Random random;
  for (const Case& c : cases) {
    std::vector<Element> elements(c.count);
    for (Element& e : elements) {
      e.shape = random.Below(3);
      e.point[0] = random.Below(2 * c.spread + 1) - c.spread;
      e.point[1] = random.Below(2 * c.spread + 1) - c.spread;
    }
    NearestGrid grid(elements, {}, c.tolerance, [](const Element& e) { return e.shape; });
    std::vector<bool> removed(elements.size());
    for (int query = 0; query < c.count; ++query) {
      const std::int32_t group = random.Below(3);
      const std::array<std::int32_t, 4> point{random.Below(2 * c.spread + 1) - c.spread,
                                              random.Below(2 * c.spread + 1) - c.spread, 0, 0};
      std::int32_t expected = -1;
      std::int64_t nearest = std::numeric_limits<std::int64_t>::max();
      for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::int64_t d = FirstPointDistance(point, elements[i]);
        if (removed[i] || elements[i].shape != group || d > c.tolerance || d >= nearest) continue;
        expected = static_cast<std::int32_t>(i);
        nearest = d;
      }
      auto distance = [&](std::int32_t i) { return FirstPointDistance(point, elements[i]); };
      ASSERT_EQ(grid.Any(group, point, distance), expected >= 0) << c.tolerance;
      ASSERT_EQ(grid.Nearest(group, point, distance), expected)
          << "tolerance " << c.tolerance << ", query " << query;
      if (expected >= 0) removed[expected] = true;
    }
  }
}

}  // namespace
}  // namespace engine
