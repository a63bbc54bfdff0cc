#include "engine/paths.h"

namespace vestrel {

std::string DirectoryPartOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string DirectoryOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string(path);
  // The root keeps its "/": without it the result would name no directory.
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string ExtensionOf(std::string_view path) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  if (dot == std::string_view::npos) return std::string();
  if (slash != std::string_view::npos && dot < slash) return std::string();
  return std::string(path.substr(dot));
}

}  // namespace vestrel
