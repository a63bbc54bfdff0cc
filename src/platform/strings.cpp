/*
 * Locale-free helpers over raw bytes, built on the standard string types.
 */
#include "platform/strings.h"

namespace vestrel {

std::string AnsiUpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

int Pos(std::string_view needle, std::string_view haystack) {
  size_t at = haystack.find(needle);
  // A match at offset 0 returns 1, which keeps 0 for no match.
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string IntToStr(int64_t value) {
  return std::to_string(value);
}

}  // namespace vestrel
