// Fragment checks of the full reading: a link "page.html#name" is good when
// the target page defines the anchor "name" (an id, or the name of an A).
// The anchors of a page are known only once it is scanned, and a page may be
// linked before its turn in the queue, so the links wait until the crawl ends.
//
// A large generated site holds millions of anchors and of links with a
// fragment, so both are kept flat: pages by number, the texts of links and
// anchors in one buffer each, and a page's anchors as sorted spans of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

 private:
  /// Where a text stands in one of the buffers.
  struct Span {
    size_t at = 0;
    size_t size = 0;
  };
  struct Expected {
    int32_t page;
    int32_t target;
    TextPosition where;
    Span asWritten;  ///< in texts_
    Span fragment;   ///< in texts_
  };
  /// A page links may point into: the anchors it defines, once scanned.
  struct TargetPage {
    const std::string* path;  ///< the key in numbers_
    bool scanned = false;
    int32_t redirect = -1;        ///< the page it redirects to at once, or -1
    std::vector<Span> anchors{};  ///< in anchorTexts_, sorted by their text
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  /// The number of the page at `path`, given it on first sight.
  int32_t PageNumber(std::string_view path);
  Span Keep(std::string& buffer, std::string_view text) const;
  static std::string_view TextOf(const std::string& buffer, Span span) {
    return std::string_view(buffer).substr(span.at, span.size);
  }
  /// Whether `page` defines `name`.
  bool Defines(const TargetPage& page, std::string_view name) const;
  /// The anchor of `page` that `fragment` likely meant, for `asWritten`.
  std::optional<Suggestion> AnchorMeant(const TargetPage& page, std::string_view asWritten,
                                        std::string_view fragment) const;

  std::vector<Expected> expected_;
  std::string texts_;  ///< the links as written and their fragments
  std::vector<TargetPage> pages_;
  std::unordered_map<std::string, int32_t, TextHash, std::equal_to<>> numbers_;
  std::string anchorTexts_;
};

}  // namespace vestrel
