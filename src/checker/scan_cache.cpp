/*
 * Finds a fixed set of texts in a page and remembers the last result for each. NextOccurrence is
 * the way in: it answers from the text's cache slot when it can, and otherwise has Search scan the
 * page and refill the slot. Search uses memchr for the line end and a prebuilt CaselessText for
 * the rest. The slots do not record which page they describe, so the cache must be reset whenever
 * the page changes.
 */
#include "checker/scan_cache.h"

#include <cstring>

namespace vestrel {
namespace {

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
// Plain char may be signed, so a byte of 0x80 or above could otherwise give an index outside the
// shift table.
constexpr size_t ByteIndex(char c) {
  return static_cast<unsigned char>(c);
}

// An upper-case ASCII text found in page bytes of any letter case by Horspool's
// search: the shift table is built over both cases of each letter, so a
// mismatch skips as far as in a case-sensitive search.
class CaselessText {
 public:
  constexpr explicit CaselessText(std::string_view upper) : upper_(upper), shift_{} {
    const size_t n = upper.size();
    shift_.fill(static_cast<uint8_t>(n));
    // The last character is left out so that every shift is at least 1, and later positions
    // overwrite earlier ones. "SRC=" gives S 3, R 2, C 1 and every other byte 4.
    for (size_t i = 0; i + 1 < n; ++i) {
      shift_[ByteIndex(upper[i])] = static_cast<uint8_t>(n - 1 - i);
      shift_[ByteIndex(LowerAscii(upper[i]))] = static_cast<uint8_t>(n - 1 - i);
    }
  }

  std::string_view text() const { return upper_; }

  size_t Find(std::string_view page, size_t from) const {
    const size_t n = upper_.size();
    // Testing `at` against the size first keeps the unsigned subtraction from wrapping.
    for (size_t at = from; at <= page.size() && page.size() - at >= n;
         at += shift_[ByteIndex(page[at + n - 1])]) {
      if (MatchesAt(page, at)) return at;
    }
    return std::string_view::npos;
  }

 private:
  bool MatchesAt(std::string_view page, size_t at) const {
    for (size_t i = upper_.size(); i-- > 0;) {
      if (UpperAscii(page[at + i]) != upper_[i]) return false;
    }
    return true;
  }

  std::string_view upper_;
  std::array<uint8_t, 256> shift_;
};

// Indexed by SearchText; the LF byte is searched with memchr instead.
constexpr std::array<CaselessText, kSearchTextCount - 1> kTexts = {
    CaselessText("ACTION="),     CaselessText("SRC="),  CaselessText("TYPE=\"IMAGE\""),
    CaselessText("BACKGROUND="), CaselessText("URL="),  CaselessText("WINDOW.OPEN("),
    CaselessText("HREF="),       CaselessText("</XMP"),
};

size_t FindLineEnd(std::string_view page, size_t from) {
  if (from >= page.size()) return std::string_view::npos;
  const void* lf = std::memchr(page.data() + from, '\n', page.size() - from);
  return lf == nullptr ? std::string_view::npos
                       : static_cast<size_t>(static_cast<const char*>(lf) - page.data());
}

int32_t Search(std::string_view page, SearchText which, int32_t offset) {
  const size_t from = static_cast<size_t>(offset);
  const size_t at = which == SearchText::kLineEnd
                        ? FindLineEnd(page, from)
                        : kTexts[static_cast<size_t>(which)].Find(page, from);
  return static_cast<int32_t>(at == std::string_view::npos ? page.size() : at);
}

}  // namespace

std::string_view TextOf(SearchText which) {
  return which == SearchText::kLineEnd ? std::string_view("\n")
                                       : kTexts[static_cast<size_t>(which)].text();
}

int32_t NextOccurrence(ScanCache& cache, std::string_view page, SearchText which, int32_t offset) {
  ScanCache::Next& next = cache.next[static_cast<size_t>(which)];
  // After a search from 10 that found 50, offsets 10 to 50 reuse the result, while 9 or 51 search
  // again.
  if (next.at < 0 || offset < next.from || offset > next.at) {
    next.from = offset;
    next.at = Search(page, which, offset);
  }
  return next.at;
}

}  // namespace vestrel
