// Directory listing for the inventory walk: every entry of one directory, "."
// and ".." included, in byte order of the names so that reports are the same
// on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vestrel {

/// The identity of a real directory or file (links followed): device and inode.
struct DirectoryIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  auto operator<=>(const DirectoryIdentity&) const = default;
};

struct DirectoryEntry {
  std::string name;  ///< the entry's name without any path
  /// True for directories and links to directories; a dangling link is a file.
  bool isDirectory = false;
  bool isLink = false;  ///< the entry is a symbolic link
  /// The directory lists the entry as a regular file of its own (no link), so
  /// that it can be opened without its status taken first.
  bool isRegular = false;
  /// The identity of the real directory or file (a link's target); zero for
  /// an entry listed as a regular file, and for a dangling link.
  DirectoryIdentity identity;
};

/// Replaces `entries` with the entries of `dir` (a path ending with "/"),
/// sorted by name. False, with `entries` empty, when the directory cannot be
/// opened.
bool ListDirectory(const std::string& dir, std::vector<DirectoryEntry>& entries);

/// The identity of the real directory at `dir`, or false when `dir` names no
/// directory.
bool IdentityOf(const std::string& dir, DirectoryIdentity& identity);

}  // namespace vestrel
