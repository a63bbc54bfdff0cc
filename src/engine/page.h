// The page buffer: one page file's bytes, read whole before extraction.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/file_io.h"
#include "engine/notices.h"

namespace vestrel {

struct Page {
  ByteBuffer bytes;  ///< `size` bytes of text and a NUL
  int32_t size = 0;
  std::string_view text() const { return {bytes.data(), static_cast<size_t>(size)}; }
};

/// Reads the file at `path` into `page`; the page is empty when it cannot be
/// loaded (no file, a directory, a FIFO, an unreadable file). A page of 2 GiB
/// or more is refused with the notice "フアイルが大き過ぎます" (caption "警告").
void LoadPage(const std::string& path, Page& page, Notices& notices);

}  // namespace vestrel
