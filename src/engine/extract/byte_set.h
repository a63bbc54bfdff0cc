// A set of byte values, for the scanners that stop at a few kinds of byte:
// one table lookup a byte.
#pragma once

#include <array>
#include <string_view>

namespace vestrel {

class ByteSet {
 public:
  constexpr explicit ByteSet(std::string_view bytes) {
    for (const char b : bytes) in_[static_cast<unsigned char>(b)] = true;
  }
  constexpr bool Has(char b) const { return in_[static_cast<unsigned char>(b)]; }

 private:
  std::array<bool, 256> in_{};
};

}  // namespace vestrel
