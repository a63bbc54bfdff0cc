#include "engine/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vestrel {
namespace {

/// Status of `dir` + `name`, links followed. A full path beyond the system's
/// limit is reached relative to the directory instead.
int StatEntry(const std::string& dir, const std::string& name, struct stat& info) {
  int rc = stat((dir + name).c_str(), &info);
  if (rc == 0 || errno != ENAMETOOLONG) return rc;
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return -1;
  rc = fstatat(dirFd, name.c_str(), &info, 0);
  close(dirFd);
  return rc;
}

/// Sets the kind and identity of `entry`, listed with the dirent type `type`.
/// Links are followed, so a link to a directory is a directory; a dangling
/// link is a file. An entry the directory lists as a regular file needs no
/// status: it is a file, and only directories need their identity.
void Describe(const std::string& dir, unsigned char type, DirectoryEntry& entry) {
  if (type == DT_REG) return;
  struct stat info {};
  entry.isLink =
      type == DT_LNK || (type == DT_UNKNOWN && lstat((dir + entry.name).c_str(), &info) == 0 &&
                         S_ISLNK(info.st_mode));
  if (StatEntry(dir, entry.name, info) != 0) return;
  entry.isDirectory = S_ISDIR(info.st_mode);
  entry.identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

}  // namespace

bool ListDirectory(const std::string& dir, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return false;
  std::vector<unsigned char> types;
  while (const dirent* listed = readdir(handle)) {
    entries.push_back({listed->d_name, false, false, {}});
    types.push_back(listed->d_type);
  }
  closedir(handle);
  for (size_t i = 0; i < entries.size(); ++i) Describe(dir, types[i], entries[i]);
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
