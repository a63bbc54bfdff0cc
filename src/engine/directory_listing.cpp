#include "engine/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vestrel {
namespace {

/// Sets the kind and identity of `entry`, listed with the dirent type `type`
/// in the directory open as `dirFd`. Links are followed, so a link to a
/// directory is a directory; a dangling link is a file. An entry the
/// directory lists as a regular file needs no status: it is a file, and only
/// directories need their identity. Names are taken relative to the open
/// directory, so that no full path is walked again per entry.
void Describe(int dirFd, unsigned char type, DirectoryEntry& entry) {
  if (entry.name == "." || entry.name == "..") {
    entry.isDirectory = true;  // which directories they are, the walk knows
    return;
  }
  struct stat info {};
  if (type == DT_UNKNOWN && fstatat(dirFd, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISREG(info.st_mode)) type = DT_REG;
    if (S_ISLNK(info.st_mode)) type = DT_LNK;
  }
  entry.isRegular = type == DT_REG;
  if (entry.isRegular) return;
  entry.isLink = type == DT_LNK;
  if (fstatat(dirFd, entry.name.c_str(), &info, 0) != 0) return;
  entry.isDirectory = S_ISDIR(info.st_mode);
  entry.identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

}  // namespace

bool ListDirectory(const std::string& dir, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return false;
  while (const dirent* listed = readdir(handle)) {
    entries.emplace_back().name = listed->d_name;
    Describe(dirfd(handle), listed->d_type, entries.back());
  }
  closedir(handle);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  return true;
}

bool IdentityOf(const std::string& dir, DirectoryIdentity& identity) {
  struct stat info {};
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  return true;
}

}  // namespace vestrel
