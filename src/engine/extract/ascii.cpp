/*
 * Changes letter case on copies and searches bytes a word at a time.
 */
#include "engine/extract/ascii.h"

#include <cstdint>
#include <cstring>

namespace vestrel {

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

size_t FirstByteBelow(std::string_view text, unsigned char bound) {
  // The multiplication repeats the bound in all eight bytes: 0x20 becomes 0x2020202020202020.
  const uint64_t bounds = 0x0101010101010101ULL * bound;
  size_t at = 0;
  for (; text.size() - at >= sizeof(uint64_t); at += sizeof(uint64_t)) {
    uint64_t word;
    // memcpy reads the word at any alignment.
    std::memcpy(&word, text.data() + at, sizeof word);
    // Nonzero exactly when a byte of the word is below the bound.
    if (((word - bounds) & ~word & 0x8080808080808080ULL) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) >= bound) ++at;
  // The byte loop has found the exact place within the word that broke the search, or in a tail
  // shorter than eight bytes.
  return at;
}

}  // namespace vestrel
