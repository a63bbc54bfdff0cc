// ASCII letter case and hex digits over byte strings. Page bytes, file names and link values
// are never decoded: only the bytes a to z change, so Shift-JIS and UTF-8
// texts keep every other byte as it is.
#pragma once

#include <string>
#include <string_view>

namespace vestrel {

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The value of the hex digit `c` in either letter case; -1 when `c` is none.
constexpr int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/// The hex digit, in upper case, of the low four bits of `value`.
constexpr char HexDigit(unsigned value) {
  return "0123456789ABCDEF"[value & 0x0F];
}

/// `text` with the ASCII letters a to z uppercased, byte by byte.
std::string AsciiUpper(std::string_view text);
/// `text` with the ASCII letters A to Z lowercased, byte by byte.
std::string AsciiLower(std::string_view text);

/// Where the first byte below `bound` (0x80 at most) stands in `text`, or
/// text.size(). Eight bytes at a time: link values and report lines are
/// searched for the control bytes that hardly any of them holds.
size_t FirstByteBelow(std::string_view text, unsigned char bound);

/// True when `text` uppercased is `upper` (which is in upper case already).
constexpr bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (AsciiUpper(text[i]) != upper[i]) return false;
  }
  return true;
}

}  // namespace vestrel
