// Jobs on several threads: delivered in index order, never far ahead of the delivery, found
// while others run, run again alone when they failed for want of what the jobs beside them
// share, held to a bound of bytes while they wait, and stopped by an exception from either
// side.
#include "toolkit/ordered_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace toolkit {
namespace {

TEST(OrderedJobsTest, DeliversEveryResultOnceInIndexOrderAndNeverFarAhead) {
  for (int threads : {1, 2, 4, 16}) {
    constexpr std::size_t kCount = 200;
    std::atomic<std::size_t> delivered{0};
    std::atomic<int> tooFarAhead{0};
    std::vector<std::atomic<int>> runs(kCount);
    std::vector<std::size_t> order;
    RunOrderedJobs<std::size_t>(
        kCount, threads,
        [&](std::size_t i) {
          ++runs[i];
          // Delivered counts the deliveries ended; one more may be under way.
          if (i > delivered + JobWindow(threads)) ++tooFarAhead;
          // Uneven jobs, so that they end out of order.
          std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 300));
          return i * i;
        },
        [](const std::size_t&) { return false; },
        [&](std::size_t i, std::size_t& result) {
          EXPECT_EQ(result, i * i);
          order.push_back(i);
          delivered = i + 1;
        });
    ASSERT_EQ(order.size(), kCount) << threads;
    for (std::size_t i = 0; i < kCount; ++i) {
      EXPECT_EQ(order[i], i);
      EXPECT_EQ(runs[i], 1) << i;
    }
    EXPECT_EQ(tooFarAhead, 0) << threads;
  }
}

// A resource of which only two jobs at a time can have a share (descriptors under a limit,
// say): a job that finds it taken fails, and is to be run again.
struct Scarce {
  std::atomic<int> holders{0};
  bool Take() {
    if (++holders > 2) {
      --holders;
      return false;
    }
    return true;
  }
  void Give() { --holders; }
};

TEST(OrderedJobsTest, AJobShortOfASharedResourceIsRunAgainAloneAndFewerRunFromThen) {
  constexpr std::size_t kCount = 120;
  Scarce scarce;
  std::atomic<int> running{0};
  std::atomic<int> mostAtOnce{0};
  std::atomic<int> mostAtOnceLate{0};  // in the last quarter of the jobs
  std::vector<bool> ok;
  RunOrderedJobs<bool>(
      kCount, 8,
      [&](std::size_t i) {
        const int now = ++running;
        mostAtOnce = std::max(mostAtOnce.load(), now);
        if (i >= 3 * kCount / 4) mostAtOnceLate = std::max(mostAtOnceLate.load(), now);
        const bool took = scarce.Take();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (took) scarce.Give();
        --running;
        return took;
      },
      [](const bool& took) { return !took; }, [&](std::size_t, bool& took) { ok.push_back(took); });
  ASSERT_EQ(ok.size(), kCount);
  for (std::size_t i = 0; i < kCount; ++i) EXPECT_TRUE(ok[i]) << i;
  EXPECT_GT(mostAtOnce, 2);
  EXPECT_LE(mostAtOnceLate, 2);  // narrowed to what the resource allows
}

TEST(OrderedJobsTest, AJobThatFailsAloneTooIsDeliveredAsItFailedAndLeavesTheOthersAsMany) {
  std::vector<std::atomic<int>> runs(40);
  std::vector<int> results;
  std::atomic<int> running{0};
  std::atomic<int> mostAtOnceAfter{0};
  RunOrderedJobs<int>(
      runs.size(), 4,
      [&](std::size_t i) {
        const int now = ++running;
        if (i > 20) mostAtOnceAfter = std::max(mostAtOnceAfter.load(), now);
        ++runs[i];
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        --running;
        return i == 5 ? -1 : static_cast<int>(i);
      },
      [](const int& result) { return result < 0; },
      [&](std::size_t, int& result) { results.push_back(result); });
  ASSERT_EQ(results.size(), runs.size());
  EXPECT_EQ(results[5], -1);
  EXPECT_EQ(runs[5], 2);
  EXPECT_EQ(runs[6], 1);
  EXPECT_GT(mostAtOnceAfter, 1);  // a failure of its own narrows nothing
}

// Jobs found as the run goes (a walk that lists a directory at a time): every job is asked
// for in order and never far ahead of the delivery, and a search that asks to be done alone
// is done again with no job running beside it.
TEST(OrderedJobsTest, JobsFoundWhileOthersRunAndASearchDoneAgainAlone) {
  for (int threads : {1, 3, 8}) {
    constexpr std::size_t kCount = 700;  // more than the window of 8 threads
    const std::size_t window = JobWindow(threads);
    std::atomic<int> running{0};
    std::atomic<std::size_t> delivered{0};
    std::size_t found = 0;
    int tooFarAhead = 0, notAlone = 0, retries = 0;
    std::vector<std::size_t> order;
    RunOrderedJobs(threads,
                   OrderedJobs<std::size_t, std::size_t>{
                       [&](std::size_t& job, bool alone) {
                         if (found == kCount) return NextJob::kNoMore;
                         if (found >= delivered + window) ++tooFarAhead;
                         // Every hundredth search fails unless it is alone.
                         if (found % 100 == 99) {
                           if (!alone) {
                             ++retries;
                             return NextJob::kRetryAlone;
                           }
                           if (running != 0) ++notAlone;
                         }
                         job = found++;
                         return NextJob::kPlaced;
                       },
                       [&](std::size_t, const std::size_t& job, std::size_t& result) {
                         ++running;
                         std::this_thread::sleep_for(std::chrono::microseconds((job * 7919) % 100));
                         result = 3 * job;
                         --running;
                       },
                       [](const std::size_t&) { return false; },
                       [](const std::size_t&) { return std::size_t{1}; },
                       [&](std::size_t i, const std::size_t& job, std::size_t& result) {
                         EXPECT_EQ(job, i);
                         EXPECT_EQ(result, 3 * i);
                         order.push_back(i);
                         delivered = i + 1;
                       }});
    ASSERT_EQ(order.size(), kCount) << threads;
    for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(order[i], i);
    EXPECT_EQ(tooFarAhead, 0) << threads;
    EXPECT_EQ(notAlone, 0) << threads;
    if (threads > 1) {
      EXPECT_GT(retries, 0);
    }
  }
}

// Results that wait for a slow delivery hold no more than the bytes allowed a thread: beyond
// those only the jobs that run go on, far fewer than the window would let start.
TEST(OrderedJobsTest, FinishedResultsWaitingForTheDeliveryHoldBoundedBytes) {
  constexpr int kThreads = 4;
  constexpr std::size_t kCount = 60;
  const std::size_t each = kHeldBytesPerThread;  // a result holds a thread's share
  std::mutex mutex;
  std::size_t finished = 0, delivered = 0, mostWaiting = 0;
  RunOrderedJobs(kThreads, OrderedJobs<std::size_t, std::size_t>{
                               [&, found = std::size_t{0}](std::size_t& job, bool) mutable {
                                 if (found == kCount) return NextJob::kNoMore;
                                 job = found++;
                                 return NextJob::kPlaced;
                               },
                               [&](std::size_t, const std::size_t&, std::size_t&) {
                                 std::lock_guard<std::mutex> lock(mutex);
                                 ++finished;
                                 mostWaiting = std::max(mostWaiting, finished - delivered);
                               },
                               [](const std::size_t&) { return false; },
                               [&](const std::size_t&) { return each; },
                               [&](std::size_t, const std::size_t&, std::size_t&) {
                                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 std::lock_guard<std::mutex> lock(mutex);
                                 ++delivered;
                               }});
  EXPECT_EQ(delivered, kCount);
  // Four results reach the bound; one more may have started before it did, and the threads
  // that run finish theirs.
  EXPECT_LE(mostWaiting, 4u + 1 + kThreads);
}

TEST(OrderedJobsTest, AnExceptionFromAJobOrFromTheDeliveryEndsTheRunInOrder) {
  for (int threads : {1, 6}) {
    std::vector<std::size_t> delivered;
    EXPECT_THROW(RunOrderedJobs<std::size_t>(
                     100, threads,
                     [](std::size_t i) -> std::size_t {
                       if (i == 30) throw std::runtime_error("job 30");
                       return i;
                     },
                     [](const std::size_t&) { return false; },
                     [&](std::size_t i, std::size_t&) { delivered.push_back(i); }),
                 std::runtime_error);
    EXPECT_EQ(delivered.size(), 30u) << threads;

    std::atomic<std::size_t> started{0};
    EXPECT_THROW(RunOrderedJobs<std::size_t>(
                     1000, threads,
                     [&](std::size_t i) {
                       ++started;
                       return i;
                     },
                     [](const std::size_t&) { return false; },
                     [](std::size_t i, std::size_t&) {
                       if (i == 10) throw std::runtime_error("write failed");
                     }),
                 std::runtime_error);
    EXPECT_LE(started, 11u + JobWindow(threads));
  }
}

}  // namespace
}  // namespace toolkit
