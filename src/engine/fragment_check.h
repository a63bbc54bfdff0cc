// Fragment checks of the full reading: a link "page.html#name" is good when
// the target page defines the anchor "name" (an id, or the name of an A).
// The anchors of a page are known only once it is scanned, and a page may be
// linked before its turn in the queue, so the links wait until the crawl ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/findings.h"
#include "engine/link_value.h"

namespace vestrel {

class FragmentCheck {
 public:
  /// A link of `page` at `line`, written `asWritten`, whose fragment
  /// `fragment` must name an anchor of the page at `target`.
  void Expect(std::string_view page, int32_t line, std::string_view asWritten,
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
  /// expected. A target that was never scanned is not judged.
  std::vector<LinkFinding> Missing() const;

 private:
  struct Expected {
    LinkFinding link;
    std::string target;
    std::string fragment;
  };
  std::vector<Expected> expected_;
  std::unordered_map<std::string, std::unordered_set<std::string>> anchors_;
  std::unordered_map<std::string, std::string> redirects_;
};

}  // namespace vestrel
