#include "engine/held_directories.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string_view>

namespace vestrel {
namespace {

// Descriptors left to the rest of the process while directories are held:
// the reports being written, the pages being read, and whatever the front
// end holds.
constexpr size_t kKeptDescriptors = 256;

/// `relative` opened beneath `dirFd` with `flags`, through no link that
/// leaves it; -1 where the system cannot.
int OpenBeneath(int dirFd, const char* relative, uint64_t flags) {
#ifdef SYS_openat2
  open_how how{};
  how.flags = flags | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, dirFd, relative, &how, sizeof how));
#else
  static_cast<void>(dirFd);
  static_cast<void>(relative);
  static_cast<void>(flags);
  return -1;
#endif
}

}  // namespace

HeldDirectories::HeldDirectories(const PathTable& dirs, size_t most)
    : dirs_(dirs),
      fds_(std::make_unique<std::atomic<int>[]>(static_cast<size_t>(dirs.size()))),
      room_(static_cast<int64_t>(most)) {
  for (int32_t i = 0; i < dirs.size(); ++i) fds_[static_cast<size_t>(i)].store(kNotOpened);
  if (dirs.empty()) return;
  root_ = FileDescriptor(open(std::string(dirs[0]).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

HeldDirectories::~HeldDirectories() {
  for (int32_t i = 0; i < dirs_.size(); ++i) {
    const int fd = fds_[static_cast<size_t>(i)].load();
    if (fd >= 0 && fd != root_.get()) close(fd);
  }
}

size_t HeldDirectories::Spare() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return kKeptDescriptors;
  const auto soft = static_cast<size_t>(limit.rlim_cur);
  return soft > 2 * kKeptDescriptors ? soft - kKeptDescriptors : soft / 2;
}

int HeldDirectories::DescriptorOf(int32_t dir) {
  std::atomic<int>& held = fds_[static_cast<size_t>(dir)];
  int fd = held.load(std::memory_order_acquire);
  if (fd != kNotOpened) return fd;
  int opened = kNotHeld;
  if (dir == 0) {
    opened = root_.valid() ? root_.get() : kNotHeld;
  } else if (room_.fetch_sub(1) > 0) {
    const std::string relative(dirs_[dir].substr(dirs_[0].size()));
    opened = OpenBeneath(root_.get(), relative.c_str(), O_PATH | O_DIRECTORY);
    if (opened < 0) opened = kNotHeld;
  }
  // Another reader may have opened it meanwhile: the first one stays.
  if (held.compare_exchange_strong(fd, opened, std::memory_order_acq_rel)) return opened;
  if (opened >= 0 && opened != root_.get()) close(opened);
  return fd;
}

FileDescriptor HeldDirectories::OpenListed(const std::string& path, int32_t dir) {
  if (!root_.valid() || dir < 0 || dir >= dirs_.size()) return {};
  const std::string_view dirPath = dirs_[dir];
  if (!path.starts_with(dirPath) || path.size() == dirPath.size() ||
      path.find('/', dirPath.size()) != std::string::npos)
    return {};
  const int dirFd = DescriptorOf(dir);
  const char* name = path.c_str() + dirPath.size();
  // A name alone walks nothing but the last step, where no link is followed.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;
  if (dirFd >= 0) return FileDescriptor(openat(dirFd, name, flags));
  return FileDescriptor(OpenBeneath(root_.get(), path.c_str() + dirs_[0].size(), flags));
}

}  // namespace vestrel
