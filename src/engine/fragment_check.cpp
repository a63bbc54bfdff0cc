#include "engine/fragment_check.h"

#include <algorithm>

#include "engine/extract/ascii.h"
#include "engine/paths.h"
#include "engine/suggestions.h"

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

int32_t FragmentCheck::PageNumber(std::string_view path) {
  if (const auto known = numbers_.find(path); known != numbers_.end()) return known->second;
  const auto number = static_cast<int32_t>(pages_.size());
  const auto [entry, added] = numbers_.emplace(std::string(path), number);
  pages_.push_back({.path = &entry->first});
  return number;
}

FragmentCheck::Span FragmentCheck::Keep(std::string& buffer, std::string_view text) const {
  const Span span{buffer.size(), text.size()};
  buffer.append(text);
  return span;
}

void FragmentCheck::Expect(std::string_view page, TextPosition where, std::string_view asWritten,
                           std::string_view target, std::string_view fragment) {
  if (NamesTopOfPage(fragment)) return;
  const int32_t from = PageNumber(page);
  const int32_t to = PageNumber(target);
  expected_.push_back({from, to, where, Keep(texts_, asWritten), Keep(texts_, fragment)});
}

void FragmentCheck::PageScanned(std::string_view page, const PageLinks& links) {
  TargetPage& scanned = pages_[PageNumber(page)];
  scanned.scanned = true;
  scanned.anchors.clear();
  scanned.anchors.reserve(links.anchorCount());
  for (size_t i = 0; i < links.anchorCount(); ++i)
    scanned.anchors.push_back(Keep(anchorTexts_, links.Anchor(i)));
  std::sort(scanned.anchors.begin(), scanned.anchors.end(),
            [this](Span a, Span b) { return TextOf(anchorTexts_, a) < TextOf(anchorTexts_, b); });
}

void FragmentCheck::Redirects(std::string_view page, std::string_view target) {
  const int32_t to = PageNumber(target);
  pages_[PageNumber(page)].redirect = to;
}

bool FragmentCheck::Defines(const TargetPage& page, std::string_view name) const {
  const auto found = std::lower_bound(
      page.anchors.begin(), page.anchors.end(), name,
      [this](Span anchor, std::string_view text) { return TextOf(anchorTexts_, anchor) < text; });
  return found != page.anchors.end() && TextOf(anchorTexts_, *found) == name;
}

std::optional<Suggestion> FragmentCheck::AnchorMeant(const TargetPage& page,
                                                     std::string_view asWritten,
                                                     std::string_view fragment) const {
  std::vector<std::string_view> anchors;
  anchors.reserve(page.anchors.size());
  for (Span anchor : page.anchors) anchors.push_back(TextOf(anchorTexts_, anchor));
  return SuggestAnchor(asWritten, fragment, anchors);
}

std::vector<LinkFinding> FragmentCheck::Missing(bool suggest) const {
  std::vector<LinkFinding> missing;
  for (const Expected& e : expected_) {
    const std::string_view fragment = TextOf(texts_, e.fragment);
    const std::string decoded = PercentDecode(fragment);
    int32_t target = e.target;
    for (int redirects = 0;; ++redirects) {
      const TargetPage& page = pages_[target];
      if (!page.scanned) break;  // never scanned: not judged
      // A browser tries the fragment as written, then percent-decoded.
      if (Defines(page, fragment) || Defines(page, decoded)) break;
      if (page.redirect < 0 || redirects == kMostRedirects) {
        const std::string asWritten(TextOf(texts_, e.asWritten));
        missing.push_back(
            {*pages_[e.page].path, e.where.line, e.where.column, asWritten, asWritten});
        if (suggest) missing.back().suggestion = AnchorMeant(page, asWritten, fragment);
        break;
      }
      target = page.redirect;
    }
  }
  return missing;
}

}  // namespace vestrel
