#include "process_memory.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

// Under AddressSanitizer or ThreadSanitizer the heap is the sanitizer's: it
// owns operator new (clang links its runtime statically, so a second
// definition would not link) and counts the bytes in use itself.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VESTREL_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VESTREL_SANITIZED_HEAP 1
#endif

#ifdef VESTREL_SANITIZED_HEAP
// The sanitizer runtime's count of bytes in use (declared here: not every
// compiler ships the header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
// Without the sanitizer this program counts the bytes it asks for itself:
// malloc's own figures include the slack of each reused block, which differs
// from one run to the next even when the program asks for exactly the same.
namespace {

std::atomic<size_t> heapBytes{0};
constexpr size_t kHeader = alignof(std::max_align_t);  // holds the block's size

}  // namespace

void* operator new(size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  heapBytes += size;
  return static_cast<char*>(block) + kHeader;
}

void operator delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  heapBytes -= *static_cast<size_t*>(block);
  std::free(block);
}

void operator delete(void* pointer, size_t /*size*/) noexcept {
  operator delete(pointer);
}
#endif

namespace vestrel::testing {

size_t HeapInUse() {
#ifdef VESTREL_SANITIZED_HEAP
  return __sanitizer_get_current_allocated_bytes();
#else
  return heapBytes;
#endif
}

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t total = 0;
  size_t resident = 0;
  if (!(statm >> total >> resident)) return 0;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

bool HeapIsSanitized() {
#ifdef VESTREL_SANITIZED_HEAP
  return true;
#else
  return false;
#endif
}

}  // namespace vestrel::testing
