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

/// A script router's route ("#/guide", "#!/guide"): the page's script reads
/// it, no anchor of the page is meant.
bool IsRouterFragment(std::string_view fragment) {
  return fragment.starts_with('/') || fragment.starts_with('!');
}

/// The anchor a fragment names: what stands before its directive (":~:",
/// as in "#:~:text=install" or "#usage:~:text=pip"), which a browser reads
/// itself and no page defines.
std::string_view AnchorPartOf(std::string_view fragment) {
  return fragment.substr(0, fragment.find(":~:"));
}

/// Redirects followed from one target at most, as browsers bound theirs: a
/// loop of redirect pages ends.
constexpr int kMostRedirects = 20;

}  // namespace

int32_t FragmentCheck::PageNumber(std::string_view path) {
  // Most fragments lead into the page scanned last, or where the link
  // before led: a comparison of paths, where a lookup would hash them.
  for (const int32_t recent : {scanning_, lastNumbered_}) {
    if (recent >= 0 && *pages_[recent].path == path) return recent;
  }
  int32_t number = static_cast<int32_t>(pages_.size());
  if (const auto known = numbers_.find(path); known != numbers_.end()) {
    number = known->second;
  } else {
    const auto [entry, added] = numbers_.emplace(std::string(path), number);
    pages_.push_back({.path = &entry->first});
  }
  lastNumbered_ = number;
  return number;
}

size_t FragmentCheck::Keep(Text& buffer, std::string_view text) {
  const size_t at = buffer.size();
  buffer.append(text);
  return at;
}

void FragmentCheck::Expect(std::string_view page, TextPosition where, std::string_view asWritten,
                           std::string_view target, std::string_view fragment) {
  const int32_t to = PageNumber(target);
  // Whether a route is one is known once its target is scanned.
  const bool route = IsRouterFragment(fragment);
  if (route && pages_[to].scanned && pages_[to].scripted) {
    ++routerFragments_;
    return;
  }
  fragment = AnchorPartOf(fragment);
  if (NamesTopOfPage(fragment)) return;
  // A page's anchors do not change once it is scanned, so a fragment found
  // now stays found.
  if (Judge(to, fragment) == Verdict::kFound) return;
  const int32_t from = PageNumber(page);
  const size_t at = Keep(texts_, asWritten);
  auto fragmentFrom = static_cast<uint32_t>(asWritten.size() - fragment.size());
  if (!asWritten.ends_with(fragment))
    fragmentFrom = static_cast<uint32_t>(Keep(texts_, fragment) - at);
  expected_.push_back({from, to, where, at, static_cast<uint32_t>(asWritten.size()), fragmentFrom,
                       static_cast<uint32_t>(fragment.size()), route && !pages_[to].scanned});
}

void FragmentCheck::PageScanned(std::string_view page, const PageLinks& links) {
  scanning_ = PageNumber(page);
  TargetPage& scanned = pages_[scanning_];
  scanned.scanned = true;
  scanned.scripted = links.scripted();
  scanned.textAt = anchorTexts_.size();
  scanned.firstEnd = anchorEnds_.size();
  order_.resize(links.anchorCount());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
  std::sort(order_.begin(), order_.end(),
            [&links](uint32_t a, uint32_t b) { return links.Anchor(a) < links.Anchor(b); });
  std::string_view last;
  for (size_t i = 0; i < order_.size(); ++i) {
    const std::string_view anchor = links.Anchor(order_[i]);
    if (i > 0 && anchor == last) continue;
    anchorTexts_.append(anchor);
    anchorEnds_.push_back(static_cast<uint32_t>(anchorTexts_.size() - scanned.textAt));
    last = anchor;
  }
  scanned.anchors = anchorEnds_.size() - scanned.firstEnd;
}

void FragmentCheck::Redirects(std::string_view page, std::string_view target) {
  const int32_t to = PageNumber(target);
  pages_[PageNumber(page)].redirect = to;
}

std::string_view FragmentCheck::AnchorOf(const TargetPage& page, size_t i) const {
  const uint32_t start = i == 0 ? 0 : anchorEnds_[page.firstEnd + i - 1];
  return std::string_view(anchorTexts_)
      .substr(page.textAt + start, anchorEnds_[page.firstEnd + i] - start);
}

bool FragmentCheck::Defines(const TargetPage& page, std::string_view name) const {
  size_t low = 0;
  size_t high = page.anchors;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (AnchorOf(page, middle) < name) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < page.anchors && AnchorOf(page, low) == name;
}

FragmentCheck::Verdict FragmentCheck::Judge(int32_t target, std::string_view fragment,
                                            const TargetPage** last) const {
  // A browser tries the fragment as written, then percent-decoded.
  const bool encoded = fragment.find('%') != std::string_view::npos;
  const std::string decoded = encoded ? PercentDecode(fragment) : std::string();
  for (int redirects = 0;; ++redirects) {
    const TargetPage& page = pages_[target];
    if (!page.scanned) return Verdict::kNotJudged;
    if (Defines(page, fragment) || (encoded && Defines(page, decoded))) return Verdict::kFound;
    if (page.redirect < 0 || redirects == kMostRedirects) {
      if (last != nullptr) *last = &page;
      return Verdict::kMissing;
    }
    target = page.redirect;
  }
}

namespace {

/// An anchor as the suggestions compare it: letter case and "-" against "_"
/// aside. An anchor meant in another case or with them swapped folds alike.
std::string Folded(std::string_view anchor) {
  std::string folded = AsciiLower(anchor);
  std::replace(folded.begin(), folded.end(), '-', '_');
  return folded;
}

}  // namespace

std::optional<Suggestion> FragmentCheck::AnchorMeant(const TargetPage& page,
                                                     std::string_view asWritten,
                                                     std::string_view fragment,
                                                     FoldedAnchors& folded) const {
  // A page's anchors are folded once, however many of its fragments are missing.
  auto [anchors, added] = folded.try_emplace(&page);
  if (added) {
    for (size_t i = 0; i < page.anchors; ++i)
      anchors->second[Folded(AnchorOf(page, i))].push_back(AnchorOf(page, i));
  }
  const auto alike = anchors->second.find(Folded(fragment));
  if (alike == anchors->second.end()) return std::nullopt;
  return SuggestAnchor(asWritten, fragment, alike->second);
}

int32_t FragmentCheck::routerFragments() const {
  int32_t routes = routerFragments_;
  for (const Expected& e : expected_) routes += e.route && pages_[e.target].scripted ? 1 : 0;
  return routes;
}

std::vector<LinkFinding> FragmentCheck::Missing(bool suggest) const {
  std::vector<LinkFinding> missing;
  FoldedAnchors folded;
  for (const Expected& e : expected_) {
    if (e.route && pages_[e.target].scripted) continue;
    const std::string_view text = std::string_view(texts_).substr(e.textAt);
    const std::string_view fragment = text.substr(e.fragmentFrom, e.fragmentSize);
    const TargetPage* last = nullptr;
    if (Judge(e.target, fragment, &last) != Verdict::kMissing) continue;
    const std::string asWritten(text.substr(0, e.writtenSize));
    missing.push_back({*pages_[e.page].path, e.where.line, e.where.column, asWritten, asWritten});
    if (suggest) missing.back().suggestion = AnchorMeant(*last, asWritten, fragment, folded);
  }
  return missing;
}

}  // namespace vestrel
