// pictures_bench: the cost of the pictures (SVG and DXF) of large comparisons, and its growth
// with the element count. After the usual table (with a linear fit of each picture case) it prints
// each case's ratio to its baseline in the same run.
//
//   ComparisonSvg/N  the SVG of the comparison of two drawings of N elements (every tenth
//                    element changed, every 37th removed and added, the rest the same)
//   SideBySideSvg/N  the same comparison with OLD and NEW side by side
//   DrawingSvg/N     the SVG of one drawing of N elements
//   ComparisonDxf/N  the DXF of the same comparison
//   DrawingDxf/N     the DXF of the same drawing
//   PlainText/N      the baseline: the same elements the comparison's picture draws, each
//                    written as one plain line (its row, eight columns in decimal, its text)
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

#include "bench/ratio_reporter.h"
#include "pictures/dxf.h"
#include "pictures/svg.h"
#include "pictures/test_scenes.h"

namespace {

using pictures::testing::MakeLargeComparison;

const std::vector<std::int64_t> kElements = {1024, 4096, 16384, 32767};

void AppendPlain(std::string& out, std::int32_t row, const piclib::DrawingRow& element) {
  char digits[16];
  auto number = [&](std::int64_t value) {
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
    out += ' ';
  };
  number(row);
  for (int column = 0; column < 8; ++column) number(element.columns[column]);
  out += element.text;
  out += '\n';
}

// Runs WRITE over the comparison of two drawings of the case's element count.
template <typename Write>
void Measure(benchmark::State& state, Write write) {
  const auto c = MakeLargeComparison(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    out.clear();
    write(c, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(out.size()) * state.iterations());
  state.SetComplexityN(state.range(0));
}

void PlainText(benchmark::State& state) {
  Measure(state, [](const pictures::testing::SmallComparison& c, std::string& out) {
    for (const auto& d : c.diff.same) AppendPlain(out, d.newRow, c.newDrawing.rows[d.newRow - 1]);
    for (const auto& d : c.diff.differences) {
      if (d.oldRow != 0) AppendPlain(out, d.oldRow, c.oldDrawing.rows[d.oldRow - 1]);
      if (d.newRow != 0) AppendPlain(out, d.newRow, c.newDrawing.rows[d.newRow - 1]);
    }
  });
}

void ComparisonSvg(benchmark::State& state) {
  Measure(state, [](const pictures::testing::SmallComparison& c, std::string& out) {
    pictures::AppendComparisonSvg(out, c.oldDrawing, c.newDrawing, c.diff, {});
  });
}

void SideBySideSvg(benchmark::State& state) {
  pictures::PictureOptions options;
  options.view = pictures::PictureView::kSideBySide;
  Measure(state, [&](const pictures::testing::SmallComparison& c, std::string& out) {
    pictures::AppendComparisonSvg(out, c.oldDrawing, c.newDrawing, c.diff, options);
  });
}

void DrawingSvg(benchmark::State& state) {
  Measure(state, [](const pictures::testing::SmallComparison& c, std::string& out) {
    pictures::AppendDrawingSvg(out, c.newDrawing, {});
  });
}

void ComparisonDxf(benchmark::State& state) {
  Measure(state, [](const pictures::testing::SmallComparison& c, std::string& out) {
    pictures::AppendComparisonDxf(out, c.oldDrawing, c.newDrawing, c.diff);
  });
}

void DrawingDxf(benchmark::State& state) {
  Measure(state, [](const pictures::testing::SmallComparison& c, std::string& out) {
    pictures::AppendDrawingDxf(out, c.newDrawing);
  });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using Case = void (*)(benchmark::State&);
  const std::pair<const char*, Case> cases[] = {
      {"PlainText", PlainText},         {"ComparisonSvg", ComparisonSvg},
      {"SideBySideSvg", SideBySideSvg}, {"DrawingSvg", DrawingSvg},
      {"ComparisonDxf", ComparisonDxf}, {"DrawingDxf", DrawingDxf}};
  for (const auto& [name, function] : cases) {
    benchmark::RegisterBenchmark(name, function)
        ->ArgsProduct({kElements})
        ->Unit(benchmark::kMillisecond)
        ->Complexity(benchmark::oN);
  }
  bench::RatioReporter reporter({{"ratio to writing the same elements as plain text lines",
                                  "plain text",
                                  {{"ComparisonSvg/", "PlainText/"},
                                   {"SideBySideSvg/", "PlainText/"},
                                   {"DrawingSvg/", "PlainText/"},
                                   {"ComparisonDxf/", "PlainText/"},
                                   {"DrawingDxf/", "PlainText/"}}}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
