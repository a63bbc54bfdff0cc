#include "engine/paths.h"

#include "engine/extract/ascii.h"

namespace vestrel {

std::string DirectoryPartOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string_view DirectoryOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return path;
  // The root keeps its "/": without it the result would name no directory.
  return path.substr(0, slash == 0 ? 1 : slash);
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
        i += 2;
        continue;
      }
    }
    decoded += path[i];
  }
  return decoded;
}

}  // namespace vestrel
