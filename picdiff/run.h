// A run of picdiff once its command line is read: two picture files, or two directories
// whose picture files are compared pair by pair on several threads, written in name order.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "picdiff/arguments.h"
#include "picdiff/render.h"

namespace picdiff {

inline constexpr int kStatusSame = 0;
inline constexpr int kStatusDifferent = 1;
inline constexpr int kStatusTrouble = 2;

// Where a run writes. OUT may throw to end the run (a failed write); the run then stops its
// threads and lets the exception through.
struct Sinks {
  std::function<void(std::string_view)> out;  // standard output
  std::function<void(std::string_view)> err;  // standard error, whole lines
  std::function<std::string()> in;            // all of standard input, for the operand "-"
};

// Compares what OPTIONS names (files or directories) and returns the exit status: 0 when
// everything is the same, 1 when something differs (or a name is found on one side only),
// 2 when something could not be read.
int RunComparison(const Options& options, const Style& style, const Sinks& sinks);

// The jobs of a directory run: OPTIONS.jobs, or for 0 the processors the process may run
// on; never more than those processors, nor more threads than an address-space limit
// leaves room for.
int JobCount(const Options& options);

}  // namespace picdiff
