#include "engine/file_replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/paths.h"

namespace vestrel {
namespace {

/// As many links as the kernel itself follows in one path.
constexpr int kMostLinks = 40;

std::string Failure(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

enum class Kind {
  kNew,      ///< nothing there yet: created through a temporary file
  kRegular,  ///< a regular file: replaced through a temporary file
  kInPlace,  ///< a device or FIFO: opened and written as it is
  kSocket,   ///< a socket: connected to and written as it is
};

struct Destination {
  Kind kind = Kind::kNew;
  /// For a file written through a temporary one, the final target of any
  /// link; else the path as given, for the kernel to follow (/dev/stdout).
  std::string path;
  struct stat status {};  ///< of the regular file replaced
};

/// Replaces `path` by what it names while its last step is a symbolic link
/// (the kernel resolves the directories before it). A dangling link ends at
/// the file it names, which is then created.
bool FollowLinks(std::string& path, std::string& why) {
  for (int hops = 0;; ++hops) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length < 0) {
      if (errno == EINVAL || errno == ENOENT) return true;  // no link, or nothing at all
      why = Failure(path, errno);
      return false;
    }
    if (hops == kMostLinks || static_cast<size_t>(length) == sizeof target) {
      why = Failure(path, hops == kMostLinks ? ELOOP : ENAMETOOLONG);
      return false;
    }
    const std::string link(target, static_cast<size_t>(length));
    path = link.front() == '/' ? link : std::string(DirectoryPartOf(path)).append(link);
  }
}

/// What a write to `path` would go to; false with `why` set when it cannot
/// be written. An existing regular file is opened for writing to find out,
/// so that whatever would refuse the write (its permissions, an immutable
/// flag, a read-only mount) refuses it here.
bool Locate(const std::string& path, Destination& where, std::string& why) {
  if (path.empty() || path.back() == '/') {
    why = "'" + path + "' is not a file name";
    return false;
  }
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      why = Failure(path, EISDIR);
      return false;
    }
    if (!S_ISREG(status.st_mode)) {
      where.kind = S_ISSOCK(status.st_mode) ? Kind::kSocket : Kind::kInPlace;
      where.path = path;
      if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return true;
      why = Failure(path, errno);
      return false;
    }
  } else if (errno != ENOENT) {
    why = Failure(path, errno);
    return false;
  }
  where.path = path;
  if (!FollowLinks(where.path, why)) return false;
  const int fd =
      open(where.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    const bool regular = fstat(fd, &where.status) == 0 && S_ISREG(where.status.st_mode);
    close(fd);
    if (regular) {
      where.kind = Kind::kRegular;
      return true;
    }
    why = where.path + ": changed while it was opened";
    return false;
  }
  if (errno != ENOENT) {
    why = Failure(where.path, errno);
    return false;
  }
  where.kind = Kind::kNew;
  const std::string dir(DirectoryPartOf(where.path));
  if (faccessat(AT_FDCWD, dir.empty() ? "." : dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
    return true;
  why = Failure(where.path, errno);
  return false;
}

/// A stream connected to the socket at `path`.
int ConnectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  const int error = errno;
  close(fd);
  errno = error;
  return -1;
}

/// Opens the device, FIFO or socket at `where` as it is: no file is created
/// or truncated. A FIFO waits for its reader, as a shell's redirection does.
int OpenInPlace(const Destination& where, std::string& why) {
  const int fd = where.kind == Kind::kSocket
                     ? ConnectTo(where.path)
                     : open(where.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = Failure(where.path, errno);
    return -1;
  }
  // Written in place, a regular file would keep the end of its old content.
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISREG(status.st_mode)) {
    why = where.path + ": changed while it was opened";
    close(fd);
    return -1;
  }
  return fd;
}

/// A temporary file beside `where`, with the permissions the file will have.
int OpenTemporary(const Destination& where, mode_t newFileMode, std::string& temporary,
                  std::string& why) {
  const std::string dir(DirectoryPartOf(where.path));
  temporary = dir + "." + where.path.substr(dir.size()) + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    why = Failure(where.path, errno);
    temporary.clear();
    return -1;
  }
  mode_t mode = 0;
  if (where.kind == Kind::kRegular) {
    // The owner first: a change of owner clears the set-user-ID bits.
    if (where.status.st_uid != geteuid() || where.status.st_gid != getegid()) {
      [[maybe_unused]] const int ignored = fchown(fd, where.status.st_uid, where.status.st_gid);
    }
    mode = where.status.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = newFileMode & ~mask;
  }
  if (fchmod(fd, mode) != 0) {
    why = Failure(where.path, errno);
    close(fd);
    unlink(temporary.c_str());
    temporary.clear();
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<FileReplacement> FileReplacement::Open(const std::string& path, mode_t newFileMode,
                                                       std::string& why) {
  Destination where;
  if (!Locate(path, where, why)) return nullptr;
  std::string temporary;
  const bool inPlace = where.kind == Kind::kInPlace || where.kind == Kind::kSocket;
  const int fd =
      inPlace ? OpenInPlace(where, why) : OpenTemporary(where, newFileMode, temporary, why);
  if (fd < 0) return nullptr;
  std::FILE* stream = fdopen(fd, "w");
  if (stream == nullptr) {
    why = Failure(where.path, errno);
    close(fd);
    if (!temporary.empty()) unlink(temporary.c_str());
    return nullptr;
  }
  return std::unique_ptr<FileReplacement>(
      new FileReplacement(std::move(where.path), std::move(temporary), stream));
}

std::string FileReplacement::CheckWritable(const std::string& path) {
  Destination where;
  std::string why;
  Locate(path, where, why);
  return why;
}

FileReplacement::~FileReplacement() {
  Discard();
}

void FileReplacement::Discard() {
  if (stream_ == nullptr) return;
  std::fclose(stream_);
  stream_ = nullptr;
  if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
}

bool FileReplacement::Commit(std::string& why) {
  if (stream_ == nullptr) {
    why = destination_ + ": already closed";
    return false;
  }
  // A device such as /dev/null cannot be synced; only a file renamed into
  // place must be on the disk before its name is.
  bool written = std::fflush(stream_) == 0 && !std::ferror(stream_) &&
                 (temporaryPath_.empty() || fsync(fileno(stream_)) == 0);
  int error = errno;
  if (std::fclose(stream_) != 0 && written) {
    written = false;
    error = errno;
  }
  stream_ = nullptr;
  if (written && !temporaryPath_.empty() &&
      std::rename(temporaryPath_.c_str(), destination_.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    why = Failure(destination_, error);
    if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
  }
  return written;
}

}  // namespace vestrel
