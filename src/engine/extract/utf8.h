// UTF-8 over byte strings. Page bytes, file names and link values may be any
// bytes (Shift-JIS sites among them), so they are only tested for UTF-8,
// never assumed to be it.
#pragma once

#include <cstddef>
#include <string_view>

namespace vestrel {

/// How many bytes the UTF-8 sequence that `lead` begins takes, by its high
/// bits alone: 1 below 0xC0 (ASCII, or a stray continuation byte), 2 below
/// 0xE0, 3 below 0xF0, else 4. The bytes after it are not looked at.
constexpr size_t Utf8LengthByLead(unsigned char lead) {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

/// The length of the valid UTF-8 sequence at `at` and its code point, or 0
/// when the bytes there are not one (overlong forms, surrogates, code points
/// above U+10FFFF and sequences cut short included).
size_t Utf8SequenceAt(std::string_view bytes, size_t at, char32_t& codePoint);

/// Whether `bytes` are valid UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

}  // namespace vestrel
