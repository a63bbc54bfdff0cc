// A temporary directory for fixture trees, removed with everything in it when
// the test ends.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace vestrel::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vestrel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // Give back any permission a test took away so that everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// The directory's path, ending with "/".
  std::string dir() const { return path_.string() + "/"; }

  /// Writes `bytes` to the file at `relative` (parent directories made); returns its full path.
  std::string Write(std::string_view relative, std::string_view bytes) const {
    std::filesystem::path p = path_ / std::filesystem::path(std::string(relative));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }

  /// Makes the directory `relative` (and its parents); returns its path ending with "/".
  std::string MakeDir(std::string_view relative) const {
    std::filesystem::path p = path_ / std::filesystem::path(std::string(relative));
    std::filesystem::create_directories(p);
    return p.string() + "/";
  }

  /// Makes a FIFO at `relative`; returns its full path, or "" when it cannot.
  std::string MakeFifo(std::string_view relative) const {
    const std::string p = (path_ / std::filesystem::path(std::string(relative))).string();
    return mkfifo(p.c_str(), 0600) == 0 ? p : std::string();
  }

  /// Makes a character device node at `relative` with the numbers of one of
  /// the machine's (1, 3 is /dev/null; 1, 5 /dev/zero; 1, 7 /dev/full), so
  /// that a test never touches the machine's own. Returns its full path, or
  /// "" where this process may not make device nodes (not root, or a
  /// container that forbids it).
  std::string MakeDevice(std::string_view relative, unsigned major, unsigned minor) const {
    const std::string p = (path_ / std::filesystem::path(std::string(relative))).string();
    return mknod(p.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0 ? p : std::string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace vestrel::testing
