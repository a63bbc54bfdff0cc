// Remembers, while the scanner moves forward through a page, where each text
// that the line locators search for occurs next and where the current line
// ends, so that every search over the rest of a line costs amortised constant
// time instead of a pass over the line.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vestrel {

/// The texts searched for ahead of the scanner. Each is upper case ASCII and
/// matches page bytes in any letter case, as the uppercased page would.
enum class SearchText : uint8_t {
  kAction,      ///< ACTION=
  kSrc,         ///< SRC=
  kTypeImage,   ///< TYPE="IMAGE"
  kBackground,  ///< BACKGROUND=
  kUrl,         ///< URL=
  kWindowOpen,  ///< WINDOW.OPEN(
  kHref,        ///< HREF=
  kXmpClose,    ///< </XMP
  kLineEnd,     ///< the LF byte
};
inline constexpr size_t kSearchTextCount = 9;

struct ScanCache {
  /// No occurrence starts in [from, at); one starts at `at`, or `at` is the
  /// page size when none does. `at` is negative until the first search.
  struct Next {
    int32_t from = 0;
    int32_t at = -1;
  };
  std::array<Next, kSearchTextCount> next;
};

/// The bytes of a searched text.
std::string_view TextOf(SearchText which);

/// Offset of the first occurrence of `which` in `page` that starts at or after
/// `offset`, or page.size() when there is none. Searches only when `offset`
/// has moved past the remembered occurrence (or back before the last search),
/// so a scan that moves forward pays for each page byte about once per text.
int32_t NextOccurrence(ScanCache& cache, std::string_view page, SearchText which, int32_t offset);

}  // namespace vestrel
