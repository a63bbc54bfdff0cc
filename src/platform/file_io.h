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

}  // namespace vestrel
