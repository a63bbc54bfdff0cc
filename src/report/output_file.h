// The report file: it appears only complete, written as a FileReplacement
// (a temporary file renamed into place at the end, or a device, FIFO or
// socket written as it is), so that an interrupted run never leaves half a
// report under the name asked for, nor destroys what the name held.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/file_replacement.h"

namespace vestrel::report {

class OutputFile {
 public:
  /// Opens the report's destination `path` (relative to the working
  /// directory); null, with `why` set, when it cannot be written.
  static std::unique_ptr<OutputFile> Open(const std::string& path, std::string& why);

  std::FILE* stream() { return file_->stream(); }
  /// The hidden temporary file's path; empty when the report is written in
  /// place (a device, FIFO or socket).
  const std::string& temporaryPath() const { return file_->temporaryPath(); }

  /// Flushes the report and puts it in place; false with `why` set when that
  /// fails (the destination is then left as it was).
  bool Commit(std::string& why) { return file_->Commit(why); }

 private:
  explicit OutputFile(std::unique_ptr<FileReplacement> file) : file_(std::move(file)) {}

  std::unique_ptr<FileReplacement> file_;  ///< removes the temporary file unless committed
};

}  // namespace vestrel::report
