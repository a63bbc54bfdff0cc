// Where a link value stands in its page or style sheet, as findings report it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vestrel {

/// Where a link value starts in its page: its first byte (after an opening
/// quote), on the line the reading counts it on. The line counts from 0, as
/// the engine counts lines everywhere; the column counts bytes from 1, as
/// compilers and SARIF do: 1 + the bytes from the start of that line (the byte
/// after the line end the reading counted last) to the value. Bytes, not
/// characters: a multi-byte character before the value counts each byte.
struct TextPosition {
  int32_t line = 0;
  int32_t column = 1;

  /// The position of the byte at `offset` on the line that starts at
  /// `lineStart` (offsets in the same text; lineStart <= offset).
  static TextPosition OnLine(int32_t line, int64_t lineStart, int64_t offset) {
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    return {line, static_cast<int32_t>(std::min(offset - lineStart + 1, kLargest))};
  }
};

}  // namespace vestrel
