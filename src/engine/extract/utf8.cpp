/*
 * Decodes and validates UTF-8 strictly. The validator skips ASCII quickly and leaves every other
 * byte to the single-sequence decoder, whose zero return means invalid.
 */
#include "engine/extract/utf8.h"

#include <cstdint>
#include <cstring>

namespace vestrel {

// `at` must lie inside `bytes`. `codePoint` may already hold a partial value when 0 is returned.
size_t Utf8SequenceAt(std::string_view bytes, size_t at, char32_t& codePoint) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = byte(at);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  // 0xC0 and 0xC1 begin only overlong forms; 0xF5 and above, code points
  // beyond U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return 0;
  const size_t length = Utf8LengthByLead(lead);
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (at + length > bytes.size()) return 0;
  // Keeps the lead's payload bits: for E2 82 AC the mask is 0x0F, and the loop builds 0x2, 0x82,
  // 0x20AC.
  codePoint = lead & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i) {
    const uint8_t next = byte(at + i);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  // Catches overlong forms the lead cannot reveal: E0 80 AF decodes to 0x2F, below 0x800.
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    // Almost every value is ASCII: eight bytes at a time.
    if (bytes.size() - i >= 8) {
      uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i, sizeof word);
      // No high bit set means eight ASCII bytes, whatever the byte order.
      if ((word & 0x8080808080808080u) == 0) {
        i += 8;
        continue;
      }
    }
    if (static_cast<uint8_t>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c = 0;
    const size_t length = Utf8SequenceAt(bytes, i, c);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace vestrel
