#include "engine/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

FileDescriptor OpenRegularFile(const std::string& path, uint64_t limit, FileRead& file,
                               FileDescriptor opened) {
  file = {};
  struct stat info {};
  FileDescriptor fd = std::move(opened);
  if (!fd.valid()) {
    if (stat(path.c_str(), &info) != 0) {
      TakeError(path, file);
      return {};
    }
    if (!TakeStatus(info, limit, file)) return {};
    // O_NONBLOCK: a FIFO put in the file's place since its status was taken
    // must not wait for a writer; the status of what was opened decides.
    fd = FileDescriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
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
