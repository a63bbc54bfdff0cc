/*
 * Gives the caller a stream on a hidden temporary file and moves that file to the requested name
 * only on Commit. Open creates it, the caller writes through stream(), and Commit or the
 * destructor ends its life. A non-null stream_ means the file is still pending; Commit and Discard
 * both clear it, so the destructor does nothing after either.
 */
#include "report/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vestrel::report {

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, std::string& why) {
  if (path.empty() || path.back() == '/') {
    why = "'" + path + "' is not a file name";
    return nullptr;
  }
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // "out/r.json" gives "out/.r.json.XXXXXX". Staying in the same directory matters because rename
  // cannot cross file systems.
  std::string temp = dir + "." + name + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    why =
        "cannot write to " + (dir.empty() ? std::string("./") : dir) + ": " + std::strerror(errno);
    return nullptr;
  }
  // mkstemp makes the file private; a report is as readable as any new file.
  const mode_t mask = umask(0);
  // The umask can be read only by setting it, so it is put back at once. A mask of 022 yields mode
  // 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::FILE* stream = fdopen(fd, "w");
  if (stream == nullptr) {
    why = "cannot write to " + temp + ": " + std::strerror(errno);
    close(fd);
    unlink(temp.c_str());
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new OutputFile(path, std::move(temp), stream));
}

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Discard() {
  if (stream_ == nullptr) return;
  std::fclose(stream_);
  stream_ = nullptr;
  unlink(tempPath_.c_str());
}

bool OutputFile::Commit(std::string& why) {
  if (stream_ == nullptr) {
    why = "the report file is already closed";
    return false;
  }
  // Syncing before the rename keeps the final name from pointing to data not yet on disk.
  const bool written =
      std::fflush(stream_) == 0 && !std::ferror(stream_) && fsync(fileno(stream_)) == 0;
  const int error = errno;
  if (!written) {
    why = "could not write " + path_ + ": " + std::strerror(error);
    Discard();
    return false;
  }
  const bool closed = std::fclose(stream_) == 0;
  // fclose ends the stream even when it fails, so the pointer is cleared before the result is
  // looked at; Discard would otherwise close it twice.
  stream_ = nullptr;
  if (!closed || std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    why = "could not write " + path_ + ": " + std::strerror(errno);
    unlink(tempPath_.c_str());
    return false;
  }
  return true;
}

}  // namespace vestrel::report
