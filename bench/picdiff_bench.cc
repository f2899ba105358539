// picdiff_bench: the comparison of picdiff against reading the same files, its growth with
// the number of elements, and the directory mode on 1, 2, 4, 8 jobs and all processors. The
// picture files are written into a fresh temporary directory at start. After the usual
// table it prints each comparison's time as a ratio to the two reads of its files, the
// exponent of the growth between the smallest and the largest drawings (1.0 is linear; N log
// N from 1,000 to 32,767 elements gives 1.12) and the directory throughputs.
//
//   ReadPair/KIND/N      piclib::ReadDrawing of OLD and NEW: the baseline
//   DiffAligned/KIND/N   DiffDrawings with --match elements --align of the two drawings read
//   Directory/jobs:J     a directory run over 300 pairs of 500 elements at the default
//                        options (read, compare, render text), on J jobs; the heap is set
//                        up as picdiff's main sets it up (platform::KeepFreedMemory)
//   Ceiling/jobs:J       the machine's own ceiling for J jobs: a fixed amount of work that
//                        shares nothing (a 256 KiB table per thread, like a pair's), split
//                        over J threads; the directory line shows picdiff's speed-up beside it
//
// KIND "mixed": lines, boxes, circles and texts; NEW is OLD moved by (+37, -12), its rows
// rotated by a third, one element in a hundred changed, one removed and one inserted.
// KIND "lines" and "circles": every element a line (or a circle of radius 5) of the same
// columns apart from its coordinates, moved, rotated, and one in a hundred moved further. In
// "circles" every pair of elements proposes an offset (a line's second point must agree too):
// the worst case of the offset search. KIND "shuffled": NEW is OLD (mixed) in a shuffled row
// order; "identical": NEW is OLD; "moved": NEW is OLD moved by (+37, -12), nothing else.
//
//   DiffTolerance/circles/n:N/t:T/align:A   the circles pair at tolerance T, with --align
//                        when A is 1: a tolerance that puts every pair within it, and the
//                        comparison without the offset search
//   Nearest/dense/n:N/t:T/align:A   a dense cluster: N lines of one shape, all distinct but
//                        with every coordinate within a box 2T wide, inside a frame of four
//                        lines far away; NEW is OLD with every first point moved by (1, 0), so
//                        that only the pairing within the tolerance T pairs them. Beside
//                        ReadPair/denseT/N of the same files
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/ratio_reporter.h"
#include "engine/compare.h"
#include "picdiff/run.h"
#include "piclib/picture_format.h"
#include "piclib/reader.h"
#include "platform/parallel.h"
#include "testing/pic_writer.h"
#include "testing/temp_dir.h"

namespace {

const std::vector<int> kSizes = {1000, 2000, 4000, 8000, 16000, 32767};
constexpr int kDirectoryPairs = 300;
constexpr int kDirectoryElements = 500;
const std::vector<std::string> kKinds = {"mixed",    "lines",     "circles",
                                         "shuffled", "identical", "moved"};  // as Kind

struct Element {
  std::int16_t w[8] = {};
  std::string text;  // the text element only, at most 8 bytes
};

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  std::int16_t Coordinate() { return static_cast<std::int16_t>(Next() % 60001) - 30000; }

 private:
  std::uint64_t state_;
};

enum class Kind { kMixed, kLines, kCircles, kShuffled, kIdentical, kMoved };

Element MakeElement(Random& r, Kind what, int i) {
  Element e;
  e.w[0] = r.Coordinate();
  e.w[1] = r.Coordinate();
  const int kind = what == Kind::kLines     ? 1
                   : what == Kind::kCircles ? 3
                                            : (i % 4 == 0   ? 1
                                               : i % 4 == 1 ? 2
                                               : i % 4 == 2 ? 3
                                                            : piclib::kTextKind);
  e.w[2] = static_cast<std::int16_t>(kind);
  if (piclib::IsTwoPointKind(e.w[2])) {
    e.w[3] = r.Coordinate();
    e.w[4] = r.Coordinate();
  } else if (kind == 3) {
    e.w[3] = static_cast<std::int16_t>(what == Kind::kCircles ? 5 : 1 + r.Next() % 50);
  } else {
    e.w[3] = 12;
    e.text = "T" + std::to_string(r.Next() % 1000);
  }
  return e;
}

Element Moved(Element e, int dx, int dy) {
  e.w[0] = static_cast<std::int16_t>(e.w[0] + dx);
  e.w[1] = static_cast<std::int16_t>(e.w[1] + dy);
  if (piclib::IsTwoPointKind(e.w[2])) {
    e.w[3] = static_cast<std::int16_t>(e.w[3] + dx);
    e.w[4] = static_cast<std::int16_t>(e.w[4] + dy);
  }
  return e;
}

std::string Bytes(const std::vector<Element>& elements) {
  fixture::PicWriter writer;
  writer.Header(static_cast<std::int16_t>(elements.size()), '3');
  for (const Element& e : elements) {
    if (e.w[2] == piclib::kTextKind) {
      writer.Text(e.w[0], e.w[1], e.w[2], e.w[3], e.text);
    } else {
      writer.Element(e.w[0], e.w[1], e.w[2], e.w[3], e.w[4], e.w[5], e.w[6], e.w[7]);
    }
  }
  return writer.Bytes();
}

// OLD and NEW of a pair of KIND with N elements each (as near as the changes allow).
void MakePair(int n, Kind kind, std::uint64_t seed, std::string& oldBytes, std::string& newBytes) {
  Random r(seed);
  std::vector<Element> olds, news;
  const Kind elements = kind == Kind::kLines || kind == Kind::kCircles ? kind : Kind::kMixed;
  for (int i = 0; i < n; ++i) olds.push_back(MakeElement(r, elements, i));
  if (kind == Kind::kShuffled || kind == Kind::kIdentical || kind == Kind::kMoved) {
    news = olds;
    if (kind == Kind::kMoved) {
      for (Element& e : news) e = Moved(e, 37, -12);
    } else if (kind == Kind::kShuffled) {
      for (std::size_t i = news.size(); i > 1; --i) std::swap(news[i - 1], news[r.Next() % i]);
    }
    oldBytes = Bytes(olds);
    newBytes = Bytes(news);
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (i % 100 == 50) continue;  // removed
    Element e = Moved(olds[i], 37, -12);
    if (i % 100 == 10) {
      if (kind != Kind::kMixed) {
        e = Moved(e, 5, 5);
      } else if (e.w[2] == piclib::kTextKind) {
        e.text += "X";
      } else {
        e.w[5] = 1;
      }
    }
    news.push_back(e);
    if (i % 100 == 70 && static_cast<int>(news.size()) < 32767) {
      news.push_back(MakeElement(r, kind, i));  // inserted
    }
  }
  std::rotate(news.begin(), news.begin() + static_cast<std::ptrdiff_t>(news.size() / 3),
              news.end());
  oldBytes = Bytes(olds);
  newBytes = Bytes(news);
}

const fixture::TempDir* gFixtures = nullptr;  // where the picture files are

const std::vector<int> kDenseSizes = {8192, 32767};
const std::vector<int> kDenseTolerances = {100, 1000};

// OLD and NEW of the dense cluster of N lines at tolerance T (see Nearest/dense above).
void MakeDensePair(int n, int t, std::string& oldBytes, std::string& newBytes) {
  Random r(static_cast<std::uint64_t>(n) * 7 + static_cast<std::uint64_t>(t));
  auto inBox = [&] {
    return static_cast<std::int16_t>(r.Next() % static_cast<std::uint32_t>(2 * t + 1));
  };
  std::vector<Element> olds, news;
  const std::int16_t frame[4][4] = {{-30000, -30000, 30000, -30000},
                                    {30000, -30000, 30000, 30000},
                                    {30000, 30000, -30000, 30000},
                                    {-30000, 30000, -30000, -30000}};
  for (const auto& f : frame) {
    Element e;
    e.w[0] = f[0], e.w[1] = f[1], e.w[2] = 1, e.w[3] = f[2], e.w[4] = f[3];
    olds.push_back(e);
  }
  while (static_cast<int>(olds.size()) < n) {
    Element e;
    e.w[0] = inBox(), e.w[1] = inBox(), e.w[2] = 1, e.w[3] = inBox(), e.w[4] = inBox();
    olds.push_back(e);
  }
  news = olds;
  for (Element& e : news) ++e.w[0];
  oldBytes = Bytes(olds);
  newBytes = Bytes(news);
}

std::string DenseKind(int t) {
  return "dense" + std::to_string(t);
}

// The name of OLD (NEW when SECOND) of the pair of KIND with N elements, in gFixtures.
std::string PairName(const std::string& kind, int n, bool second) {
  return kind + std::to_string(n) + (second ? "b" : "a") + ".pic";
}

std::string PairPath(const std::string& kind, int n, bool second) {
  return gFixtures->File(PairName(kind, n, second));
}

void MakeFixtures(const fixture::TempDir& fixtures) {
  std::string a, b;
  for (int n : kSizes) {
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
      MakePair(n, static_cast<Kind>(k), static_cast<std::uint64_t>(n) * 3 + k, a, b);
      fixtures.Write(PairName(kKinds[k], n, false), a);
      fixtures.Write(PairName(kKinds[k], n, true), b);
    }
  }
  std::filesystem::create_directory(fixtures.File("old"));
  std::filesystem::create_directory(fixtures.File("new"));
  for (int p = 0; p < kDirectoryPairs; ++p) {
    MakePair(kDirectoryElements, static_cast<Kind>(p % 3), 1000 + static_cast<std::uint64_t>(p), a,
             b);
    const std::string name = "/d" + std::to_string(p) + ".pic";
    fixtures.Write("old" + name, a);
    fixtures.Write("new" + name, p % 3 == 0 ? a : b);
  }
}

void ReadPair(benchmark::State& state, const std::string& kind) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    piclib::Drawing oldDrawing = piclib::ReadDrawing(PairPath(kind, n, false));
    piclib::Drawing newDrawing = piclib::ReadDrawing(PairPath(kind, n, true));
    benchmark::DoNotOptimize(oldDrawing.rows.data());
    benchmark::DoNotOptimize(newDrawing.rows.data());
  }
  state.SetComplexityN(n);
}

void DiffAligned(benchmark::State& state, const std::string& kind) {
  const int n = static_cast<int>(state.range(0));
  const piclib::Drawing oldDrawing = piclib::ReadDrawing(PairPath(kind, n, false));
  const piclib::Drawing newDrawing = piclib::ReadDrawing(PairPath(kind, n, true));
  const engine::DiffOptions options{engine::MatchMode::kElements, 0, true};
  engine::DiffResult result;
  for (auto _ : state) {
    result = engine::DiffDrawings(oldDrawing, newDrawing, options);
    benchmark::DoNotOptimize(result.differences.data());
  }
  const bool unmoved = kind == "shuffled" || kind == "identical";
  if (result.offset.x != (unmoved ? 0 : 37) || result.offset.y != (unmoved ? 0 : -12)) {
    state.SkipWithError("the offset was not found");
  }
  state.counters["same"] = static_cast<double>(result.counts.same);
  state.SetComplexityN(n);
}

// The circles pair of N elements compared at tolerance T (0 or 65535), with --align when
// ALIGN is 1: with a tolerance that puts every pair within it, the zero offset is the best
// at once; without --align, what the comparison costs beside the offset search.
void DiffTolerance(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const piclib::Drawing oldDrawing = piclib::ReadDrawing(PairPath("circles", n, false));
  const piclib::Drawing newDrawing = piclib::ReadDrawing(PairPath("circles", n, true));
  const engine::DiffOptions options{engine::MatchMode::kElements,
                                    static_cast<std::int32_t>(state.range(1)), state.range(2) == 1};
  engine::DiffResult result;
  for (auto _ : state) {
    result = engine::DiffDrawings(oldDrawing, newDrawing, options);
    benchmark::DoNotOptimize(result.differences.data());
  }
  state.counters["same"] = static_cast<double>(result.counts.same);
}

// The dense pair of N lines at tolerance T, with --align when A is 1.
void DiffDense(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto t = static_cast<std::int32_t>(state.range(1));
  const piclib::Drawing oldDrawing = piclib::ReadDrawing(PairPath(DenseKind(t), n, false));
  const piclib::Drawing newDrawing = piclib::ReadDrawing(PairPath(DenseKind(t), n, true));
  const engine::DiffOptions options{engine::MatchMode::kElements, t, state.range(2) == 1};
  engine::DiffResult result;
  for (auto _ : state) {
    result = engine::DiffDrawings(oldDrawing, newDrawing, options);
    benchmark::DoNotOptimize(result.differences.data());
  }
  if (result.counts.same != n) state.SkipWithError("the dense pair did not pair within T");
  state.counters["same"] = static_cast<double>(result.counts.same);
}

void Directory(benchmark::State& state) {
  picdiff::Options options;
  options.oldName = gFixtures->File("old");
  options.newName = gFixtures->File("new");
  options.jobs = static_cast<int>(state.range(0));
  std::size_t written = 0;
  picdiff::Sinks sinks;
  sinks.out = [&](std::string_view text) { written += text.size(); };
  sinks.err = [](std::string_view) {};
  for (auto _ : state) {
    if (picdiff::RunComparison(options, picdiff::Style{}, sinks) != picdiff::kStatusDifferent) {
      state.SkipWithError("the directory run did not find its differences");
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kDirectoryPairs);
  state.counters["bytes out"] = static_cast<double>(written) / state.iterations();
}

// A fixed amount of work split over J threads that share nothing: what J processors of this
// machine give at best, measured beside the directory runs.
void Ceiling(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  constexpr int kRounds = 2400;
  auto work = [](std::uint64_t seed, int rounds) {
    std::vector<std::uint32_t> table(1 << 16);
    std::uint64_t x = seed;
    for (int r = 0; r < rounds; ++r) {
      for (std::uint32_t& cell : table) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        cell += static_cast<std::uint32_t>(x >> 33);
      }
    }
    return x + table[7];
  };
  for (auto _ : state) {
    std::vector<std::uint64_t> out(static_cast<std::size_t>(jobs));
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t) {
      threads.emplace_back([&, t] { out[static_cast<std::size_t>(t)] = work(t, kRounds / jobs); });
    }
    for (std::thread& thread : threads) thread.join();
    benchmark::DoNotOptimize(out.data());
  }
}

// The job counts of the directory cases: 1, 2, 4, 8 and all processors.
std::vector<int> DirectoryJobs(int processors) {
  std::vector<int> jobs;
  for (int j : {1, 2, 4, 8}) {
    if (j < processors) jobs.push_back(j);
  }
  jobs.push_back(processors);
  return jobs;
}

// The real time per iteration of case NAME; 0 when it did not run.
double Seconds(const bench::RatioReporter& reporter, const std::string& name) {
  double seconds = 0;
  return reporter.Time(name, seconds) ? seconds : 0;
}

void PrintSummary(const bench::RatioReporter& reporter, int processors) {
  for (const std::string& kind : kKinds) {
    std::printf("\n%s: DiffAligned / ReadPair of the same files (real time):\n", kind.c_str());
    for (int n : kSizes) {
      const std::string suffix = "/" + kind + "/" + std::to_string(n);
      const double diff = Seconds(reporter, "DiffAligned" + suffix);
      const double read = Seconds(reporter, "ReadPair" + suffix);
      if (diff > 0 && read > 0) std::printf("  N = %5d: %.2f\n", n, diff / read);
    }
    const std::string first =
        std::string("DiffAligned/") + kind + "/" + std::to_string(kSizes.front());
    const std::string last =
        std::string("DiffAligned/") + kind + "/" + std::to_string(kSizes.back());
    const double t1 = Seconds(reporter, first), t2 = Seconds(reporter, last);
    if (t1 > 0 && t2 > 0) {
      const double n1 = kSizes.front(), n2 = kSizes.back();
      std::printf("  growth exponent from N = %d to %d: %.2f (N log N: %.2f, N^2: 2.00)\n",
                  kSizes.front(), kSizes.back(), std::log(t2 / t1) / std::log(n2 / n1),
                  std::log(n2 * std::log2(n2) / (n1 * std::log2(n1))) / std::log(n2 / n1));
    }
  }
  const std::string tolerance = "DiffTolerance/circles/n:32767/t:";
  const double plain = Seconds(reporter, tolerance + "0/align:0");
  const double t0 = Seconds(reporter, tolerance + "0/align:1");
  const double tMax = Seconds(reporter, tolerance + "65535/align:1");
  const double read = Seconds(reporter, "ReadPair/circles/32767");
  if (plain > 0 && t0 > 0 && tMax > 0) {
    std::printf(
        "\ncircles, 32767 elements: without --align / ReadPair %.2f; --align at T = 65535 / "
        "at T = 0 (real time): %.2f\n",
        read > 0 ? plain / read : 0.0, tMax / t0);
  }
  // The directory cases are timed in real time, which their names say.
  const double one = Seconds(reporter, "Directory/jobs:1/real_time");
  if (one <= 0) return;
  const double ceilingOne = Seconds(reporter, "Ceiling/jobs:1/real_time");
  std::printf(
      "\ndirectory run, %d pairs of %d elements: jobs:1 / jobs:J (real time), beside the "
      "machine's ceiling (Ceiling/jobs:1 / Ceiling/jobs:J):\n",
      kDirectoryPairs, kDirectoryElements);
  for (int jobs : DirectoryJobs(processors)) {
    const std::string j = std::to_string(jobs);
    const double t = Seconds(reporter, "Directory/jobs:" + j + "/real_time");
    const double c = Seconds(reporter, "Ceiling/jobs:" + j + "/real_time");
    if (t <= 0) continue;
    std::printf("  J = %2d: %.2f (%.0f pairs/s)", jobs, one / t, kDirectoryPairs / t);
    if (c > 0 && ceilingOne > 0) std::printf("   ceiling %.2f", ceilingOne / c);
    std::printf("\n");
  }
}

void PrintDenseSummary(const bench::RatioReporter& reporter) {
  std::printf("\ndense cluster: Nearest/dense / ReadPair of the same files (real time):\n");
  for (int t : kDenseTolerances) {
    for (int n : kDenseSizes) {
      const double read = Seconds(reporter, "ReadPair/" + DenseKind(t) + "/" + std::to_string(n));
      for (int align : {0, 1}) {
        const std::string name = "Nearest/dense/n:" + std::to_string(n) +
                                 "/t:" + std::to_string(t) + "/align:" + std::to_string(align);
        const double diff = Seconds(reporter, name);
        if (diff > 0 && read > 0) std::printf("  %s: %.2f\n", name.c_str(), diff / read);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::KeepFreedMemory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const fixture::TempDir fixtures;
  gFixtures = &fixtures;
  MakeFixtures(fixtures);
  for (int t : kDenseTolerances) {
    std::string a, b;
    for (int n : kDenseSizes) {
      MakeDensePair(n, t, a, b);
      fixtures.Write(PairName(DenseKind(t), n, false), a);
      fixtures.Write(PairName(DenseKind(t), n, true), b);
    }
    auto* read =
        benchmark::RegisterBenchmark(("ReadPair/" + DenseKind(t)).c_str(), ReadPair, DenseKind(t));
    for (int n : kDenseSizes) read->Arg(n);
    read->Unit(benchmark::kMillisecond);
  }
  auto* dense = benchmark::RegisterBenchmark("Nearest/dense", DiffDense)
                    ->ArgNames({"n", "t", "align"})
                    ->Unit(benchmark::kMillisecond);
  for (int t : kDenseTolerances) {
    for (int n : kDenseSizes) dense->Args({n, t, 0})->Args({n, t, 1});
  }
  for (const std::string& kind : kKinds) {
    auto* read = benchmark::RegisterBenchmark(("ReadPair/" + kind).c_str(), ReadPair, kind);
    auto* diff = benchmark::RegisterBenchmark(("DiffAligned/" + kind).c_str(), DiffAligned, kind);
    for (int n : kSizes) {
      read->Arg(n);
      diff->Arg(n);
    }
    read->Unit(benchmark::kMillisecond);
    diff->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
  }
  benchmark::RegisterBenchmark("DiffTolerance/circles", DiffTolerance)
      ->ArgNames({"n", "t", "align"})
      ->Args({32767, 0, 0})
      ->Args({32767, 0, 1})
      ->Args({32767, 65535, 0})
      ->Args({32767, 65535, 1})
      ->Unit(benchmark::kMillisecond);
  // All processors: the jobs of a run that does not say how many.
  const int processors = picdiff::JobCount(picdiff::Options{});
  auto* directory = benchmark::RegisterBenchmark("Directory", Directory)->ArgName("jobs");
  for (int jobs : DirectoryJobs(processors)) directory->Arg(jobs);
  directory->Unit(benchmark::kMillisecond)->UseRealTime();
  auto* ceiling = benchmark::RegisterBenchmark("Ceiling", Ceiling)->ArgName("jobs");
  for (int jobs : DirectoryJobs(processors)) ceiling->Arg(jobs);
  ceiling->Unit(benchmark::kMillisecond)->UseRealTime();
  // The ratios of this benchmark are printed by PrintSummary, in lines of their own.
  bench::RatioReporter reporter({});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter, processors);
  PrintDenseSummary(reporter);
  return 0;
}
