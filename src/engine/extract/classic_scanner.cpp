#include "engine/extract/classic_scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "engine/extract/ascii.h"
#include "engine/extract/byte_set.h"
#include "engine/extract/locators.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vestrel {
namespace {

// The tag name being collected, from its "<"; empty while no name is being
// collected. Only a name no longer than a tag a locator knows can match one, so
// bytes past kKept are dropped: a name cut at kKept bytes is longer than every
// such tag and still matches none, and neither collecting nor uppercasing it
// allocates (kKept fits the string's inline buffer).
class TagName {
 public:
  void Append(char b) {
    if (length_ < kKept) bytes_[length_++] = b;
  }
  void Clear() { length_ = 0; }
  bool Empty() const { return length_ == 0; }
  /// The name uppercased, valid until the name changes.
  std::string_view Upper() {
    for (size_t i = 0; i < length_; ++i) upper_[i] = AsciiUpper(bytes_[i]);
    return std::string_view(upper_.data(), length_);
  }
  /// True when the name, uppercased, is `upper`.
  bool Is(std::string_view upper) { return length_ == upper.size() && Upper() == upper; }

 private:
  static constexpr size_t kKept = 15;  // the longest tag, "<!--#EXEC", has 9
  std::array<char, kKept> bytes_{};
  std::array<char, kKept> upper_{};
  size_t length_ = 0;
};

// While a name is collected, every byte but these joins it.
constexpr ByteSet kActsInName("\n\r <>Ww");
// With no name, CR, space and ">" would only end a name that is not there.
constexpr ByteSet kActsOutsideName("\n<Ww");

// The skip over text between tags, where most of a page's bytes go, looks at
// a block of bytes at a time: SkipInertBlocks returns the offset of the first
// byte from `at` that acts when no name is collected (kActsOutsideName), or
// where fewer bytes than a block are left.
#if defined(__SSE2__)
int64_t SkipInertBlocks(const char* text, int64_t at, int64_t size) {
  // "W" and "w" differ only in the 0x20 bit.
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i lessThan = _mm_set1_epi8('<');
  const __m128i lowerW = _mm_set1_epi8('w');
  const __m128i caseBit = _mm_set1_epi8(0x20);
  for (; size - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i acting =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, lessThan)),
                     _mm_cmpeq_epi8(_mm_or_si128(bytes, caseBit), lowerW));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(acting));
    if (mask != 0) return at + std::countr_zero(mask);
  }
  return at;
}
#else
// Eight page bytes at a time where there is no SSE2.
uint64_t LoadWord(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

constexpr uint64_t Repeated(char b) {
  return 0x0101010101010101ULL * static_cast<unsigned char>(b);
}

// The high bit of each zero byte of `word`; a bit above the lowest zero byte
// may be set wrongly, the lowest never is.
constexpr uint64_t ZeroBytesOf(uint64_t word) {
  return (word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL;
}

// The bytes of `word` that are LF, "<", "W" or "w" (kActsOutsideName).
constexpr uint64_t ActingBytesOf(uint64_t word) {
  return ZeroBytesOf(word ^ Repeated('\n')) | ZeroBytesOf(word ^ Repeated('<')) |
         ZeroBytesOf(word ^ Repeated('W')) | ZeroBytesOf(word ^ Repeated('w'));
}

// Index of the first page byte marked in `found`: on a little-endian machine
// the lowest marked byte, the one that is never marked wrongly.
int64_t FirstByteOf(uint64_t found) {
  return std::countr_zero(found) / 8;
}

int64_t SkipInertBlocks(const char* text, int64_t at, int64_t size) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; size - at >= 8; at += 8) {
      const uint64_t found = ActingBytesOf(LoadWord(text + at));
      if (found != 0) return at + FirstByteOf(found);
    }
  }
  return at;
}
#endif

// The offset of the first byte from `at` that acts when no name is collected,
// or `size`.
int64_t SkipInertBytes(const char* text, int64_t at, int64_t size) {
  at = SkipInertBlocks(text, at, size);
  while (at < size && !kActsOutsideName.Has(text[at])) ++at;
  return at;
}

// The scan of one page: the offset of the byte being examined and the name.
class PageScan {
 public:
  explicit PageScan(ClassicScan& scan) : scan_(scan) {}

  void Run() {
    const char* text = scan_.page.data();
    const int64_t size = scan_.size;
    for (int64_t at = 0; at < size; ++at) {
      if (name_.Empty()) {
        at = SkipInertBytes(text, at, size);
        if (at == size) break;
      }
      const char b = text[at];
      if (kActsInName.Has(b)) {
        at = Examine(b, at);
      } else {
        name_.Append(b);
      }
    }
  }

 private:
  // Acts on the byte at `at`; returns the offset after which the scan goes on.
  int64_t Examine(char b, int64_t at) {
    const auto offset = static_cast<int32_t>(at);
    switch (b) {
      case '\n':
        ++scan_.line;
        scan_.lineStart = offset + 1;
        name_.Clear();
        return at;
      case '\r':
        name_.Clear();
        return at;
      case ' ':
        return EndNameAtSpace(offset);
      case '<':
        name_.Append(b);
        return at;
      case '>':
        return EndNameAtTagEnd(offset);
      case 'W':
      case 'w':
        return LocateWindowOpen(scan_, offset);
      default:
        return at;
    }
  }

  int64_t EndNameAtSpace(int32_t offset) {
    int32_t next = offset;
    if (!name_.Empty()) next = DispatchTag(scan_, name_.Upper(), offset);
    name_.Clear();
    return next;
  }

  int64_t EndNameAtTagEnd(int32_t offset) {
    int32_t next = offset;
    if (name_.Is("<XMP")) next = SkipXmpBlock(scan_, offset);
    name_.Clear();
    return next;
  }

  ClassicScan& scan_;
  TagName name_;
};

}  // namespace

void ExtractClassicLinks(std::string_view page, PageLinks& links) {
  links.StartPage(page.size());
  ClassicScan scan(page, links);
  PageScan(scan).Run();
}

}  // namespace vestrel
