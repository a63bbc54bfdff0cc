#include "deep_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>
#include <vector>

namespace vestrel::testing {
namespace {

constexpr size_t kStep = 200;  // bytes per step name, well under NAME_MAX

int OpenDirectoryAt(int parent, const char* name) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error(std::string("cannot open directory ") + name);
  return fd;
}

/// Makes `name` in `parent` and returns a descriptor of it.
int StepInto(int parent, const std::string& name) {
  if (mkdirat(parent, name.c_str(), 0755) != 0) throw std::runtime_error("mkdirat failed");
  return OpenDirectoryAt(parent, name.c_str());
}

/// Names of the entries of the directory open at `fd`, "." and ".." left out.
std::vector<std::string> EntriesOf(int fd) {
  std::vector<std::string> names;
  DIR* dir = fdopendir(dup(fd));
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  return names;
}

void RemoveEntriesOf(int fd) {
  for (const std::string& name : EntriesOf(fd)) {
    if (unlinkat(fd, name.c_str(), 0) == 0) continue;
    const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) continue;
    RemoveEntriesOf(child);
    close(child);
    unlinkat(fd, name.c_str(), AT_REMOVEDIR);
  }
}

/// A descriptor of the directory at `path` (ending with "/"), reached one
/// step at a time.
int OpenDeep(const std::string& path) {
  int fd = OpenDirectoryAt(AT_FDCWD, "/");
  for (size_t start = 1, slash = path.find('/', start); slash != std::string::npos;
       start = slash + 1, slash = path.find('/', start)) {
    const int next = OpenDirectoryAt(fd, path.substr(start, slash - start).c_str());
    close(fd);
    fd = next;
  }
  return fd;
}

}  // namespace

std::string MakeDirectoryChain(const std::string& base, size_t length, char fill) {
  if (length <= base.size() + 1) throw std::invalid_argument("chain shorter than its base");
  std::string path = base;
  int fd = OpenDirectoryAt(AT_FDCWD, base.c_str());
  while (path.size() < length) {
    // The last step takes what is left; a step never ends up empty.
    size_t room = length - path.size() - 1;
    size_t step = room > kStep + 1 ? kStep : room;
    const std::string name(step, fill);
    const int next = StepInto(fd, name);
    close(fd);
    fd = next;
    path += name + "/";
  }
  close(fd);
  return path;
}

void CreateFileIn(const std::string& dir, const std::string& name) {
  const int fd = OpenDeep(dir);
  const int file = openat(fd, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (file >= 0) close(file);
  close(fd);
  if (file < 0) throw std::runtime_error("cannot create " + name);
}

void EmptyDirectory(const std::string& dir) {
  const int fd = OpenDirectoryAt(AT_FDCWD, dir.c_str());
  RemoveEntriesOf(fd);
  close(fd);
}

}  // namespace vestrel::testing
