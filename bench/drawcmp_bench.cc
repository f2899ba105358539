// drawcmp_bench: the picture-file library's loaders and the comparison's row test, each
// next to the cost of reading the same files' bytes with plain read(2) into a buffer, its
// baseline. The picture files are written into a fresh temporary directory at start. After
// the usual table it prints each case's ratio to its baseline ("LoadDrawing/500 / raw read
// = 1.50"); "allocs" is the number of heap allocations per iteration.
//
//   LoadDrawing/N       LoadDrawing of a drawing of N elements of mixed kinds with
//                       continued texts, into a table that is loaded again and again
//   LoadDrawingNewTable/N  the same, into a table made new for each load, as drawcmp makes
//                       one for its run
//   ReadDrawing/N       the reader's ReadDrawing of the same drawing, a new value each time
//   ReadDrawingInto/N   the reader's ReadDrawingInto of the same drawing into one Drawing
//                       read again and again
//   The reader's cases are also printed as ratios to the loader's of the same run, like for
//   like (a new value against a new table, a reused Drawing against a reused table).
//   LoadLibraryEntry/N  LoadLibraryEntry of entries (a repeated block with substitution
//                       lines, and a second block) until N rows of a 2500-row table are filled
//   RowsDiffer/N        the row test of the comparison over rows 1 to N of two loaded
//                       drawings that differ in three rows
//   ReadDrawingBytes/N, ReadEntryBytes/N, ReadPairBytes/N: the baselines, reading the files
//                       of the case with the same N
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/pic_files.h"
#include "bench/ratio_reporter.h"
#include "piclib/drawing_loader.h"
#include "piclib/element_table.h"
#include "piclib/entry_loader.h"
#include "piclib/reader.h"
#include "testing/temp_dir.h"
#include "tool/compare.h"

// ---- Heap allocations, counted --------------------------------------------------------------

namespace {
std::int64_t gAllocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

constexpr std::int16_t kDrawingLastRow = 500;
constexpr std::int16_t kLibraryLastRow = piclib::kLibraryRowLimit;
constexpr int kEntryFiles = 200;
constexpr std::int16_t kLoadMode = 1;
const std::string kEntryPrefix = "E";

// ---- Fixtures ---------------------------------------------------------------------------------

std::string DrawingName(bool second, int elements) {
  return (second ? "NEW" : "OLD") + std::to_string(elements);
}

// The raw-read baseline: opens PATH, reads all of it into BUFFER with read(2), closes it.
// Returns the number of bytes read.
std::size_t ReadBytes(const std::string& path, std::vector<char>& buffer) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  std::size_t total = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0) std::abort();
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  close(fd);
  return total;
}

void CountAllocations(benchmark::State& state, std::int64_t before) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(gAllocations - before),
                                                benchmark::Counter::kAvgIterations);
}

struct Drawing {
  piclib::IntegerMatrix table;
  piclib::TextColumn texts;
  std::int16_t count = 0;
};

void Load(const std::string& name, Drawing& d) {
  const std::int16_t baseRow = 0;
  std::int16_t yScaleCode = 0;
  std::int16_t headerWord2 = 0;
  std::int16_t headerWord3 = 0;
  std::string sheetLetter;
  d.count = 0;
  piclib::LoadDrawing(baseRow, d.count, yScaleCode, d.table, d.texts, headerWord2, headerWord3,
                      name, sheetLetter);
}

struct EntryLibrary {
  piclib::IntegerMatrix table;
  piclib::TextColumn texts;
  piclib::EntryTable entryTable;
  piclib::EntryNames entryNames;
};

EntryLibrary NewLibrary() {
  EntryLibrary library;
  piclib::NewElementTable(kLibraryLastRow, library.table, library.texts);
  library.entryTable.assign(kEntryFiles, piclib::EntryRow{});
  for (int e = 0; e < kEntryFiles; ++e) library.entryNames.push_back(std::to_string(e));
  return library;
}

// Loads entries 0 to ENTRIES - 1 one after the other; returns the rows filled.
std::int16_t LoadEntries(EntryLibrary& library, int entries) {
  std::int16_t rowCount = 0;
  for (int e = 0; e < entries; ++e) {
    const auto entry = static_cast<std::int16_t>(e);
    piclib::LoadLibraryEntry(entry, rowCount, library.table, library.texts, kEntryPrefix,
                             library.entryTable, library.entryNames, kLoadMode);
  }
  return rowCount;
}

// The number of entries (all of the same layout) that fit into ROWS rows.
int EntriesFitting(std::int64_t rows, int rowsPerEntry) {
  return std::min(kEntryFiles, static_cast<int>(rows / rowsPerEntry));
}

// A fresh directory holding the fixtures, made the current directory for the run and
// removed at its end.
class FixtureDirectory {
 public:
  FixtureDirectory() : current_(dir_.Path()) {
    for (int n : {10, 50, 100, 250, 500}) {
      Write(DrawingName(false, n) + ".pic", bench::DrawingBytes(n, false));
      Write(DrawingName(true, n) + ".pic", bench::DrawingBytes(n, true));
    }
    for (int e = 0; e < kEntryFiles; ++e) {
      Write(kEntryPrefix + std::to_string(e) + ".pic", bench::EntryBytes(e));
    }
  }

 private:
  static void Write(const std::string& name, const std::string& bytes) {
    if (!bench::WriteFileBytes(name, bytes)) {
      std::fprintf(stderr, "drawcmp_bench: cannot write %s\n", name.c_str());
      std::exit(1);
    }
  }
  fixture::TempDir dir_;
  fixture::ScopedChdir current_;
};

// ---- The cases --------------------------------------------------------------------------------

void ReadDrawingBytes(benchmark::State& state) {
  const std::string path = DrawingName(false, static_cast<int>(state.range(0))) + ".pic";
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(ReadBytes(path, buffer));
}

void LoadDrawingCase(benchmark::State& state) {
  const std::string name = DrawingName(false, static_cast<int>(state.range(0)));
  Drawing d;
  piclib::NewElementTable(kDrawingLastRow, d.table, d.texts);
  const std::int64_t before = gAllocations;
  for (auto _ : state) {
    Load(name, d);
    benchmark::DoNotOptimize(d.table.data());
  }
  CountAllocations(state, before);
}

// LoadDrawing into a table made for this load alone, as a run of drawcmp does it.
void LoadDrawingNewTableCase(benchmark::State& state) {
  const std::string name = DrawingName(false, static_cast<int>(state.range(0)));
  const std::int64_t before = gAllocations;
  for (auto _ : state) {
    Drawing d;
    piclib::NewElementTable(kDrawingLastRow, d.table, d.texts);
    Load(name, d);
    benchmark::DoNotOptimize(d.table.data());
  }
  CountAllocations(state, before);
}

// The reader's read of the same drawing: a value of its own each time, nothing shared.
void ReadDrawingCase(benchmark::State& state) {
  const std::string path = DrawingName(false, static_cast<int>(state.range(0))) + ".pic";
  const std::int64_t before = gAllocations;
  for (auto _ : state) {
    piclib::Drawing drawing = piclib::ReadDrawing(path);
    benchmark::DoNotOptimize(drawing.rows.data());
  }
  CountAllocations(state, before);
}

// The reader's read of the same drawing into one Drawing, read again and again.
void ReadDrawingIntoCase(benchmark::State& state) {
  const std::string path = DrawingName(false, static_cast<int>(state.range(0))) + ".pic";
  piclib::Drawing drawing;
  const std::int64_t before = gAllocations;
  for (auto _ : state) {
    piclib::ReadDrawingInto(path, drawing);
    benchmark::DoNotOptimize(drawing.rows.data());
  }
  CountAllocations(state, before);
}

void ReadEntryBytes(benchmark::State& state, int rowsPerEntry) {
  const int entries = EntriesFitting(state.range(0), rowsPerEntry);
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    for (int e = 0; e < entries; ++e) {
      benchmark::DoNotOptimize(ReadBytes(kEntryPrefix + std::to_string(e) + ".pic", buffer));
    }
  }
}

void LoadLibraryEntryCase(benchmark::State& state, int rowsPerEntry) {
  EntryLibrary library = NewLibrary();
  const int entries = EntriesFitting(state.range(0), rowsPerEntry);
  std::int16_t rows = 0;
  const std::int64_t before = gAllocations;
  for (auto _ : state) {
    rows = LoadEntries(library, entries);
    benchmark::DoNotOptimize(library.table.data());
  }
  CountAllocations(state, before);
  state.counters["entries"] = entries;
  state.SetComplexityN(rows);
}

void ReadPairBytes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string first = DrawingName(false, n) + ".pic";
  const std::string second = DrawingName(true, n) + ".pic";
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadBytes(first, buffer));
    benchmark::DoNotOptimize(ReadBytes(second, buffer));
  }
}

void RowsDifferCase(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Drawing first;
  Drawing second;
  piclib::NewElementTable(kDrawingLastRow, first.table, first.texts);
  piclib::NewElementTable(kDrawingLastRow, second.table, second.texts);
  Load(DrawingName(false, n), first);
  Load(DrawingName(true, n), second);
  int differing = 0;
  for (auto _ : state) {
    differing = 0;
    for (std::int16_t row = 1; row <= first.count; ++row) {
      bool differ = false;
      tool::RowsDiffer(first.table, first.texts, second.table, second.texts, row, differ);
      if (differ) ++differing;
    }
    benchmark::DoNotOptimize(differing);
  }
  state.counters["differing"] = differing;
  state.SetComplexityN(first.count);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FixtureDirectory fixtures;
  EntryLibrary probe = NewLibrary();
  const int rowsPerEntry = LoadEntries(probe, 1);
  if (rowsPerEntry <= 0) {
    std::fputs("drawcmp_bench: the library entry fills no rows\n", stderr);
    return 1;
  }

  for (int n : {10, 100, 500}) {
    benchmark::RegisterBenchmark("ReadDrawingBytes", ReadDrawingBytes)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LoadDrawing", LoadDrawingCase)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LoadDrawingNewTable", LoadDrawingNewTableCase)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReadDrawing", ReadDrawingCase)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ReadDrawingInto", ReadDrawingIntoCase)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
  }
  const std::vector<std::int64_t> libraryRows = {250, 500, 1000, 2500};
  for (std::int64_t rows : libraryRows) {
    benchmark::RegisterBenchmark("ReadEntryBytes", ReadEntryBytes, rowsPerEntry)
        ->Arg(rows)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("LoadLibraryEntry", LoadLibraryEntryCase, rowsPerEntry)
      ->ArgsProduct({libraryRows})
      ->Unit(benchmark::kMicrosecond)
      ->Complexity(benchmark::oN);
  const std::vector<std::int64_t> pairRows = {50, 100, 250, 500};
  for (std::int64_t rows : pairRows) {
    benchmark::RegisterBenchmark("ReadPairBytes", ReadPairBytes)
        ->Arg(rows)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("RowsDiffer", RowsDifferCase)
      ->ArgsProduct({pairRows})
      ->Unit(benchmark::kMicrosecond)
      ->Complexity(benchmark::oN);

  bench::RatioReporter reporter({
      {"ratio to reading the same files with read(2)",
       "raw read",
       {{"LoadDrawing/", "ReadDrawingBytes/"},
        {"ReadDrawing/", "ReadDrawingBytes/"},
        {"LoadLibraryEntry/", "ReadEntryBytes/"},
        {"RowsDiffer/", "ReadPairBytes/"}}},
      {"the reader's ReadDrawing against LoadDrawing of the same file",
       "LoadDrawing",
       {{"ReadDrawing/", "LoadDrawing/"}, {"ReadDrawingInto/", "LoadDrawing/"}}},
      {"a new drawing each read: ReadDrawing against LoadDrawing into a new table",
       "LoadDrawingNewTable",
       {{"ReadDrawing/", "LoadDrawingNewTable/"}}},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
