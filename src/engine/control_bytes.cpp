/*
 * Makes control bytes readable as hex, copying a text only when it holds one.
 */
#include "engine/control_bytes.h"

#include <algorithm>

#include "engine/extract/ascii.h"

namespace vestrel {
namespace {

constexpr bool IsShownAsHex(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

}  // namespace

void AppendHexByte(std::string& out, uint8_t byte) {
  out += "\\x";
  // HexDigit masks to four bits, so 0x1B gives '1', then 'B'.
  out += HexDigit(byte >> 4);
  out += HexDigit(byte);
}

std::string_view ShowControls(std::string_view text, std::string& room) {
  // Nearly every line holds none: a word-wide search for the rare candidates.
  const size_t candidate = std::min(FirstByteBelow(text, 0x20), text.find('\x7F'));
  // The candidate may be a tab, which stays: in "a", tab, "b", ESC it is 1, and the search goes on
  // to 3. With no candidate, min gives the size.
  const auto first = std::find_if(text.begin() + candidate, text.end(), IsShownAsHex);
  if (first == text.end()) return text;
  room.assign(text.begin(), first);
  for (auto it = first; it != text.end(); ++it) {
    if (IsShownAsHex(*it)) {
      AppendHexByte(room, static_cast<uint8_t>(*it));
    } else {
      room += *it;
    }
  }
  return room;
}

}  // namespace vestrel
