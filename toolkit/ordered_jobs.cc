#include "toolkit/ordered_jobs.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace toolkit {
namespace {

// What the threads of one run share; every member but the calls and the threads is guarded
// by MUTEX. Each change wakes only the threads it concerns, and after the mutex is given up:
// a placed job or a delivery wakes one waiting worker, the end of a job the caller only when
// the caller waits for that job.
struct Pool {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Slot {
    std::size_t ended = kNone;  // the job that has ended in this slot
    std::exception_ptr error;   // what its run threw
    std::size_t held = 0;       // the bytes its result holds
  };

  const JobCalls* calls = nullptr;
  std::size_t wanted = 0;  // the threads to start
  std::size_t budget = 0;  // the most bytes finished results may hold before no job starts
  std::vector<Slot> slots;
  std::vector<std::jthread> threads;  // the first starts the others; joined by the caller

  std::mutex mutex;
  std::condition_variable mayStart;  // the workers wait here
  std::condition_variable jobEnded;  // the caller waits here
  std::size_t placed = 0;            // the jobs placed so far
  bool ended = false;                // NEXT has said there are no more
  std::size_t next = 0;              // the next job to start
  std::size_t delivered = 0;         // jobs delivered so far
  std::size_t awaited = kNone;       // the job the caller waits for
  std::size_t held = 0;              // the bytes of the finished results not yet delivered
  std::size_t started = 0;           // threads started
  bool starting = false;             // the first thread still starts the others
  int running = 0;                   // jobs running on the threads
  int idle = 0;                      // threads waiting in mayStart
  int allowed = 0;                   // the most jobs that may run at once
  bool paused = false;               // no job starts: the caller does something alone
  bool stop = false;

  Slot& SlotOf(std::size_t i) { return slots[i % slots.size()]; }

  bool MayStart() const { return !paused && running < allowed && next < placed && held <= budget; }
  bool Finished() const { return stop || (ended && next >= placed); }

  // The first thread: starts the others, while the caller places the first jobs, then
  // works. Each of them takes jobs as soon as it runs; no more are started than there are
  // jobs. (Threads that started threads of their own in turn were slower on a busy machine:
  // a thread that waits for a processor delays all that it would start.)
  void StartOthers() {
    for (std::size_t k = 1; k < wanted; ++k) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (stop || (ended && placed <= started)) break;
        ++started;
      }
      try {
        threads[k] = std::jthread([this] { Work(); });
      } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(mutex);
        --started;
        break;
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      starting = false;
    }
    jobEnded.notify_one();
    Work();
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      while (!Finished() && !MayStart()) {
        ++idle;
        mayStart.wait(lock);
        --idle;
      }
      if (Finished()) return;
      const std::size_t i = next++;
      ++running;
      // One more job may start beside this one; or, with this one the last, the threads that
      // wait have nothing left and end now rather than when the run does.
      const bool wakeAnother = idle > 0 && MayStart();
      const bool wakeAll = idle > 0 && Finished();
      lock.unlock();
      if (wakeAll) {
        mayStart.notify_all();
      } else if (wakeAnother) {
        mayStart.notify_one();
      }
      std::exception_ptr error;
      std::size_t bytes = 0;
      try {
        calls->run(i);
        bytes = calls->held(i);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      --running;
      Slot& slot = SlotOf(i);
      slot.ended = i;
      slot.error = error;
      slot.held = bytes;
      held += bytes;
      if (i == awaited || (paused && running == 0)) {
        lock.unlock();
        jobEnded.notify_one();
        lock.lock();
      }
    }
  }

  // Lets no job start and waits until none runs.
  void PauseUntilAlone(std::unique_lock<std::mutex>& lock) {
    paused = true;
    jobEnded.wait(lock, [&] { return running == 0; });
  }

  void Resume(std::unique_lock<std::mutex>& lock) {
    paused = false;
    lock.unlock();
    mayStart.notify_all();
    lock.lock();
  }

  // Places jobs until the window is full or NEXT says there are no more.
  void Place() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!ended && placed < delivered + slots.size()) {
      const std::size_t i = placed;
      bool alone = running == 0 && next == placed;
      lock.unlock();
      NextJob found = calls->next(i, alone);
      lock.lock();
      if (found == NextJob::kRetryAlone) {
        PauseUntilAlone(lock);
        lock.unlock();
        found = calls->next(i, true);
        lock.lock();
        Resume(lock);
        if (found == NextJob::kRetryAlone) throw std::logic_error("a job asked alone to retry");
      }
      if (found == NextJob::kNoMore) {
        ended = true;
        if (idle > 0 && Finished()) {
          lock.unlock();
          mayStart.notify_all();
        }
        return;
      }
      SlotOf(i).ended = kNone;
      ++placed;
      if (idle > 0 && MayStart()) {
        lock.unlock();
        mayStart.notify_one();
        lock.lock();
      }
    }
  }

  // Waits for job I, runs it again alone when it asks for that, and marks it delivered;
  // rethrows what its run threw.
  void Collect(std::size_t i) {
    std::unique_lock<std::mutex> lock(mutex);
    Slot& slot = SlotOf(i);
    awaited = i;
    jobEnded.wait(lock, [&] { return slot.ended == i; });
    awaited = kNone;
    if (slot.error) std::rethrow_exception(slot.error);
    lock.unlock();
    if (calls->retry(i)) {
      lock.lock();
      PauseUntilAlone(lock);
      lock.unlock();
      calls->run(i);
      const bool causedByOthers = !calls->retry(i);
      lock.lock();
      if (causedByOthers) {
        allowed = std::max(1, std::min(allowed, static_cast<int>(started)) / 2);
      }
      Resume(lock);
      lock.unlock();
    }
  }

  // Marks job I delivered: its slot may take a new job, and its bytes are held no more.
  void Delivered(std::size_t i) {
    std::unique_lock<std::mutex> lock(mutex);
    delivered = i + 1;
    held -= SlotOf(i).held;
    if (idle > 0 && MayStart()) {
      lock.unlock();
      mayStart.notify_one();
    }
  }

  // Stops the threads once the run ends, on every way out: no job starts any more, and the
  // threads are joined once the first has started all it starts.
  void Stop() {
    std::unique_lock<std::mutex> lock(mutex);
    stop = true;
    paused = false;
    lock.unlock();
    mayStart.notify_all();
    lock.lock();
    jobEnded.wait(lock, [&] { return !starting; });
    lock.unlock();
    for (std::jthread& thread : threads) {
      if (thread.joinable()) thread.join();
    }
  }
};

}  // namespace

std::size_t JobWindow(int threads) {
  return kJobsAheadPerThread * static_cast<std::size_t>(std::max(threads, 1));
}

void RunOrderedJobs(int threads, const JobCalls& calls) {
  Pool pool;
  pool.calls = &calls;
  pool.wanted = static_cast<std::size_t>(std::max(threads, 1));
  pool.budget = kHeldBytesPerThread * pool.wanted;
  pool.slots.resize(JobWindow(threads));
  pool.allowed = static_cast<int>(pool.wanted);
  if (pool.wanted > 1) {
    pool.threads.resize(pool.wanted);
    // Counted before it starts, since the thread reads the counts at once.
    pool.started = 1;
    pool.starting = true;
    try {
      pool.threads[0] = std::jthread([&pool] { pool.StartOthers(); });
    } catch (const std::system_error&) {
      pool.started = 0;
      pool.starting = false;
    }
  }
  if (pool.started == 0) {
    for (std::size_t i = 0; calls.next(i, true) == NextJob::kPlaced; ++i) {
      calls.run(i);
      calls.deliver(i);
    }
    return;
  }
  struct StopOnExit {
    Pool& pool;
    ~StopOnExit() { pool.Stop(); }
  } stopOnExit{pool};
  for (std::size_t i = 0;; ++i) {
    pool.Place();
    {
      std::lock_guard<std::mutex> lock(pool.mutex);
      if (pool.ended && i == pool.placed) break;
    }
    pool.Collect(i);
    calls.deliver(i);
    pool.Delivered(i);
  }
}

}  // namespace toolkit
