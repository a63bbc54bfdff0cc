// The process's memory as the soak test watches it: bytes of heap in use and
// resident pages.
#pragma once

#include <cstddef>

namespace vestrel::testing {

/// Bytes the program has asked for and not given back: the sanitizer's count
/// under AddressSanitizer or ThreadSanitizer, this program's own count of
/// operator new otherwise.
size_t HeapInUse();

/// Resident set size in bytes (from /proc/self/statm); 0 when unknown.
size_t ResidentBytes();

/// True when the heap is a sanitizer's, which holds freed blocks for a while
/// (and keeps shadow memory) and so makes the resident size grow by design.
bool HeapIsSanitized();

}  // namespace vestrel::testing
