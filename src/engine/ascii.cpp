/*
 * Uppercases a copy of the text, byte by byte, through the constexpr char overload.
 */
#include "engine/ascii.h"

namespace vestrel {

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

}  // namespace vestrel
