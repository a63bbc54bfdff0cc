#include "engine/fragment_check.h"

#include "engine/ascii.h"
#include "engine/paths.h"

namespace vestrel {
namespace {

/// "#" and "#top" lead to the top of any page, anchor or not.
bool NamesTopOfPage(std::string_view fragment) {
  return fragment.empty() || AsciiUpper(fragment) == "TOP";
}

/// Redirects followed from one target at most, as browsers bound theirs: a
/// loop of redirect pages ends.
constexpr int kMostRedirects = 20;

}  // namespace

void FragmentCheck::Expect(std::string_view page, int32_t line, std::string_view asWritten,
                           std::string_view target, std::string_view fragment) {
  if (NamesTopOfPage(fragment)) return;
  expected_.push_back(
      {LinkFinding{std::string(page), line, std::string(asWritten), std::string(asWritten)},
       std::string(target), std::string(fragment)});
}

void FragmentCheck::PageScanned(std::string_view page, const PageLinks& links) {
  std::unordered_set<std::string>& anchors = anchors_[std::string(page)];
  for (size_t i = 0; i < links.anchorCount(); ++i) anchors.emplace(links.Anchor(i));
}

void FragmentCheck::Redirects(std::string_view page, std::string_view target) {
  redirects_.emplace(std::string(page), std::string(target));
}

std::vector<LinkFinding> FragmentCheck::Missing() const {
  std::vector<LinkFinding> missing;
  for (const Expected& e : expected_) {
    const std::string decoded = PercentDecode(e.fragment);
    const std::string* target = &e.target;
    for (int redirects = 0;; ++redirects) {
      const auto page = anchors_.find(*target);
      if (page == anchors_.end()) break;  // never scanned: not judged
      // A browser tries the fragment as written, then percent-decoded.
      if (page->second.contains(e.fragment) || page->second.contains(decoded)) break;
      const auto next = redirects_.find(*target);
      if (next == redirects_.end() || redirects == kMostRedirects) {
        missing.push_back(e.link);
        break;
      }
      target = &next->second;
    }
  }
  return missing;
}

}  // namespace vestrel
