// Whole-file access for the page buffer: the status taken before the file is
// opened (only a regular file is ever opened), unless it was opened as its
// directory's listing named it (held_directories.h), then one read of the
// size it had when opened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/extract/bulk_allocator.h"

namespace vestrel {

/// A page's bytes: grown without zeroing, large ones in huge pages.
using ByteBuffer = std::vector<char, BulkAllocator<char>>;

/// An open file descriptor, closed when destroyed.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void Close();

 private:
  int fd_ = -1;
};

/// What OpenRegularFile and ReadRegularFile found at a path.
struct FileRead {
  enum class Status {
    kRead,        ///< a regular file within the limit: opened (and read, or empty)
    kMissing,     ///< nothing at all is at the path
    kNotRegular,  ///< a directory, FIFO, device or socket: never opened
    kTooLarge,    ///< a regular file above the limit: not opened
    kFailed,      ///< the status or the open failed for another reason: `error`
  };
  Status status = Status::kMissing;
  uint64_t size = 0;  ///< the regular file's size; 0 for no regular file
  int64_t read = -1;  ///< bytes placed in the buffer; -1 when none were read
  int error = 0;      ///< kFailed: the system's error number
};

/// True when `path` names a regular file, through any symbolic links.
bool IsRegularFile(const std::string& path);

/// Opens `path` for reading when it names a regular file of at most `limit`
/// bytes; its status is taken first, so that a FIFO or a device is never
/// opened. `file` says what was found, and its size when opened. The
/// descriptor is not valid when the file is not to be read. When `opened` is
/// valid, the file is open already, as a listing said it is a regular file
/// and HeldDirectories opened it: only its status is taken.
FileDescriptor OpenRegularFile(const std::string& path, uint64_t limit, FileRead& file,
                               FileDescriptor opened = {});

/// Reads the `file.size` bytes of `fd`, which OpenRegularFile opened, into
/// `buffer` (resized to the size + 1, the byte after the text a NUL) and
/// closes it. An empty file is not read and leaves the buffer as it was, as
/// does a failed allocation, which throws std::bad_alloc.
void ReadOpenedFile(FileDescriptor fd, FileRead& file, ByteBuffer& buffer);

/// OpenRegularFile, then ReadOpenedFile when the file is to be read. Anything
/// else (no file, a directory, a FIFO, a file above the limit) is not read and
/// leaves the buffer as it was.
FileRead ReadRegularFile(const std::string& path, uint64_t limit, ByteBuffer& buffer);

}  // namespace vestrel
