// The site's directories held open while its pages are read, shared by the
// reading threads, so that a page the walk listed as a regular file is opened
// by its name in its own directory: one step for the kernel to walk, where a
// full path costs one per directory above it, and with the dentries of a
// million files those steps miss the cache. A directory is opened beneath the
// site root (openat2's RESOLVE_BENEATH) and a page by its name with no link
// followed at its end, so that nothing put in a page's or a directory's place
// since the walk can lead the open to a device elsewhere; that is why these
// pages need no look before they are opened. What cannot be opened so is
// looked at first, by its full path, as any other file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/file_io.h"
#include "engine/table_index.h"

namespace vestrel {

class HeldDirectories {
 public:
  /// The directories of `dirs`, the inventory's (entry 0 its root), which
  /// must not change while this lives; at most `most` are held, the first
  /// ones asked for.
  HeldDirectories(const PathTable& dirs, size_t most);
  ~HeldDirectories();
  HeldDirectories(const HeldDirectories&) = delete;
  HeldDirectories& operator=(const HeldDirectories&) = delete;

  /// How many directories a process may hold: most of the descriptors its
  /// limit leaves, some kept for the reports and the verification.
  static size_t Spare();

  /// The file at `path`, which the listing of directory entry `dir` named as
  /// a regular file, opened for reading; not valid when it cannot be opened
  /// as described above.
  FileDescriptor OpenListed(const std::string& path, int32_t dir);

 private:
  static constexpr int kNotOpened = -1;
  static constexpr int kNotHeld = -2;

  /// The descriptor of directory entry `dir`, opened at the first call;
  /// kNotHeld when it is not held.
  int DescriptorOf(int32_t dir);

  const PathTable& dirs_;
  FileDescriptor root_;
  std::unique_ptr<std::atomic<int>[]> fds_;  ///< by directory entry
  std::atomic<int64_t> room_;                ///< directories that may still be held
};

}  // namespace vestrel
