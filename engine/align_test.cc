// The offset search of --align against a brute-force search over every translation that can
// make a pair the same, on small random pairs in every configuration (match mode, tolerance
// 0 to 3, with and without --align), and on larger drawings built to mislead a search that
// trusts votes: jittered copies under a tolerance, many copies of one element, lattices whose
// neighbouring offsets nearly tie, and shifted copies that each miss one element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/compare.h"
#include "engine/test_drawings.h"

namespace engine {
namespace {

using engine_test::Circle;
using engine_test::Line;
using engine_test::MakeDrawing;
using Rows = std::vector<piclib::DrawingRow>;

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::int32_t Below(std::int32_t n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::int32_t>((state_ >> 33) % static_cast<std::uint64_t>(n));
  }
  std::int32_t Between(std::int32_t low, std::int32_t high) { return low + Below(high - low + 1); }

 private:
  std::uint64_t state_;
};

std::int16_t Small(std::int32_t value) {
  return static_cast<std::int16_t>(value);
}

bool IsLine(const piclib::DrawingRow& row) {
  return row.columns[2] == 1;
}

piclib::DrawingRow Moved(piclib::DrawingRow row, std::int32_t dx, std::int32_t dy) {
  row.columns[0] = Small(row.columns[0] + dx);
  row.columns[1] = Small(row.columns[1] + dy);
  if (IsLine(row)) {
    row.columns[3] = Small(row.columns[3] + dx);
    row.columns[4] = Small(row.columns[4] + dy);
  }
  return row;
}

// Whether A and B hold the same apart from their coordinates (the test's own reading: lines
// and circles only).
bool SameShape(const piclib::DrawingRow& a, const piclib::DrawingRow& b) {
  if (a.columns[2] != b.columns[2] || a.text != b.text) return false;
  for (int c = 3; c < 8; ++c) {
    if ((c == 3 || c == 4) && IsLine(a)) continue;
    if (a.columns[c] != b.columns[c]) return false;
  }
  return true;
}

// The order of offsets that make as many pairs the same: the zero offset, then the smallest
// |x| + |y|, |x|, x, y.
bool Preferred(const Offset& a, const Offset& b) {
  auto rank = [](const Offset& o) {
    return std::make_tuple(!(o.x == 0 && o.y == 0), std::abs(o.x) + std::abs(o.y), std::abs(o.x),
                           o.x, o.y);
  };
  return rank(a) < rank(b);
}

struct Best {
  Offset offset;
  std::int64_t same = 0;
};

// Every translation that can make a pair the same puts each coordinate of an element of OLD
// within the tolerance of an element of NEW of its shape: the boxes around the offsets of
// such pairs (row with row for MatchMode::kRows). Each one is counted by comparing OLD moved
// by it without --align.
Best BruteForce(const Rows& oldRows, const Rows& newRows, const DiffOptions& options) {
  std::set<std::pair<std::int32_t, std::int32_t>> tried = {{0, 0}};
  const std::int32_t t = options.tolerance;
  for (std::size_t i = 0; i < oldRows.size(); ++i) {
    for (std::size_t j = 0; j < newRows.size(); ++j) {
      if (options.match == MatchMode::kRows && i != j) continue;
      if (!SameShape(oldRows[i], newRows[j])) continue;
      const std::int32_t dx = newRows[j].columns[0] - oldRows[i].columns[0];
      const std::int32_t dy = newRows[j].columns[1] - oldRows[i].columns[1];
      for (std::int32_t x = dx - t; x <= dx + t; ++x) {
        for (std::int32_t y = dy - t; y <= dy + t; ++y) tried.insert({x, y});
      }
    }
  }
  DiffOptions fixed = options;
  fixed.align = false;
  Best best;
  bool first = true;
  for (const auto& [x, y] : tried) {
    Rows moved;
    for (const piclib::DrawingRow& row : oldRows) moved.push_back(Moved(row, x, y));
    const std::int64_t same =
        DiffDrawings(MakeDrawing(moved), MakeDrawing(newRows), fixed).counts.same;
    const Offset offset{x, y};
    if (first || same > best.same || (same == best.same && Preferred(offset, best.offset))) {
      best = Best{offset, same};
      first = false;
    }
  }
  return best;
}

// The same pairs without a translation, counted without picdiff's pairing: row with row, or
// (by elements) the multiset intersection of the drawings. With a tolerance the pairing by
// elements (exact pairs, then each element the nearest one left) makes at least the exact
// pairs and at most a largest matching of elements within the tolerance; -1 stands for "in
// between" and the caller checks the range.
bool WithinTolerance(const piclib::DrawingRow& a, const piclib::DrawingRow& b, std::int32_t t) {
  if (!SameShape(a, b)) return false;
  for (int c : {0, 1, 3, 4}) {
    if ((c < 3 || IsLine(a)) && std::abs(a.columns[c] - b.columns[c]) > t) return false;
  }
  return true;
}

bool Augment(std::size_t i, const std::vector<std::vector<bool>>& edge, std::vector<int>& partner,
             std::vector<bool>& seen) {
  for (std::size_t j = 0; j < partner.size(); ++j) {
    if (!edge[i][j] || seen[j]) continue;
    seen[j] = true;
    if (partner[j] < 0 || Augment(static_cast<std::size_t>(partner[j]), edge, partner, seen)) {
      partner[j] = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

std::int64_t LargestMatching(const Rows& oldRows, const Rows& newRows, std::int32_t t) {
  std::vector<std::vector<bool>> edge(oldRows.size(), std::vector<bool>(newRows.size()));
  for (std::size_t i = 0; i < oldRows.size(); ++i) {
    for (std::size_t j = 0; j < newRows.size(); ++j)
      edge[i][j] = WithinTolerance(oldRows[i], newRows[j], t);
  }
  std::vector<int> partner(newRows.size(), -1);
  std::int64_t matched = 0;
  for (std::size_t i = 0; i < oldRows.size(); ++i) {
    std::vector<bool> seen(newRows.size());
    if (Augment(i, edge, partner, seen)) ++matched;
  }
  return matched;
}

struct SameRange {
  std::int64_t low, high;
};

SameRange SameAtZero(const Rows& oldRows, const Rows& newRows, const DiffOptions& options) {
  if (options.match == MatchMode::kRows) {
    std::int64_t same = 0;
    for (std::size_t i = 0; i < std::min(oldRows.size(), newRows.size()); ++i) {
      same += WithinTolerance(oldRows[i], newRows[i], options.tolerance);
    }
    return {same, same};
  }
  return {LargestMatching(oldRows, newRows, 0),
          LargestMatching(oldRows, newRows, options.tolerance)};
}

piclib::DrawingRow RandomElement(Random& random) {
  const auto x = Small(random.Between(0, 6));
  const auto y = Small(random.Between(0, 6));
  if (random.Below(2) == 0) return Circle(x, y, Small(random.Between(1, 2)));
  return Line(x, y, Small(random.Between(0, 6)), Small(random.Between(0, 6)));
}

// A small pair: NEW holds some of OLD moved by one offset, each element jittered by up to
// JITTER, among elements of its own.
void RandomPair(Random& random, std::int32_t jitter, Rows& oldRows, Rows& newRows) {
  oldRows.clear();
  newRows.clear();
  const std::int32_t oldSize = random.Between(1, 7);
  for (std::int32_t i = 0; i < oldSize; ++i) oldRows.push_back(RandomElement(random));
  const std::int32_t dx = random.Between(-3, 3), dy = random.Between(-3, 3);
  for (const piclib::DrawingRow& row : oldRows) {
    if (random.Below(4) == 0) continue;
    piclib::DrawingRow moved = Moved(row, dx, dy);
    for (int c : {0, 1, 3, 4}) {
      if (c < 3 || IsLine(moved))
        moved.columns[c] = Small(moved.columns[c] + random.Between(-jitter, jitter));
    }
    newRows.push_back(moved);
  }
  const std::int32_t extra = random.Between(0, 3);
  for (std::int32_t i = 0; i < extra; ++i) newRows.push_back(RandomElement(random));
  for (std::size_t i = newRows.size(); i > 1; --i) {
    std::swap(newRows[i - 1], newRows[random.Below(static_cast<std::int32_t>(i))]);
  }
}

std::string Show(const Rows& rows) {
  std::string out;
  for (const piclib::DrawingRow& row : rows) {
    out += "(";
    for (int c = 0; c < 5; ++c) out += (c ? "," : "") + std::to_string(row.columns[c]);
    out += ") ";
  }
  return out;
}

TEST(AlignTest, FindsTheBestTranslationOfABruteForceSearch) {
  for (MatchMode match : {MatchMode::kElements, MatchMode::kRows}) {
    for (std::int32_t tolerance = 0; tolerance <= 3; ++tolerance) {
      for (bool align : {false, true}) {
        Random random(1000 + 10 * tolerance + (match == MatchMode::kRows ? 5 : 0));
        const DiffOptions options{match, tolerance, align};
        int wrong = 0;
        for (int round = 0; round < 100 && wrong < 3; ++round) {
          Rows oldRows, newRows;
          RandomPair(random, tolerance == 0 ? 0 : random.Between(0, tolerance + 1), oldRows,
                     newRows);
          const DiffResult result =
              DiffDrawings(MakeDrawing(oldRows), MakeDrawing(newRows), options);
          Best expected{};
          if (align) {
            expected = BruteForce(oldRows, newRows, options);
          } else {
            const SameRange range = SameAtZero(oldRows, newRows, options);
            expected.same = result.counts.same >= range.low && result.counts.same <= range.high
                                ? result.counts.same
                                : range.low;
          }
          const bool agrees = result.offset.x == expected.offset.x &&
                              result.offset.y == expected.offset.y &&
                              result.counts.same == expected.same;
          if (!agrees) ++wrong;
          EXPECT_TRUE(agrees) << "match " << (match == MatchMode::kRows ? "rows" : "elements")
                              << ", -t " << tolerance << (align ? " --align" : "") << "\nOLD "
                              << Show(oldRows) << "\nNEW " << Show(newRows) << "\ngot ("
                              << result.offset.x << ", " << result.offset.y << ") with "
                              << result.counts.same << " same, best (" << expected.offset.x << ", "
                              << expected.offset.y << ") with " << expected.same;
        }
      }
    }
  }
}

struct Expected {
  Offset offset;
  std::int64_t same;
};

void ExpectAligned(const Rows& oldRows, const Rows& newRows, const DiffOptions& options,
                   const Expected& expected, const std::string& name) {
  const DiffResult result = DiffDrawings(MakeDrawing(oldRows), MakeDrawing(newRows), options);
  EXPECT_FALSE(result.offsetBounded) << name;
  EXPECT_EQ(result.offset.x, expected.offset.x) << name;
  EXPECT_EQ(result.offset.y, expected.offset.y) << name;
  EXPECT_EQ(result.counts.same, expected.same) << name;
}

// 1,000 points moved by (37, -12), each coordinate jittered by 1: only the offset that
// no single pair has makes all of them the same within the tolerance 1.
TEST(AlignTest, FindsAnOffsetNoPairHasUnderATolerance) {
  Random random(7);
  Rows oldRows, newRows;
  std::set<std::pair<int, int>> used;
  while (oldRows.size() < 1000) {
    const std::int32_t x = random.Between(-3000, 3000), y = random.Between(-3000, 3000);
    // Points at least 5 apart, so that no point pairs with another's jittered copy.
    bool apart = true;
    for (int i = -4; i <= 4 && apart; ++i) {
      for (int j = -4; j <= 4 && apart; ++j) apart = !used.count({(x + i), (y + j)});
    }
    if (!apart) continue;
    used.insert({x, y});
    oldRows.push_back(Circle(Small(x), Small(y), 2));
    // Jitter of -1 or +1, never 0: no pair of points has the offset (37, -12) itself.
    newRows.push_back(Circle(Small(x + 37 + 2 * random.Below(2) - 1),
                             Small(y - 12 + 2 * random.Below(2) - 1), 2));
  }
  for (MatchMode match : {MatchMode::kElements, MatchMode::kRows}) {
    ExpectAligned(oldRows, newRows, DiffOptions{match, 1, true}, Expected{{37, -12}, 1000},
                  match == MatchMode::kRows ? "jitter, rows" : "jitter, elements");
  }
  ExpectAligned({Circle(1, 5, 1)}, {Circle(1, 5, 1)}, DiffOptions{MatchMode::kElements, 2, true},
                Expected{{0, 0}, 1}, "one circle");
  const Rows one = {Line(1, 5, 1, 3)}, oneMoved = {Line(1, 5, 1, 6)};
  for (MatchMode match : {MatchMode::kElements, MatchMode::kRows}) {
    ExpectAligned(one, oneMoved, DiffOptions{match, 2, true}, Expected{{0, 1}, 1},
                  "a line whose points moved apart");
  }
}

// OLD: 250 elements of distinct shapes moved by (500, -300), and 750 copies of one point.
// NEW: the 250 moved, 200 single partners of that point at (k, 0), 551 unrelated elements.
// The copies propose 200 offsets 750 times over; only (500, -300) makes 250 the same.
TEST(AlignTest, CopiesOfOneElementDoNotOutvoteTheBestOffset) {
  Random random(11);
  Rows oldRows, newRows;
  for (int i = 0; i < 250; ++i) {
    const piclib::DrawingRow row = Circle(Small(random.Between(-20000, 20000)),
                                          Small(random.Between(-20000, 20000)), Small(10 + i));
    oldRows.push_back(row);
    newRows.push_back(Moved(row, 500, -300));
  }
  for (int i = 0; i < 750; ++i) oldRows.push_back(Circle(0, 0, 1));
  for (int k = 1; k <= 200; ++k) newRows.push_back(Circle(Small(k), 0, 1));
  for (int i = 0; i < 551; ++i) {
    newRows.push_back(
        Line(Small(random.Between(-20000, 20000)), Small(random.Between(-20000, 20000)),
             Small(random.Between(-20000, 20000)), Small(random.Between(-20000, 20000))));
  }
  ExpectAligned(oldRows, newRows, DiffOptions{MatchMode::kElements, 0, true},
                Expected{{500, -300}, 250}, "copies");
}

// A square lattice of one point kind. NEW holds a pseudo-random part of it moved by (3, 5)
// and as many unrelated points of the same kind; every step of the lattice away from
// (3, 5) makes nearly as many the same.
TEST(AlignTest, FindsTheOffsetOfALatticeAmongNearTies) {
  struct LatticeCase {
    int side;       // points on each side
    int keptOutOf;  // NEW keeps about 1 in this of the lattice
    std::uint64_t seed;
  };
  for (const LatticeCase& c :
       {LatticeCase{64, 2, 3}, LatticeCase{40, 4, 5}, LatticeCase{40, 4, 6}}) {
    Random random(c.seed);
    Rows oldRows, newRows;
    for (int x = 0; x < c.side; ++x) {
      for (int y = 0; y < c.side; ++y) {
        oldRows.push_back(Circle(Small(10 * x), Small(10 * y), 3));
        if (random.Below(c.keptOutOf) == 0)
          newRows.push_back(Circle(Small(10 * x + 3), Small(10 * y + 5), 3));
      }
    }
    const auto kept = static_cast<std::int64_t>(newRows.size());
    while (newRows.size() < oldRows.size()) {
      newRows.push_back(
          Circle(Small(random.Between(-5000, 5000)), Small(random.Between(-5000, 5000)), 3));
    }
    for (std::size_t i = newRows.size(); i > 1; --i) {
      std::swap(newRows[i - 1], newRows[random.Below(static_cast<std::int32_t>(i))]);
    }
    ExpectAligned(oldRows, newRows, DiffOptions{MatchMode::kElements, 0, true},
                  Expected{{3, 5}, kept},
                  "lattice " + std::to_string(c.side) + ", 1 in " + std::to_string(c.keptOutOf));
  }
}

// OLD: a pattern of points of one kind and one point E apart from it. NEW: OLD moved far, by
// (20000, 20000), beside 200 copies of the pattern without E nearer the zero offset: every
// copy's offset makes one fewer the same than the best (over 30,000 elements).
// Drawings of tens of thousands of copies of one point where many translations nearly tie. A
// block with every point of a 182 x 181 square, half of it moved by (3, 5): the certificate
// has more candidates than the work bound can count, but the first it counts ends it, so the
// answer is exact. A lattice 300 apart with half of it moved and as many unrelated points:
// no search within the bound can rule out every other lattice step, and it says so.
TEST(AlignTest, LargeLatticesOfNearTies) {
  struct LatticeCase {
    const char* name;
    int side, step;
    bool unrelated;  // NEW also holds as many unrelated points as it keeps
    bool bounded;
  };
  const LatticeCase cases[] = {
      {"a dense block", 182, 1, false, false},
      {"a lattice wider than the cells", 181, 300, true, true},
  };
  for (const LatticeCase& c : cases) {
    Random random(11);
    Rows oldRows, newRows;
    for (int x = 0; x < c.side; ++x) {
      for (int y = 0; y < c.side - (c.step == 1 ? 1 : 0); ++y) {
        const std::int32_t px = -27000 * (c.step > 1) + c.step * x;
        const std::int32_t py = -27000 * (c.step > 1) + c.step * y;
        oldRows.push_back(Circle(Small(px), Small(py), 3));
        if (random.Below(2) == 0) newRows.push_back(Circle(Small(px + 3), Small(py + 5), 3));
      }
    }
    const auto kept = static_cast<std::int64_t>(newRows.size());
    for (std::int64_t k = 0; c.unrelated && k < kept; ++k) {
      newRows.push_back(
          Circle(Small(random.Between(-30000, 30000)), Small(random.Between(-30000, 30000)), 3));
    }
    for (std::size_t i = newRows.size(); i > 1; --i) {
      std::swap(newRows[i - 1], newRows[random.Below(static_cast<std::int32_t>(i))]);
    }
    const DiffResult result = DiffDrawings(MakeDrawing(oldRows), MakeDrawing(newRows),
                                           DiffOptions{MatchMode::kElements, 0, true});
    EXPECT_EQ(result.offsetBounded, c.bounded) << c.name;
    if (c.bounded) continue;
    EXPECT_EQ(result.offset.x, 3) << c.name;
    EXPECT_EQ(result.offset.y, 5) << c.name;
    EXPECT_EQ(result.counts.same, kept) << c.name;
  }
}

TEST(AlignTest, ShiftedCopiesThatMissOneElementDoNotWin) {
  for (int patternSize : {150, 151, 152}) {
    Random random(13 + static_cast<std::uint64_t>(patternSize));
    Rows oldRows, newRows;
    for (int i = 0; i < patternSize; ++i) {
      oldRows.push_back(Circle(Small(random.Between(0, 999)), Small(random.Between(0, 999)), 7));
    }
    for (int copy = 0; copy < 200; ++copy) {
      const std::int32_t dx = -14000 + 1100 * (copy % 20), dy = -14000 + 1100 * (copy / 20);
      for (int i = 0; i < patternSize; ++i) newRows.push_back(Moved(oldRows[i], dx, dy));
    }
    oldRows.insert(oldRows.begin() + random.Below(patternSize), Circle(-5000, -5000, 7));
    for (const piclib::DrawingRow& row : oldRows) newRows.push_back(Moved(row, 20000, 20000));
    for (std::size_t i = newRows.size(); i > 1; --i) {
      std::swap(newRows[i - 1], newRows[random.Below(static_cast<std::int32_t>(i))]);
    }
    ExpectAligned(oldRows, newRows, DiffOptions{MatchMode::kElements, 0, true},
                  Expected{{20000, 20000}, patternSize + 1},
                  "shifted copies of " + std::to_string(patternSize));
  }
}

// By rows, the best translation among tolerance boxes of any size, against a count of every
// translation that can be the preferred best: within each piece of the boxes' arrangement
// the preferred point is its x and its y nearest to 0, so each coordinate is 0, a box's edge
// or one past it. Coordinates anywhere (the extremes too), tolerances from 0 to the whole
// range, and a drawing of 32,767 rows at T = 10 whose tolerance boxes hold 14 million
// translations in all, each of 20,000 rows moved by (37, -12) and jittered by up to 10.
TEST(AlignTest, FindsTheBestRowTranslationOfBoxesOfAnySize) {
  auto sameUnder = [](const piclib::DrawingRow& a, const piclib::DrawingRow& b, std::int64_t x,
                      std::int64_t y, std::int64_t t) {
    if (!SameShape(a, b)) return false;
    for (int c : {0, 1, 3, 4}) {
      if (c >= 3 && !IsLine(a)) continue;
      if (std::abs(a.columns[c] + (c == 0 || c == 3 ? x : y) - b.columns[c]) > t) return false;
    }
    return true;
  };
  struct Case {
    std::int32_t tolerance;
    std::int32_t spread;  // coordinates from -spread to spread, and now and then an extreme
    std::int32_t rows;
  };
  const Case cases[] = {{0, 5, 30},       {2, 10, 30},        {5, 30, 40},
                        {1000, 3000, 30}, {30000, 32767, 30}, {65534, 32767, 20}};
  Random random(21);
  for (const Case& c : cases) {
    for (int round = 0; round < 8; ++round) {
      auto coordinate = [&] {
        if (random.Below(8) == 0) return random.Below(2) == 0 ? -32768 : 32767;
        return random.Between(-c.spread, c.spread);
      };
      auto element = [&] {
        return random.Below(2) == 0 ? Circle(Small(coordinate()), Small(coordinate()), 1)
                                    : Line(Small(coordinate()), Small(coordinate()),
                                           Small(coordinate()), Small(coordinate()));
      };
      Rows oldRows, newRows;
      const std::int32_t dx = random.Between(-c.spread, c.spread);
      const std::int32_t dy = random.Between(-c.spread, c.spread);
      for (std::int32_t i = 0; i < c.rows; ++i) {
        oldRows.push_back(element());
        newRows.push_back(random.Below(3) == 0 ? element() : oldRows.back());
        if (random.Below(3) > 0) continue;
        piclib::DrawingRow& row = newRows.back();
        for (int k : {0, 1, 3, 4}) {
          if (k < 3 || IsLine(row)) {
            const std::int32_t jitter = random.Between(-c.tolerance, c.tolerance);
            row.columns[k] =
                Small(std::clamp(row.columns[k] + (k % 3 == 0 ? dx : dy) + jitter, -32768, 32767));
          }
        }
      }
      std::set<std::int64_t> xs = {0}, ys = {0};
      for (std::int32_t i = 0; i < c.rows; ++i) {
        for (int k : {0, 1, 3, 4}) {
          const std::int64_t e = newRows[i].columns[k] - oldRows[i].columns[k];
          for (std::int64_t v :
               {e - c.tolerance - 1, e - c.tolerance, e + c.tolerance, e + c.tolerance + 1}) {
            (k % 3 == 0 ? xs : ys).insert(v);
          }
        }
      }
      Best best;
      bool first = true;
      for (std::int64_t x : xs) {
        for (std::int64_t y : ys) {
          std::int64_t same = 0;
          for (std::int32_t i = 0; i < c.rows; ++i) {
            same += sameUnder(oldRows[i], newRows[i], x, y, c.tolerance);
          }
          const Offset offset{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
          if (first || same > best.same || (same == best.same && Preferred(offset, best.offset))) {
            best = Best{offset, same};
            first = false;
          }
        }
      }
      ExpectAligned(oldRows, newRows, DiffOptions{MatchMode::kRows, c.tolerance, true},
                    Expected{best.offset, best.same},
                    "rows, -t " + std::to_string(c.tolerance) + ", round " + std::to_string(round) +
                        "\nOLD " + Show(oldRows) + "\nNEW " + Show(newRows));
    }
  }

  Rows oldRows, newRows;
  for (std::int32_t i = 0; i < 32767; ++i) {
    const piclib::DrawingRow row =
        Circle(Small(random.Between(-30000, 30000)), Small(random.Between(-30000, 30000)), 4);
    oldRows.push_back(row);
    newRows.push_back(i < 20000
                          ? Moved(row, 37 + random.Between(-10, 10), -12 + random.Between(-10, 10))
                          : Circle(Small(random.Between(-30000, 30000)),
                                   Small(random.Between(-30000, 30000)), 4));
  }
  const DiffResult result = DiffDrawings(MakeDrawing(oldRows), MakeDrawing(newRows),
                                         DiffOptions{MatchMode::kRows, 10, true});
  EXPECT_FALSE(result.offsetBounded);
  EXPECT_EQ(result.offset.x, 37);
  EXPECT_EQ(result.offset.y, -12);
  EXPECT_GE(result.counts.same, 20000);
}

}  // namespace
}  // namespace engine
