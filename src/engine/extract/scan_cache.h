// The searches ahead of the scanner: where each text that the locators look
// for occurs next (in any letter case) and where the current line ends. What
// a search has covered is remembered while the scanner moves forward, so
// every search over the rest of a line costs amortised constant time instead
// of a pass over the line.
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
inline constexpr size_t kSearchTextCount = static_cast<size_t>(SearchText::kLineEnd) + 1;

struct ScanCache {
  /// What the searches of one text have found: no occurrence starts in
  /// [from, at), and when `found` one starts at `at`. Empty while from == at.
  struct Next {
    int32_t from = 0;
    int32_t at = 0;
    bool found = false;
  };
  std::array<Next, kSearchTextCount> next;
};

/// The bytes of a searched text.
std::string_view TextOf(SearchText which);

/// Searches on for `which` from where the searches recorded in `next` stopped,
/// up to `limit`, and records what it found.
void SearchOn(ScanCache::Next& next, std::string_view page, SearchText which, int32_t limit);

/// Offset of the first occurrence of `which` in `page` that starts in
/// [offset, limit), or `limit` when there is none. `limit` is a byte that no
/// occurrence of the text spans: the LF that ends the line (the texts hold no
/// LF), the ">" that ends an AREA tag ("HREF=" holds none), or the page size.
/// What earlier searches covered is not searched again, so a scan that moves
/// forward reads each page byte about once per text, and only on the lines
/// where the text is asked for. Inline: the scanner asks at every W.
inline int32_t NextOccurrence(ScanCache& cache, std::string_view page, SearchText which,
                              int32_t offset, int32_t limit) {
  ScanCache::Next& next = cache.next[static_cast<size_t>(which)];
  if (offset < next.from || offset > next.at) next = {offset, offset, false};
  if (!next.found && next.at < limit) SearchOn(next, page, which, limit);
  return next.found && next.at < limit ? next.at : limit;
}

}  // namespace vestrel
