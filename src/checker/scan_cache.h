// Remembers, while the scanner moves forward through a page, where each text
// that the line locators search for occurs next and where the current line
// ends, so that every search over the rest of a line costs amortised constant
// time instead of a pass over the line.
#pragma once

#include <array>
#include <cstdint>

namespace vestrel {

struct ScanCache {
  // Filled in by the locators' implementation.
};

}  // namespace vestrel
