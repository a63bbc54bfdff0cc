// Whole-file access for the page buffer: one open, one status, one read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bulk_allocator.h"

namespace vestrel {

/// A page's bytes: grown without zeroing, large ones in huge pages.
using ByteBuffer = std::vector<char, BulkAllocator<char>>;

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
