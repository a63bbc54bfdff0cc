#include "platform/find_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vestrel {
namespace {

/// Every name in the directory, or false when it cannot be opened.
bool ListNames(const std::string& dir, std::vector<TSearchRec::Listed>& names) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) return false;
  names.clear();
  while (const dirent* entry = readdir(handle)) names.push_back({entry->d_name, entry->d_type});
  closedir(handle);
  std::sort(names.begin(), names.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  return true;
}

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

/// Fills the entry fields of `rec` for `listed`. Links are followed, so a link
/// to a directory is a directory; a dangling link is a file. An entry the
/// directory lists as a regular file needs no status: it is a file, and only
/// directories need their identity.
void DescribeEntry(TSearchRec& rec, const TSearchRec::Listed& listed) {
  const std::string& name = listed.name;
  rec.Name = name;
  rec.Attr = 0;
  rec.Device = 0;
  rec.Inode = 0;
  if (name.front() == '.') rec.Attr |= faHidden;
  if (listed.type == DT_REG) return;
  struct stat info {};
  if (StatEntry(rec.Dir, name, info) != 0) return;
  if (S_ISDIR(info.st_mode)) rec.Attr |= faDirectory;
  rec.Device = static_cast<uint64_t>(info.st_dev);
  rec.Inode = static_cast<uint64_t>(info.st_ino);
}

}  // namespace

int FindFirst(const std::string& dir, int /*attr*/, TSearchRec& rec) {
  FindClose(rec);
  if (!ListNames(dir, rec.Names)) return errno != 0 ? errno : -1;
  rec.Dir = dir;
  rec.Next = 0;
  rec.Open = true;
  return FindNext(rec);
}

int FindNext(TSearchRec& rec) {
  if (!rec.Open || rec.Next >= rec.Names.size()) return 1;
  DescribeEntry(rec, rec.Names[rec.Next++]);
  return 0;
}

bool DirectoryIdentity(const std::string& dir, TSearchRec& rec) {
  struct stat info {};
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  rec.Device = static_cast<uint64_t>(info.st_dev);
  rec.Inode = static_cast<uint64_t>(info.st_ino);
  return true;
}

void FindClose(TSearchRec& rec) {
  rec.Open = false;
  rec.Names.clear();
  rec.Next = 0;
}

}  // namespace vestrel
