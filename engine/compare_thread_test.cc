// The comparison on several threads at once: threads that compare the same drawings and
// different ones, in every mode, get exactly what the same calls give one after another.
// Run under ThreadSanitizer by the tsan preset, which also reports any data race.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/compare.h"
#include "engine/test_drawings.h"

namespace engine {
namespace {

using engine_test::Circle;
using engine_test::Describe;
using engine_test::Label;
using engine_test::Line;
using engine_test::MakeDrawing;

// A drawing of N elements of three kinds, and the same moved by (DX, DY) with its rows
// turned by a third and every seventh element changed.
std::vector<piclib::Drawing> Pair(int n, std::int16_t dx, std::int16_t dy) {
  std::vector<piclib::DrawingRow> olds, news;
  for (int i = 0; i < n; ++i) {
    const auto x = static_cast<std::int16_t>(i * 37 % 2000);
    const auto y = static_cast<std::int16_t>(i * 91 % 1500);
    olds.push_back(i % 3 == 0   ? Line(x, y, static_cast<std::int16_t>(x + 10), y)
                   : i % 3 == 1 ? Circle(x, y, static_cast<std::int16_t>(1 + i % 4))
                                : Label(x, y, "T" + std::to_string(i % 9)));
  }
  for (int i = 0; i < n; ++i) {
    piclib::DrawingRow row = olds[static_cast<std::size_t>((i + n / 3) % n)];
    row.columns[0] = static_cast<std::int16_t>(row.columns[0] + dx);
    row.columns[1] = static_cast<std::int16_t>(row.columns[1] + dy);
    if (row.columns[2] == 1) {
      row.columns[3] = static_cast<std::int16_t>(row.columns[3] + dx);
      row.columns[4] = static_cast<std::int16_t>(row.columns[4] + dy);
    }
    if (i % 7 == 0) row.columns[5] = 1;
    news.push_back(row);
  }
  return {MakeDrawing(olds), MakeDrawing(news)};
}

TEST(CompareThreadsTest, ComparisonsAtOnceGiveWhatTheyGiveOneAfterAnother) {
  const std::vector<std::vector<piclib::Drawing>> pairs = {Pair(300, 37, -12), Pair(200, 0, 0),
                                                           Pair(500, -5, 9)};
  const std::vector<DiffOptions> modes = {{MatchMode::kElements, 0, true},
                                          {MatchMode::kElements, 2, true},
                                          {MatchMode::kRows, 1, true},
                                          {MatchMode::kElements, 0, false}};
  auto round = [&](std::size_t first) {
    std::string out;
    for (std::size_t k = 0; k < pairs.size() * modes.size(); ++k) {
      const std::size_t at = (first + k) % (pairs.size() * modes.size());
      const auto& pair = pairs[at % pairs.size()];
      out += Describe(DiffDrawings(pair[0], pair[1], modes[at / pairs.size()])) + "\n";
    }
    return out;
  };
  std::vector<std::string> expected;
  for (std::size_t t = 0; t < 8; ++t) expected.push_back(round(t));
  std::vector<std::string> got(8);
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < 8; ++t) threads.emplace_back([&, t] { got[t] = round(t); });
  }
  for (std::size_t t = 0; t < 8; ++t) EXPECT_EQ(got[t], expected[t]) << t;
}

}  // namespace
}  // namespace engine
