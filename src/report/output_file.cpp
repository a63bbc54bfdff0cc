#include "report/output_file.h"

#include <utility>

namespace vestrel::report {

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, std::string& why) {
  // A new report is as readable as any new file.
  std::unique_ptr<FileReplacement> file = FileReplacement::Open(path, 0666, why);
  if (!file) return nullptr;
  return std::unique_ptr<OutputFile>(new OutputFile(std::move(file)));
}

}  // namespace vestrel::report
