// A report file that appears only complete: written to a temporary file in
// the destination's directory and renamed into place at the end, so that an
// interrupted run never leaves half a report under the name asked for.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace vestrel::report {

class OutputFile {
 public:
  /// Creates the temporary file for `path` (relative to the working
  /// directory); null, with `why` set, when it cannot be created.
  static std::unique_ptr<OutputFile> Open(const std::string& path, std::string& why);

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  ///< removes the temporary file unless committed

  std::FILE* stream() { return stream_; }
  /// The hidden temporary file's path, empty when the report is written in place.
  const std::string& temporaryPath() const { return tempPath_; }

  /// Flushes, syncs and renames the temporary file to its destination; false
  /// with `why` set when that fails (the temporary file is then removed).
  bool Commit(std::string& why);

 private:
  OutputFile(std::string path, std::string tempPath, std::FILE* stream)
      : path_(std::move(path)), tempPath_(std::move(tempPath)), stream_(stream) {}
  void Discard();

  std::string path_;
  std::string tempPath_;
  std::FILE* stream_ = nullptr;
};

}  // namespace vestrel::report
