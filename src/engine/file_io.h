// Whole-file access for the page buffer: the status taken before the file is
// opened (only a regular file is ever opened), unless its directory's listing
// said it is one, then one read of the size it had when opened. A file is found by its name in a directory held open when
// one is given, so that the pages of one directory do not walk its full path
// again and again.
#pragma once

#include <algorithm>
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

/// The directories files were last opened in, held open for the next files
/// there; for one thread. A directory is opened the second time in a row of
/// recent requests that it is asked for, so that files met in no order of
/// directories cost no more than their full paths.
class DirectoryHandles {
 public:
  /// Holds at most `held` directories (one at least).
  explicit DirectoryHandles(size_t held) : most_(std::max<size_t>(1, held)) {}

  /// A descriptor of directory `dir` (a path ending with "/"), held until
  /// others push it out; -1 when none is held for it.
  int Open(std::string_view dir);

 private:
  struct Held {
    std::string dir;
    FileDescriptor fd;
  };
  const size_t most_;
  std::vector<Held> held_;          ///< the one used last, last
  std::vector<std::string> asked_;  ///< directories asked for recently and not held
  size_t nextAsked_ = 0;            ///< the entry of asked_ the next one replaces
};

/// The site's root directory held open, beneath which the files its walk
/// listed as regular are opened with no look first: by the rest of their
/// path, through no link that leaves the root (openat2's RESOLVE_BENEATH), so
/// that nothing put in a file's or a directory's place since the listing can
/// lead the open to a device elsewhere. Where the system lacks that, every
/// file is looked at first.
class HeldRoot {
 public:
  /// Holds `dir` (a full path ending with "/"), if it can be opened.
  explicit HeldRoot(std::string dir);
  /// `path` (beneath the root) opened for reading, not through a link at its
  /// end; not valid when it could not be opened so.
  FileDescriptor OpenBeneath(const std::string& path) const;

 private:
  std::string dir_;
  FileDescriptor fd_;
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
/// descriptor is not valid when the file is not to be read. With `dirs`, the
/// file is looked for by its name in its directory's descriptor when one is
/// held. With `beneath`, for a file its directory listed as a regular file
/// under this very name, the file is opened beneath that root without the
/// look first; when it cannot be, it is looked at as any other.
FileDescriptor OpenRegularFile(const std::string& path, uint64_t limit, FileRead& file,
                               DirectoryHandles* dirs = nullptr, const HeldRoot* beneath = nullptr);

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
