/*
 * Loads a page in two steps, so a caller can learn its size and set memory aside before reading
 * it. OpenPage leaves its outcome in a PageFile, which ReadPage uses up to fill the buffer or to
 * say why it cannot.
 */
#include "engine/page.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vestrel {

std::optional<UnreadableEntry> NotReadBecause(const std::string& path, const PageFile& file) {
  const FileRead& found = file.found;
  const uint64_t limit = file.limit;
  switch (found.status) {
    case FileRead::Status::kRead:
    case FileRead::Status::kMissing:
      return std::nullopt;
    case FileRead::Status::kNotRegular:
      return UnreadableEntry{path, "not a regular file"};
    case FileRead::Status::kTooLarge:
      return UnreadableEntry{path,
                             std::to_string(found.size) +
                                 " bytes, more than the page size limit of " +
                                 std::to_string(limit) + " bytes",
                             true};
    case FileRead::Status::kFailed:
      return UnreadableEntry{path, std::strerror(found.error)};
  }
  return std::nullopt;
}

PageFile OpenPage(const std::string& path, uint64_t limit, HeldDirectories* held, int32_t dir) {
  PageFile file;
  // Keeps an accepted size within the buffer's signed 32-bit count: a limit of 3000000000 becomes
  // 2147483647.
  file.limit = std::min(limit, kPageSizeMax);
  file.fd = OpenRegularFile(path, file.limit, file.found,
                            held != nullptr ? held->OpenListed(path, dir) : FileDescriptor());
  return file;
}

std::optional<UnreadableEntry> ReadPage(const std::string& path, PageFile file, PageBuffer& page) {
  // Reset before the early returns, or a reused buffer would still show the last page's text.
  page.size = 0;
  // A missing file returns nullopt here too, so a caller that must know whether a page was read
  // checks the descriptor before handing it over.
  if (!file.fd.valid()) return NotReadBecause(path, file);
  FileRead& found = file.found;
  try {
    ReadOpenedFile(std::move(file.fd), found, page.bytes);
  } catch (const std::bad_alloc&) {
    return UnreadableEntry{path, OutOfMemoryReason(found.size)};
  }
  // A file that shrank after its size was taken is held as far as it was read,
  // so no byte beyond what the file gave is ever taken for text.
  page.size = found.read < 0 ? 0 : static_cast<int32_t>(found.read);
  return std::nullopt;
}

std::optional<UnreadableEntry> LoadPage(const std::string& path, uint64_t limit, PageBuffer& page) {
  return ReadPage(path, OpenPage(path, limit), page);
}

std::string OutOfMemoryReason(uint64_t bytes) {
  return "out of memory for a page of " + std::to_string(bytes) + " bytes";
}

}  // namespace vestrel
