#include "engine/paths.h"

#include "engine/extract/ascii.h"

namespace vestrel {

namespace {

/// Removes the last step of `directory` (which ends with "/"); "/" stays.
void DropLastStep(std::string& directory) {
  if (directory.size() < 2) return;
  const size_t slash = directory.rfind('/', directory.size() - 2);
  if (slash != std::string::npos) directory.resize(slash + 1);
}

}  // namespace

std::string_view DirectoryPartOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

void AddTrailingSlash(std::string& path) {
  if (!path.ends_with('/')) path += '/';
}

void AppendResolved(std::string& directory, std::string_view path) {
  while (path.starts_with("../")) {
    DropLastStep(directory);
    path.remove_prefix(3);
  }
  // Most paths have no "." or ".." step and no empty one left, and are
  // appended whole.
  if (!path.starts_with('.') && !path.starts_with('/') &&
      path.find("/.") == std::string_view::npos && path.find("//") == std::string_view::npos) {
    directory.append(path);
    return;
  }
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    const std::string_view step = path.substr(start, end - start);
    // An empty step ("a//b") is no step, as file systems and web servers take it.
    if (step == "..") {
      DropLastStep(directory);
    } else if (step != "." && !step.empty()) {
      directory.append(step);
      if (slash != std::string_view::npos) directory += '/';
    }
    if (slash == std::string_view::npos) return;
    start = slash + 1;
  }
}

std::string PercentDecode(std::string_view path) {
  std::string decoded;
  decoded.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size()) {
      int high = HexValue(path[i + 1]);
      int low = HexValue(path[i + 2]);
      int byte = high * 16 + low;
      if (high >= 0 && low >= 0 && byte != 0x2F && byte != 0x5C && byte != 0) {
        decoded += static_cast<char>(byte);
        // Skipping both digits keeps decoded output from being decoded again: "%2541" gives "%41",
        // not "A".
        i += 2;
        continue;
      }
    }
    decoded += path[i];
  }
  return decoded;
}

}  // namespace vestrel
