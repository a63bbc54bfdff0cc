// Whole-file access for the page buffer: one open, one status, one read.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace vestrel {

/// An allocator whose vectors grow without zeroing the new elements: a page
/// is read over its buffer at once, and zeroing it first would be a second
/// pass over every byte of the site.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using ByteBuffer = std::vector<char, UninitializedAllocator<char>>;

/// What ReadRegularFile found at a path.
struct FileRead {
  uint64_t size = 0;  ///< the file's size; 0 for no regular file
  int64_t read = 0;   ///< bytes placed in the buffer; -1 when none were read
};

/// Opens `path` once and, when it is a regular file of 1 to `limit` bytes,
/// reads it into `buffer` (resized to the size + 1, the byte after the text a
/// NUL). Anything else (no file, an empty one, a directory, a FIFO,
/// a file above the limit) is not read and leaves the buffer as it was.
FileRead ReadRegularFile(const std::string& path, uint64_t limit, ByteBuffer& buffer);

}  // namespace vestrel
