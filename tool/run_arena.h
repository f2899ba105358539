// A bump arena for the small allocations of one short run: an allocation is a pointer moved
// on, a release of arena memory does nothing. The arena is a block of static storage that
// starts zeroed, so its untouched pages cost nothing; once it is used up, or for an
// allocation larger than kLargest, the caller goes to the ordinary heap. Memory released to
// the arena is never handed out again, so what a run can lose to it is bounded by its size.
// Not thread-safe: for a program that allocates on one thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tool {

class RunArena {
 public:
  static constexpr std::size_t kLargest = 32 * 1024;
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);

  RunArena(unsigned char* storage, std::size_t size)
      : begin_(storage), next_(storage), end_(storage + size) {}

  // SIZE bytes aligned to kAlignment, or nullptr when SIZE passes kLargest or the arena has no
  // room left for it.
  void* Allocate(std::size_t size) {
    if (size > kLargest) return nullptr;
    const std::size_t rounded = (size + kAlignment - 1) & ~(kAlignment - 1);
    if (rounded > static_cast<std::size_t>(end_ - next_)) return nullptr;
    void* block = next_;
    next_ += rounded == 0 ? kAlignment : rounded;
    return block;
  }

  // Whether P was handed out by this arena.
  bool Owns(const void* p) const {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    return at >= reinterpret_cast<std::uintptr_t>(begin_) &&
           at < reinterpret_cast<std::uintptr_t>(end_);
  }

 private:
  unsigned char* begin_;
  unsigned char* next_;
  unsigned char* end_;
};

}  // namespace tool
