// Byte-string helpers used throughout the engine. Texts are raw byte strings:
// page bytes, file names and link values are never decoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vestrel {

/// Uppercases the ASCII letters a to z, byte by byte; every other byte is kept.
std::string AnsiUpperCase(std::string_view text);

/// 1-based position of the first occurrence of `needle` in `haystack`, comparing
/// bytes exactly; 0 when there is none (an empty needle is found at position 1).
int Pos(std::string_view needle, std::string_view haystack);

/// Decimal digits of a number, no leading zeros or spaces.
std::string IntToStr(int64_t value);

}  // namespace vestrel
