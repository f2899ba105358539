// drawcmp's allocation functions: the small allocations of a run (the long texts of both
// drawings, the report's lines) come from a bump arena (run_arena.h), the rest from malloc.
// A run makes a few hundred small allocations and frees few of them before it ends, and the
// heap's bookkeeping cost more than a tenth of a run's instructions. Linked into the program
// only, not into the tests, and left out of sanitizer builds, whose own allocation functions
// check every access.
#include <cstdlib>
#include <new>

#include "tool/run_arena.h"

namespace {

constexpr std::size_t kArenaBytes = 1024 * 1024;
alignas(tool::RunArena::kAlignment) unsigned char gArenaStorage[kArenaBytes];
tool::RunArena gArena(gArenaStorage, kArenaBytes);

void* Allocate(std::size_t size) {
  if (void* block = gArena.Allocate(size)) return block;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void Release(void* p) noexcept {
  if (!gArena.Owns(p)) std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete[](void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  Release(p);
}
