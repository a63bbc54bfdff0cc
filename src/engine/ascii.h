// ASCII letter case over byte strings. Page bytes, file names and link values
// are never decoded: only the bytes a to z change, so Shift-JIS and UTF-8
// texts keep every other byte as it is.
#pragma once

#include <string>
#include <string_view>

namespace vestrel {

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// `text` with the ASCII letters a to z uppercased, byte by byte.
std::string AsciiUpper(std::string_view text);

/// True when `text` uppercased is `upper` (which is in upper case already).
constexpr bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (AsciiUpper(text[i]) != upper[i]) return false;
  }
  return true;
}

}  // namespace vestrel
