// Jobs run on several threads whose results are handed on in index order: a directory run
// compares its pairs at once and writes them one after the other, as one thread would, and
// finds the next pairs (lists the next directory) while the pairs found so far are compared.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <vector>

namespace toolkit {

// How far the jobs may run ahead of the delivery: up to this many jobs a thread are placed
// before the first of them is delivered, and the finished results waiting for their turn hold
// no more than this many bytes a thread (beyond that only running jobs go on).
inline constexpr std::size_t kJobsAheadPerThread = 32;
inline constexpr std::size_t kHeldBytesPerThread = std::size_t{4} << 20;

// The most jobs placed and not yet delivered on THREADS threads (at least one thread).
std::size_t JobWindow(int threads);

// What the search for job I came to.
enum class NextJob {
  kPlaced,      // there is a job I, and it is ready to run
  kNoMore,      // the jobs have ended: there is no job I nor any after it
  kRetryAlone,  // the search failed in a way that the jobs beside it may have caused (for
                // want of descriptors or memory, say): ask again once no job runs
};

struct JobCalls {
  // Places job I, on the calling thread, for I = 0, 1, 2... until it gives kNoMore; job I is
  // asked for only once job I - JobWindow has been delivered. ALONE tells that no job runs
  // beside the call: it is then never to give kRetryAlone.
  std::function<NextJob(std::size_t i, bool alone)> next;
  // Runs job I. Called on a worker thread, at most once at a time per I, and again for I
  // (on the calling thread) when RETRY(I) asks for it.
  std::function<void(std::size_t i)> run;
  // Whether job I, just run beside other jobs, failed in a way that the jobs beside it may
  // have caused: it is then run once more with no other job beside it, and when it then
  // succeeds, fewer jobs run at once from then on.
  std::function<bool(std::size_t i)> retry;
  // The bytes that the result of job I, just run, holds until it is delivered.
  std::function<std::size_t(std::size_t i)> held;
  // Hands on the result of job I, on the calling thread, for I = 0, 1, 2... An exception
  // stops the run: no job starts any more, the running ones are waited for, and the
  // exception goes on to the caller. So does an exception from NEXT.
  std::function<void(std::size_t i)> deliver;
};

// Runs the jobs that CALLS.next places on up to THREADS threads at once and delivers each as
// soon as it and every job before it are done. A job starts only while the finished results
// that wait for delivery hold at most kHeldBytesPerThread a thread, so that a slow delivery
// (a slow reader of the output) does not let them pile up. The threads are started by the
// first of them, while the calling thread places the first jobs; each takes jobs as soon as
// it runs, and no more threads are started than there are jobs. Where the system starts
// fewer threads than asked (a process or memory limit), those that started do the work; with
// THREADS at most 1 or no thread started, the calling thread places, runs and delivers each
// job in turn. An exception thrown by RUN goes on to the caller when that job's turn to be
// delivered comes.
void RunOrderedJobs(int threads, const JobCalls& calls);

// The calls of a run whose jobs are values of JOB with results of RESULT. Each of the
// JobWindow slots of the run holds a job and its result, reused from job to job: NEXT and RUN
// overwrite what an earlier job left there (and may keep its storage).
template <std::default_initializable Job, std::default_initializable Result>
struct OrderedJobs {
  std::function<NextJob(Job& job, bool alone)> next;
  std::function<void(std::size_t i, const Job& job, Result& result)> run;
  std::function<bool(const Result& result)> retry;
  std::function<std::size_t(const Result& result)> held;
  std::function<void(std::size_t i, const Job& job, Result& result)> deliver;
};

template <std::default_initializable Job, std::default_initializable Result>
void RunOrderedJobs(int threads, const OrderedJobs<Job, Result>& jobs) {
  struct Slot {
    Job job;
    Result result;
  };
  std::vector<Slot> slots(JobWindow(threads));
  auto at = [&](std::size_t i) -> Slot& { return slots[i % slots.size()]; };
  RunOrderedJobs(threads,
                 JobCalls{[&](std::size_t i, bool alone) { return jobs.next(at(i).job, alone); },
                          [&](std::size_t i) { jobs.run(i, at(i).job, at(i).result); },
                          [&](std::size_t i) { return jobs.retry(at(i).result); },
                          [&](std::size_t i) { return jobs.held(at(i).result); },
                          [&](std::size_t i) { jobs.deliver(i, at(i).job, at(i).result); }});
}

// A run of COUNT jobs known at the start, each the result of MAKE(i), held only until
// DELIVER(i, result) has taken it. RETRY(result) tells whether MAKE(i) is to be run again
// alone (see JobCalls).
template <std::default_initializable Result>
void RunOrderedJobs(std::size_t count, int threads, const std::function<Result(std::size_t)>& make,
                    const std::function<bool(const Result&)>& retry,
                    const std::function<void(std::size_t, Result&)>& deliver) {
  std::size_t placed = 0;
  RunOrderedJobs(threads,
                 OrderedJobs<std::size_t, Result>{
                     [&](std::size_t& job, bool) {
                       if (placed == count) return NextJob::kNoMore;
                       job = placed++;
                       return NextJob::kPlaced;
                     },
                     [&](std::size_t i, const std::size_t&, Result& result) { result = make(i); },
                     retry, [](const Result&) { return std::size_t{0}; },
                     [&](std::size_t i, const std::size_t&, Result& result) {
                       Result taken = std::move(result);
                       result = Result();
                       deliver(i, taken);
                     }});
}

}  // namespace toolkit
