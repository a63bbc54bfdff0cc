#include "engine/file_io.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vestrel {

namespace {

/// Reads up to `size` bytes from `fd`, retrying short reads; stops at the end
/// of the file or an error and returns the bytes read.
int64_t ReadUpTo(int fd, char* data, uint64_t size) {
  uint64_t done = 0;
  while (done < size) {
    ssize_t got = read(fd, data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<uint64_t>(got);
  }
  return static_cast<int64_t>(done);
}

/// Sets `file` from the status `info` of a file; false when it is not to be
/// opened or read.
bool TakeStatus(const struct stat& info, uint64_t limit, FileRead& file) {
  if (!S_ISREG(info.st_mode)) {
    file.status = FileRead::Status::kNotRegular;
    file.size = 0;
    return false;
  }
  file.size = static_cast<uint64_t>(info.st_size);
  file.status = file.size > limit ? FileRead::Status::kTooLarge : FileRead::Status::kRead;
  return file.status == FileRead::Status::kRead;
}

void TakeError(const std::string& path, FileRead& file) {
  file.error = errno;
  struct stat link {};
  // A name that is there but leads nowhere (a dangling link) is no missing file.
  const bool missing = file.error == ENOENT && lstat(path.c_str(), &link) != 0;
  file.status = missing ? FileRead::Status::kMissing : FileRead::Status::kFailed;
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void FileDescriptor::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

int DirectoryHandles::Open(std::string_view dir) {
  const auto held =
      std::find_if(held_.begin(), held_.end(), [dir](const Held& h) { return h.dir == dir; });
  if (held != held_.end()) {
    std::rotate(held, held + 1, held_.end());
    return held_.back().fd.get();
  }
  const auto asked = std::find(asked_.begin(), asked_.end(), dir);
  if (asked == asked_.end()) {
    if (asked_.size() < most_) {
      asked_.emplace_back(dir);
    } else {
      asked_[nextAsked_].assign(dir);
      nextAsked_ = (nextAsked_ + 1) % most_;
    }
    return -1;
  }
  asked->clear();  // an empty name matches no directory
  // O_PATH: the descriptor only names the directory, as a path would.
  FileDescriptor fd(open(std::string(dir).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return -1;
  if (held_.size() == most_) held_.erase(held_.begin());
  held_.push_back({std::string(dir), std::move(fd)});
  return held_.back().fd.get();
}

HeldRoot::HeldRoot(std::string dir)
    : dir_(std::move(dir)), fd_(open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

FileDescriptor HeldRoot::OpenBeneath(const std::string& path) const {
#ifdef SYS_openat2
  if (!fd_.valid() || !path.starts_with(dir_) || path.size() == dir_.size()) return {};
  open_how how{};
  how.flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return FileDescriptor(static_cast<int>(
      syscall(SYS_openat2, fd_.get(), path.c_str() + dir_.size(), &how, sizeof how)));
#else
  static_cast<void>(path);
  return {};
#endif
}

FileDescriptor OpenRegularFile(const std::string& path, uint64_t limit, FileRead& file,
                               DirectoryHandles* dirs, const HeldRoot* beneath) {
  file = {};
  struct stat info {};
  FileDescriptor fd = beneath != nullptr ? beneath->OpenBeneath(path) : FileDescriptor();
  if (!fd.valid()) {
    int at = AT_FDCWD;
    const char* name = path.c_str();
    const size_t slash = path.rfind('/');
    if (dirs != nullptr && slash != std::string::npos && slash + 1 < path.size()) {
      const int dir = dirs->Open(std::string_view(path).substr(0, slash + 1));
      if (dir >= 0) {
        at = dir;
        name += slash + 1;
      }
    }
    if (fstatat(at, name, &info, 0) != 0) {
      TakeError(path, file);
      return {};
    }
    if (!TakeStatus(info, limit, file)) return {};
    // O_NONBLOCK: a FIFO put in the file's place since its status was taken
    // must not wait for a writer; the status of what was opened decides.
    fd = FileDescriptor(openat(at, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
      TakeError(path, file);
      return {};
    }
  }
  if (fstat(fd.get(), &info) != 0) {
    TakeError(path, file);
    return {};
  }
  if (!TakeStatus(info, limit, file)) return {};
  return fd;
}

void ReadOpenedFile(FileDescriptor fd, FileRead& file, ByteBuffer& buffer) {
  if (file.size == 0) return;
  buffer.resize(file.size + 1);
  file.read = ReadUpTo(fd.get(), buffer.data(), file.size);
  buffer[static_cast<size_t>(file.read)] = '\0';
}

FileRead ReadRegularFile(const std::string& path, uint64_t limit, ByteBuffer& buffer) {
  FileRead file;
  FileDescriptor fd = OpenRegularFile(path, limit, file);
  if (fd.valid()) ReadOpenedFile(std::move(fd), file, buffer);
  return file;
}

}  // namespace vestrel
