// report_bench (Google Benchmark): the report file's close, which writes the collected lines
// to ERROR.DOC, against writing the same bytes at the same place with pwrite(2). Lines of
// 64 KiB and more are written by a child process that a kill of the program does not reach;
// the ratios of the longer cases show that child's cost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/ratio_reporter.h"
#include "platform/files.h"
#include "testing/temp_dir.h"

namespace {

// The earlier report before the lines: its length places the lines in the file.
std::string Earlier(int earlierBytes) {
  return std::string(static_cast<std::size_t>(earlierBytes - 2), 'e') + "\r\n";
}

// ERROR.DOC in the working directory, holding just the earlier report again. Cut to that
// length, not emptied: ext4 writes a file's data out when it is cut to nothing.
void ResetReport(int earlierBytes) {
  const std::string earlier = Earlier(earlierBytes);
  const int fd = open("ERROR.DOC", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 || ftruncate(fd, earlierBytes) != 0 ||
      pwrite(fd, earlier.data(), earlier.size(), 0) != static_cast<ssize_t>(earlier.size()))
    std::abort();
  close(fd);
}

// Times WRITE(lines), each time over the earlier report again. range(0): the bytes before the
// lines; range(1): the lines' length.
template <typename Write>
void TimeWrites(benchmark::State& state, Write write) {
  const std::string lines(static_cast<std::size_t>(state.range(1)), 'x');
  for (auto _ : state) {
    state.PauseTiming();
    ResetReport(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    write(lines, static_cast<off_t>(state.range(0)));
  }
}

void RawWrite(benchmark::State& state) {
  TimeWrites(state, [](const std::string& lines, off_t at) {
    const int fd = open("ERROR.DOC", O_RDWR | O_CLOEXEC);
    if (pwrite(fd, lines.data(), lines.size(), at) != static_cast<ssize_t>(lines.size()))
      std::abort();
    close(fd);
  });
}

void Report(benchmark::State& state) {
  TimeWrites(state, [](const std::string& lines, off_t) {
    platform::OpenReportFile("ERROR.DOC");
    platform::AppendReport(lines);
    platform::CloseReportFile();
  });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  fixture::TempDir dir;
  fixture::ScopedChdir inside(dir.Path());
  // A report of 2,000 bytes within the first page and across the first two, reports just
  // below and at the length that a child writes, and one of about 660 KB (eleven blocks of
  // two 30,000-byte texts).
  const std::pair<int, int> cases[] = {
      {100, 2000}, {3000, 2000}, {100, 65535}, {100, 65536}, {100, 660000}};
  for (const auto& [earlier, length] : cases) {
    benchmark::RegisterBenchmark("RawWrite", RawWrite)->Args({earlier, length});
    benchmark::RegisterBenchmark("Report", Report)->Args({earlier, length});
  }
  bench::RatioReporter reporter({
      {"the report's close against pwrite(2) of the same bytes (the bytes before / the lines)",
       "pwrite",
       {{"Report/", "RawWrite/"}}},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  return 0;
}
