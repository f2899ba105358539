#include "toolkit/ordered_jobs.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace toolkit {
namespace {

// What the threads of one run share; every member but the calls is guarded by MUTEX. Each
// change wakes only the threads it concerns: a delivery lets one more job start, the end of
// a job concerns the caller only when the caller waits for it.
struct Pool {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t count = 0;
  std::size_t window = 0;  // a job starts only while it is less than this ahead of delivered
  const JobCalls* calls = nullptr;
  std::mutex mutex;
  std::condition_variable mayStart;  // the workers wait here
  std::condition_variable jobEnded;  // the caller waits here
  std::size_t next = 0;              // the next job to start
  std::size_t delivered = 0;         // jobs delivered so far
  std::size_t awaited = kNone;       // the job the caller waits for
  int running = 0;                   // jobs running on the workers
  int allowed = 0;                   // the most jobs that may run at once
  bool paused = false;               // no job starts: one is run again alone
  bool stop = false;
  std::vector<char> done;                  // per job: it has ended
  std::vector<std::exception_ptr> errors;  // per job: what its run threw

  bool MayStart() const {
    return !paused && running < allowed && next < count && next < delivered + window;
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      mayStart.wait(lock, [&] { return stop || next >= count || MayStart(); });
      if (stop || next >= count) return;
      const std::size_t i = next++;
      ++running;
      lock.unlock();
      std::exception_ptr error;
      try {
        calls->run(i);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      --running;
      done[i] = 1;
      errors[i] = error;
      if (i == awaited || (paused && running == 0)) jobEnded.notify_one();
    }
  }

  // Waits for job I, runs it again alone when it asks for that, and marks it delivered;
  // rethrows what its run threw.
  void Collect(std::size_t i) {
    std::unique_lock<std::mutex> lock(mutex);
    awaited = i;
    jobEnded.wait(lock, [&] { return done[i] != 0; });
    awaited = kNone;
    if (errors[i]) std::rethrow_exception(errors[i]);
    lock.unlock();
    if (calls->retry(i)) {
      lock.lock();
      paused = true;
      jobEnded.wait(lock, [&] { return running == 0; });
      lock.unlock();
      calls->run(i);
      const bool causedByOthers = !calls->retry(i);
      lock.lock();
      if (causedByOthers) allowed = std::max(1, allowed / 2);
      paused = false;
      mayStart.notify_all();
      lock.unlock();
    }
    lock.lock();
    delivered = i + 1;
    mayStart.notify_one();
  }
};

}  // namespace

void RunOrderedJobs(std::size_t count, int threads, const JobCalls& calls) {
  const std::size_t wanted = std::min<std::size_t>(threads > 0 ? threads : 1, count);
  Pool pool;
  pool.count = count;
  // Four jobs per thread: with two, one slow job at the front of the window soon leaves the
  // other threads idle (picdiff_bench's directory run on 15 jobs: some 40 % fewer pairs a
  // second).
  pool.window = 4 * wanted;
  pool.calls = &calls;
  pool.done.assign(count, 0);
  pool.errors.resize(count);
  // Declared after the pool, so that they are joined before it goes.
  std::vector<std::jthread> workers;
  struct StopOnExit {
    Pool& pool;
    ~StopOnExit() {
      std::lock_guard<std::mutex> lock(pool.mutex);
      pool.stop = true;
      pool.paused = false;
      pool.mayStart.notify_all();
    }
  } stopOnExit{pool};
  if (wanted > 1) {
    for (std::size_t j = 0; j < wanted; ++j) {
      try {
        workers.emplace_back([&pool] { pool.Work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  {
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.allowed = static_cast<int>(workers.size());
  }
  if (workers.empty()) {
    for (std::size_t i = 0; i < count; ++i) {
      calls.run(i);
      calls.deliver(i);
    }
    return;
  }
  pool.mayStart.notify_all();
  for (std::size_t i = 0; i < count; ++i) {
    pool.Collect(i);
    calls.deliver(i);
  }
}

}  // namespace toolkit
