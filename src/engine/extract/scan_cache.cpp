#include "engine/extract/scan_cache.h"

#include <cstring>

namespace vestrel {
namespace {

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// An upper-case ASCII text found in page bytes of any letter case. Its last
// byte that is no letter, the anchor, is looked for with memchr, and only
// where it stands are the other bytes compared.
class CaselessText {
 public:
  constexpr explicit CaselessText(std::string_view upper)
      : upper_(upper), anchor_(AnchorOf(upper)) {}

  std::string_view text() const { return upper_; }

  size_t Find(std::string_view page, size_t from) const {
    const size_t n = upper_.size();
    if (from > page.size() || page.size() - from < n) return std::string_view::npos;
    // The anchor of an occurrence that starts in [from, size - n].
    const char* const data = page.data();
    const char* const end = data + (page.size() - n + anchor_ + 1);
    for (const char* p = data + from + anchor_; p < end; ++p) {
      p = static_cast<const char*>(std::memchr(p, upper_[anchor_], static_cast<size_t>(end - p)));
      if (p == nullptr) break;
      const auto at = static_cast<size_t>(p - data) - anchor_;
      if (MatchesAt(page, at)) return at;
    }
    return std::string_view::npos;
  }

 private:
  static constexpr size_t AnchorOf(std::string_view upper) {
    for (size_t k = upper.size(); k-- > 0;) {
      if (upper[k] < 'A' || upper[k] > 'Z') return k;
    }
    throw "a searched text needs a byte that is no letter";
  }

  bool MatchesAt(std::string_view page, size_t at) const {
    for (size_t i = 0; i < upper_.size(); ++i) {
      if (UpperAscii(page[at + i]) != upper_[i]) return false;
    }
    return true;
  }

  std::string_view upper_;
  size_t anchor_;
};

// Indexed by SearchText.
constexpr std::array<CaselessText, kSearchTextCount> kTexts = {
    CaselessText("ACTION="),     CaselessText("SRC="),  CaselessText("TYPE=\"IMAGE\""),
    CaselessText("BACKGROUND="), CaselessText("URL="),  CaselessText("WINDOW.OPEN("),
    CaselessText("HREF="),       CaselessText("</XMP"), CaselessText("\n"),
};

}  // namespace

std::string_view TextOf(SearchText which) {
  return kTexts[static_cast<size_t>(which)].text();
}

void SearchOn(ScanCache::Next& next, std::string_view page, SearchText which, int32_t limit) {
  // No occurrence spans the byte at which an earlier search was cut off, so
  // the search goes on from there.
  const size_t at = kTexts[static_cast<size_t>(which)].Find(
      page.substr(0, static_cast<size_t>(limit)), static_cast<size_t>(next.at));
  next.found = at != std::string_view::npos;
  next.at = next.found ? static_cast<int32_t>(at) : limit;
}

}  // namespace vestrel
