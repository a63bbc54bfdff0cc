// Writing a file without destroying what its path names. A regular file (or
// a new one) is written to a hidden temporary file beside it and renamed over
// it at the end, so that a reader never sees half of it and a failure leaves
// the old one; a symbolic link is followed, and the file it names is replaced
// while the link stays. A device, FIFO or socket is written to as it is, with
// no rename. A file the user may not write is an error, as for any program.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>

namespace vestrel {

class FileReplacement {
 public:
  /// Opens the destination named by `path` (relative to the working
  /// directory). A new file gets `newFileMode` less the umask; a replaced
  /// one keeps its permission bits and, where the system lets it, its owner.
  /// Null, with `why` set, when the destination cannot be written.
  static std::unique_ptr<FileReplacement> Open(const std::string& path, mode_t newFileMode,
                                               std::string& why);

  /// Empty when Open would find `path` writable, else why not; opens nothing
  /// that a write could disturb (a device or FIFO is only asked about).
  static std::string CheckWritable(const std::string& path);

  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();  ///< removes the temporary file unless committed

  std::FILE* stream() { return stream_; }
  /// The hidden temporary file's path; empty when written in place.
  const std::string& temporaryPath() const { return temporaryPath_; }

  /// Flushes and closes the file and, for a temporary one, syncs it and
  /// renames it over the destination; false with `why` set when that fails
  /// (the temporary file is then removed, the destination left as it was).
  bool Commit(std::string& why);

 private:
  FileReplacement(std::string destination, std::string temporaryPath, std::FILE* stream)
      : destination_(std::move(destination)),
        temporaryPath_(std::move(temporaryPath)),
        stream_(stream) {}
  void Discard();

  std::string destination_;  ///< the file renamed over: the final target of any link
  std::string temporaryPath_;
  std::FILE* stream_ = nullptr;
};

}  // namespace vestrel
