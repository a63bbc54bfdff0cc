// A likely fix for a broken link or a missing fragment: the file (or anchor)
// the link probably meant, why, and the link rewritten to name it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vestrel {

/// Why a suggestion names its target, in the order they are tried.
enum class SuggestionReason {
  kLetterCase,      ///< the same path in another letter case
  kEncoding,        ///< the same name in the other encoding (page's or UTF-8)
  kCompressed,      ///< the file shipped compressed (.gz, .br)
  kPageExtension,   ///< .htm for .html, or the reverse
  kDirectoryIndex,  ///< a page X.html that is now X/index.html, or the reverse
  kRelative,        ///< a root-relative link that resolves when read relative
  kRootRelative,    ///< a relative link that resolves from the site root
  kMoved,           ///< the same file name in exactly one other directory
  kSpelling,        ///< the one name a small edit away in the same directory
  kAnchorCase,      ///< the anchor in another letter case
  kAnchorDash,      ///< the anchor with "-" and "_" swapped
};

/// The reason's stable name, as the machine formats give it.
constexpr std::string_view SuggestionReasonId(SuggestionReason reason) {
  constexpr std::string_view kIds[] = {
      "letter-case",   "encoding", "compressed", "page-extension", "directory-index", "relative",
      "root-relative", "moved",    "spelling",   "anchor-case",    "anchor-dash"};
  return kIds[static_cast<size_t>(reason)];
}

struct Suggestion {
  SuggestionReason reason = SuggestionReason::kLetterCase;
  /// The full path of the file meant; for an anchor, the anchor's name.
  std::string target{};
  /// The link as the page would write it to name `target`: relative when it
  /// was, percent-encoded where needed, the bytes it kept in the page's
  /// encoding.
  std::string value{};
  /// Whether rewriting the link to `value` fixes it: a compressed copy is no
  /// page a browser shows, so its link is better left for a person.
  bool rewrites = true;
};

}  // namespace vestrel
