// Jobs on several threads: delivered in index order, never far ahead of the delivery, run
// again alone when they failed for want of what the jobs beside them share, and stopped by
// an exception from either side.
#include "toolkit/ordered_jobs.h"

#include <gtest/gtest.h>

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
