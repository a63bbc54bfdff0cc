// Fragment checks of the full reading: a link "page.html#name" is good when
// the target page defines the anchor "name" (an id, or the name of an A).
// The anchors of a page are known only once it is scanned, and a page may be
// linked before its turn in the queue, so the links wait until the crawl ends.
//
// A large generated site holds millions of anchors and of links with a
// fragment, so both are kept flat: pages by number, the texts of links and
// anchors in one buffer each. A page's anchors stand in that buffer sorted,
// each once, one after another, so an anchor costs its text and where it ends.
// A link whose fragment is found at once (its target scanned already, as for
// every link within its own page) is not kept: most links of a documentation
// site are, and keeping them all cost more than scanning its pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/extract/bulk_allocator.h"
#include "engine/extract/link_value.h"
#include "engine/findings.h"

namespace vestrel {

class FragmentCheck {
 public:
  /// A link of `page` at `where`, written `asWritten`, whose fragment
  /// `fragment` must name an anchor of the page at `target`.
  void Expect(std::string_view page, TextPosition where, std::string_view asWritten,
              std::string_view target, std::string_view fragment);

  /// The anchors the scanned page at `page` defines.
  void PageScanned(std::string_view page, const PageLinks& links);

  /// The scanned page at `page` redirects at once to the page at `target`.
  /// Documentation generators leave such pages where a page used to be, and
  /// their script passes the fragment on; so a fragment that the redirect
  /// page lacks is looked for where it leads.
  void Redirects(std::string_view page, std::string_view target);

  /// The links whose fragment names no anchor of their scanned target, nor of
  /// the pages its immediate redirects lead to, in the order they were
  /// expected. A target that was never scanned is not judged. With
  /// `suggest`, each names the anchor it likely meant, when there is one.
  std::vector<LinkFinding> Missing(bool suggest = false) const;

  /// The links whose fragment is a script router's route ("#/a", "#!/a")
  /// into a page that has a script, which are not judged; into a page
  /// without one, such a fragment can only be an anchor, and is judged as
  /// one. A text fragment's directive (":~:text=...") is not judged either:
  /// only the anchor before it is.
  int32_t routerFragments() const;

 private:
  /// A link kept until the crawl ends. Its fragment is the end of the text
  /// as written, or stands right after it when it is not.
  struct Expected {
    int32_t page;
    int32_t target;
    TextPosition where;
    size_t textAt;  ///< in texts_
    uint32_t writtenSize;
    uint32_t fragmentFrom;  ///< from textAt
    uint32_t fragmentSize;
    bool route = false;  ///< shaped as a route: a route if its target has a script
  };
  /// A page links may point into: the anchors it defines, once scanned.
  struct TargetPage {
    const std::string* path;  ///< the key in numbers_
    bool scanned = false;
    bool scripted = false;  ///< it has a script element
    int32_t redirect = -1;  ///< the page it redirects to at once, or -1
    size_t textAt = 0;      ///< where its anchors' texts start in anchorTexts_
    size_t firstEnd = 0;    ///< its first anchor's end in anchorEnds_
    size_t anchors = 0;
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  /// The number of the page at `path`, given it on first sight.
  int32_t PageNumber(std::string_view path);
  // Grown by doubling to tens of megabytes on a large site: in huge pages.
  using Text = std::basic_string<char, std::char_traits<char>, BulkAllocator<char>>;
  template <typename T>
  using Array = std::vector<T, BulkAllocator<T>>;

  /// Appends `text` to `buffer`; where it starts.
  static size_t Keep(Text& buffer, std::string_view text);
  /// The anchor `i` of `page`, in its sorted order.
  std::string_view AnchorOf(const TargetPage& page, size_t i) const;
  /// Whether `page` defines `name`.
  bool Defines(const TargetPage& page, std::string_view name) const;
  enum class Verdict : uint8_t { kFound, kMissing, kNotJudged };
  /// Whether the page at `target`, or a page it redirects to, defines
  /// `fragment`, as far as the pages scanned so far tell; when missing,
  /// `last` is the page the redirects end at.
  Verdict Judge(int32_t target, std::string_view fragment, const TargetPage** last = nullptr) const;
  /// The anchors of each page, by their folded form (see Folded), as far as
  /// the suggestions have asked.
  using FoldedAnchors =
      std::unordered_map<const TargetPage*,
                         std::unordered_map<std::string, std::vector<std::string_view>>>;
  /// The anchor of `page` that `fragment` likely meant, for `asWritten`.
  std::optional<Suggestion> AnchorMeant(const TargetPage& page, std::string_view asWritten,
                                        std::string_view fragment, FoldedAnchors& folded) const;

  Array<Expected> expected_;
  Text texts_;  ///< the links as written and their fragments
  std::vector<TargetPage> pages_;
  std::unordered_map<std::string, int32_t, TextHash, std::equal_to<>> numbers_;
  int32_t scanning_ = -1;      ///< the page scanned last, -1 before the first
  int32_t lastNumbered_ = -1;  ///< the page PageNumber looked up last
  Text anchorTexts_;
  /// Where each anchor's text ends, from its page's textAt.
  Array<uint32_t> anchorEnds_;
  std::vector<uint32_t> order_;  ///< room to sort a page's anchors in
  int32_t routerFragments_ = 0;
};

}  // namespace vestrel
