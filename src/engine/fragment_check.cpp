/*
 * Gathers fragment links and page anchors in two separate stores and joins them by target path
 * only in Missing, so a link may be expected before or after its target is scanned.
 */
#include "engine/fragment_check.h"

#include "engine/ascii.h"
#include "engine/paths.h"

namespace vestrel {
namespace {

/// "#" and "#top" lead to the top of any page, anchor or not.
bool NamesTopOfPage(std::string_view fragment) {
  return fragment.empty() || AsciiUpper(fragment) == "TOP";
}

}  // namespace

void FragmentCheck::Expect(std::string_view page, int32_t line, std::string_view asWritten,
                           std::string_view target, std::string_view fragment) {
  if (NamesTopOfPage(fragment)) return;
  // The finding shows the link as written in both fields; the resolved path is kept beside it,
  // only for the lookup.
  expected_.push_back(
      {LinkFinding{std::string(page), line, std::string(asWritten), std::string(asWritten)},
       std::string(target), std::string(fragment)});
}

void FragmentCheck::PageScanned(std::string_view page, const PageLinks& links) {
  // Makes an entry even for a page without anchors, so Missing reports links into it instead of
  // skipping them as unscanned.
  std::unordered_set<std::string>& anchors = anchors_[std::string(page)];
  for (size_t i = 0; i < links.anchorCount(); ++i) anchors.emplace(links.Anchor(i));
}

std::vector<LinkFinding> FragmentCheck::Missing() const {
  std::vector<LinkFinding> missing;
  for (const Expected& e : expected_) {
    // Paths are matched byte for byte, so both callers must spell a page's path alike.
    const auto page = anchors_.find(e.target);
    if (page == anchors_.end()) continue;
    // A browser tries the fragment as written, then percent-decoded.
    if (page->second.contains(e.fragment) || page->second.contains(PercentDecode(e.fragment)))
      continue;
    missing.push_back(e.link);
  }
  return missing;
}

}  // namespace vestrel
