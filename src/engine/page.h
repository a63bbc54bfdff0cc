// The page buffer: one page file's bytes, read whole before extraction.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/check_tables.h"
#include "engine/file_io.h"
#include "engine/held_directories.h"

namespace vestrel {

/// The largest page a PageBuffer can hold: its size is a signed 32-bit count.
inline constexpr uint64_t kPageSizeMax = std::numeric_limits<int32_t>::max();

struct PageBuffer {
  ByteBuffer bytes;  ///< `size` bytes of text and a NUL
  int32_t size = 0;
  std::string_view text() const { return {bytes.data(), static_cast<size_t>(size)}; }
};

/// A page file opened, not read yet: what was found, and the descriptor when
/// it is to be read.
struct PageFile {
  FileRead found;
  FileDescriptor fd;
  uint64_t limit = 0;  ///< the size limit it was opened with
  /// The bytes the page will hold once read.
  uint64_t BytesToRead() const { return fd.valid() ? found.size : 0; }
};

/// Opens the page at `path` when it is a regular file of at most `limit`
/// bytes (kPageSizeMax at most), having looked at what it is first; or, with
/// `held`, in directory entry `dir`, whose listing named it a regular file,
/// opened there with no look first.
PageFile OpenPage(const std::string& path, uint64_t limit, HeldDirectories* held = nullptr,
                  int32_t dir = -1);

/// Why the page at `path`, opened as `file`, is not to be read; nullopt when
/// it is, or when nothing at all is at the path.
std::optional<UnreadableEntry> NotReadBecause(const std::string& path, const PageFile& file);

/// Reads the page `file` opened into `page`. The page is empty when it
/// cannot be read; the result then says why, unless nothing at all is at the
/// path (a link to it is a broken link already). A failed allocation is such
/// a page, not an exception.
std::optional<UnreadableEntry> ReadPage(const std::string& path, PageFile file, PageBuffer& page);

/// OpenPage, then ReadPage.
std::optional<UnreadableEntry> LoadPage(const std::string& path, uint64_t limit, PageBuffer& page);

/// Why a page of `bytes` bytes is not checked when memory ran out for it.
std::string OutOfMemoryReason(uint64_t bytes);

}  // namespace vestrel
