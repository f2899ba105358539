#include "platform/parallel.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

int UsableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

int ThreadsTheAddressSpaceAllows() {
  rlimit space{};
  if (getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY) return INT_MAX;
  // A thread's stack is as large as the stack limit, or 32 MiB where that is unlimited (as
  // glibc makes them on x86-64).
  rlimit stack{};
  rlim_t stackSize = rlim_t{32} << 20;
  if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY) {
    stackSize = std::max<rlim_t>(stack.rlim_cur, 1);
  }
  const rlim_t threads = space.rlim_cur / 4 / stackSize;
  return static_cast<int>(std::min<rlim_t>(threads, INT_MAX));
}

void KeepFreedMemory() {
#if defined(__GLIBC__)
  // glibc gives the free top of a heap back above 128 KiB, and serves blocks from 128 KiB
  // on (up to 32 MiB as it adapts) by mapping and unmapping them one by one; each job then
  // pays for its pages again, and every unmap stops the other threads. Held here: a free top
  // is given back only above 1 GiB, and only blocks of 32 MiB or more are mapped apart.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

}  // namespace platform
