/*
 * Wraps stat and C stdio: a caller takes a size first, then reads that many bytes into its own
 * buffer.
 */
#include "platform/file_io.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace vestrel {

uint64_t FileSizeOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<uint64_t>(info.st_size);
}

int64_t ReadFileBytes(const std::string& path, uint64_t size, std::vector<char>& buffer) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return -1;
  buffer.resize(size + 1);
  // A file that shrank in between gives a short count, not -1.
  size_t read = std::fread(buffer.data(), 1, size, file.get());
  return static_cast<int64_t>(read);
}

}  // namespace vestrel
