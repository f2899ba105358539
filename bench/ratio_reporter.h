// The benchmarks' console report with ratios: Google Benchmark's usual table, then groups of
// lines, each case's time as a ratio to its baseline measured in the same run
// ("LoadDrawing/500 / raw read = 1.50").
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // A case "PREFIX/ARGS" is set against the baseline "BASELINE-PREFIX/ARGS" (same ARGS).
  struct Baseline {
    std::string casePrefix;
    std::string baselinePrefix;
  };

  // HEADING introduces the group's lines, NAME names the baselines in each line.
  struct Group {
    std::string heading;
    std::string name;
    std::vector<Baseline> baselines;
  };

  explicit RatioReporter(std::vector<Group> groups);

  // Keeps each case's time per iteration by name (the median when runs are repeated).
  void ReportRuns(const std::vector<Run>& runs) override;

  // Prints each group: its heading, then "CASE / NAME = RATIO" for every case whose
  // baseline ran too (real time).
  void PrintRatios() const;

  // The real time per iteration of case NAME, in SECONDS (the median of its runs when they
  // were repeated); false when NAME did not run or failed.
  bool Time(const std::string& name, double& seconds) const;

 private:
  std::vector<Group> groups_;
  std::vector<std::string> order_;  // the cases in the order they ran
  std::map<std::string, std::vector<double>> samples_;
  std::map<std::string, double> medians_;
};

}  // namespace bench
