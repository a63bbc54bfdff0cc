// The allocator of the buffers that grow with a page: its bytes, its link
// values and its links, which reach tens of megabytes on a large page.
//   - A block of 2 MiB or more is mapped on its own and asked for in huge
//     pages (a hint the system may ignore): filling it then costs a page fault
//     per 2 MiB instead of one per 4 KiB, which on a 50 MB page cost more than
//     the scan itself. Smaller blocks come from the heap as usual.
//   - Elements are default-initialized, so a byte buffer grows without being
//     zeroed: a page is read over it at once.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace vestrel {

template <typename T>
class BulkAllocator {
 public:
  using value_type = T;

  BulkAllocator() = default;
  template <typename U>
  BulkAllocator(const BulkAllocator<U>&) noexcept {}  // NOLINT: converts as allocators do

  T* allocate(size_t n) {
    if (n > kMaxElements) throw std::bad_array_new_length();
    if (!IsLarge(n)) return std::allocator<T>().allocate(n);
    void* block =
        mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    madvise(block, n * sizeof(T), MADV_HUGEPAGE);
#endif
    return static_cast<T*>(block);
  }

  void deallocate(T* block, size_t n) noexcept {
    if (IsLarge(n)) {
      munmap(block, n * sizeof(T));
    } else {
      std::allocator<T>().deallocate(block, n);
    }
  }

  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  template <typename U>
  bool operator==(const BulkAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static constexpr size_t kLargeBytes = size_t{2} << 20;
  static constexpr size_t kMaxElements = static_cast<size_t>(-1) / sizeof(T);
  static constexpr bool IsLarge(size_t n) {
    return n * sizeof(T) >= kLargeBytes;
  }
};

}  // namespace vestrel
