// Test-only: how many file descriptors the process holds open (the entries of
// /proc/self/fd, counted the same way each time, so that two counts can be compared).
#pragma once

#include <dirent.h>

namespace fixture {

inline int OpenDescriptorCount() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}

}  // namespace fixture
