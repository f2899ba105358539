/*
 * Collects real times per iteration while the benchmarks run, then prints them as ratios between
 * cases. ReportRuns fills the shared maps, so PrintRatios and Time have results only after the
 * run. A reported median takes precedence over the individual samples.
 */
#include "bench/ratio_reporter.h"

#include <algorithm>
#include <cstdio>

namespace bench {
namespace {

double Seconds(const benchmark::BenchmarkReporter::Run& run) {
  return run.iterations == 0 ? run.real_accumulated_time
                             : run.real_accumulated_time / static_cast<double>(run.iterations);
}

}  // namespace

RatioReporter::RatioReporter(std::vector<Group> groups)
    : ConsoleReporter(OO_None), groups_(std::move(groups)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const std::string name = run.run_name.str();
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // Other aggregates, such as mean, stddev and the complexity fit, are not times to compare.
    if (run.run_type != Run::RT_Iteration && !median) continue;
    // Repetitions share one name, so each case is listed once.
    if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
    if (median) {
      medians_[name] = Seconds(run);
    } else {
      samples_[name].push_back(Seconds(run));
    }
  }
}

void RatioReporter::PrintRatios() const {
  for (const Group& group : groups_) {
    std::printf("\n%s (real time):\n", group.heading.c_str());
    for (const Baseline& baseline : group.baselines) {
      for (const std::string& name : order_) {
        if (name.rfind(baseline.casePrefix, 0) != 0) continue;
        // The arguments carry over: "ComparisonSvg/1024" with prefixes "ComparisonSvg/" and
        // "PlainText/" looks up "PlainText/1024".
        const std::string base = baseline.baselinePrefix + name.substr(baseline.casePrefix.size());
        double caseTime = 0;
        double baseTime = 0;
        // A zero baseline would make the division meaningless, so the pair gets no line.
        if (!Time(name, caseTime) || !Time(base, baseTime) || baseTime <= 0) continue;
        std::printf("%s / %s = %.2f\n", name.c_str(), group.name.c_str(), caseTime / baseTime);
      }
    }
  }
}

bool RatioReporter::Time(const std::string& name, double& seconds) const {
  if (auto m = medians_.find(name); m != medians_.end()) {
    seconds = m->second;
    return true;
  }
  auto s = samples_.find(name);
  if (s == samples_.end() || s->second.empty()) return false;
  std::vector<double> sorted = s->second;
  std::sort(sorted.begin(), sorted.end());
  // An even count takes the upper middle: of four samples, the third smallest.
  seconds = sorted[sorted.size() / 2];
  return true;
}

}  // namespace bench
