#include "engine/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vestrel {

namespace {

/// Size in bytes of the regular file at `path`; 0 when no file is there.
uint64_t FileSizeOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<uint64_t>(info.st_size);
}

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

}  // namespace

FileRead ReadRegularFile(const std::string& path, uint64_t limit, ByteBuffer& buffer) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // A file that cannot be opened still has a size to report.
  if (fd < 0) return {FileSizeOf(path), -1};
  FileRead result{0, -1};
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    result.size = static_cast<uint64_t>(info.st_size);
    if (result.size > 0 && result.size <= limit) {
      buffer.resize(result.size + 1);
      result.read = ReadUpTo(fd, buffer.data(), result.size);
      buffer[static_cast<size_t>(result.read)] = '\0';
    }
  }
  close(fd);
  return result;
}

}  // namespace vestrel
