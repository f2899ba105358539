// Jobs run on several threads whose results are handed on in index order: a directory run
// compares its pairs at once and writes them one after the other, as one thread would.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace toolkit {

struct JobCalls {
  // Runs job I. Called on a worker thread, at most once at a time per I, and again for I
  // (on the calling thread) when RETRY(I) asks for it.
  std::function<void(std::size_t i)> run;
  // Whether job I, just run beside other jobs, failed in a way that the jobs beside it may
  // have caused (for want of descriptors or memory, say): it is then run once more with no
  // other job beside it, and when it then succeeds, fewer jobs run at once from then on.
  std::function<bool(std::size_t i)> retry;
  // Hands on the result of job I, on the calling thread, for I = 0, 1, 2... An exception
  // stops the run: no job starts any more, the running ones are waited for, and the
  // exception goes on to the caller.
  std::function<void(std::size_t i)> deliver;
};

// Runs the jobs 0 to COUNT - 1 on up to THREADS threads at once and delivers each as soon as
// it and every job before it are done. A job starts only while it is less than 4 * THREADS
// ahead of the delivery, so that a slow delivery (a slow reader of the output) does not let
// finished results pile up. Where the system starts fewer threads than asked (a process or
// memory limit), those that started do the work; with THREADS at most 1 or no thread
// started, the calling thread runs and delivers each job in turn. An exception thrown by
// RUN goes on to the caller when that job's turn to be delivered comes.
void RunOrderedJobs(std::size_t count, int threads, const JobCalls& calls);

// RunOrderedJobs over the results of MAKE(i), each held only until DELIVER(i, result) has
// taken it. RETRY(result) tells whether MAKE(i) is to be run again alone (see JobCalls).
template <typename Result>
void RunOrderedJobs(std::size_t count, int threads, const std::function<Result(std::size_t)>& make,
                    const std::function<bool(const Result&)>& retry,
                    const std::function<void(std::size_t, Result&)>& deliver) {
  std::vector<std::optional<Result>> results(count);
  RunOrderedJobs(count, threads,
                 JobCalls{[&](std::size_t i) { results[i] = make(i); },
                          [&](std::size_t i) { return retry(*results[i]); },
                          [&](std::size_t i) {
                            Result result = std::move(*results[i]);
                            results[i].reset();
                            deliver(i, result);
                          }});
}

}  // namespace toolkit
