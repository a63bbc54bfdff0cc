// Whole-file access for the page buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vestrel {

/// Size in bytes of the regular file at `path`; 0 when no file is there.
uint64_t FileSizeOf(const std::string& path);

/// Reads up to `size` bytes of the file at `path` into `buffer` (resized to
/// `size` + 1 so that one byte after the text exists). Returns the number of
/// bytes read, or -1 when the file cannot be opened.
int64_t ReadFileBytes(const std::string& path, uint64_t size, std::vector<char>& buffer);

/// What ReadRegularFile found at a path.
struct FileRead {
  uint64_t size = 0;  ///< the file's size; 0 for no regular file
  int64_t read = 0;   ///< bytes placed in the buffer; -1 when none were read
};

/// Opens `path` once and, when it is a regular file of 1 to `limit` bytes,
/// reads it into `buffer` (resized to the size + 1 so that one byte after the
/// text exists). Anything else (no file, an empty one, a directory, a FIFO,
/// a file above the limit) is not read and leaves the buffer as it was.
FileRead ReadRegularFile(const std::string& path, uint64_t limit, std::vector<char>& buffer);

}  // namespace vestrel
