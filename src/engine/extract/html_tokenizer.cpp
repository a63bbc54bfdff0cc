#include "engine/extract/html_tokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "engine/extract/char_refs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vestrel {
namespace {

// Byte classes of the tag states, one table lookup a byte.
enum : uint8_t {
  kSpace = 1,         // TAB, LF, FF, CR, space: HTML's whitespace in tags
  kSpaceOrSlash = 2,  // skipped before an attribute name
  kNameEnd = 4,       // ends a tag name: whitespace, '/', '>'
  kAttrNameEnd = 8,   // ends an attribute name: whitespace, '/', '>', '='
  kUnquotedEnd = 16,  // ends an unquoted value: whitespace, '>'
  kUpper = 32,        // A to Z
  kAmp = 64,          // '&': the value has character references to decode
  kLetter = 128,      // ASCII letter: "<" + letter starts a tag
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (const unsigned char c : {'\t', '\n', '\f', '\r', ' '}) {
    classes[c] = kSpace | kSpaceOrSlash | kNameEnd | kAttrNameEnd | kUnquotedEnd;
  }
  classes['/'] = kSpaceOrSlash | kNameEnd | kAttrNameEnd;
  classes['>'] = kNameEnd | kAttrNameEnd | kUnquotedEnd;
  classes['='] = kAttrNameEnd;
  classes['&'] = kAmp;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kUpper | kLetter;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kLetter;
  return classes;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

inline uint8_t ClassOf(char c) {
  return kClasses[static_cast<unsigned char>(c)];
}

// The elements whose content HTML's tree builder reads as text (RAWTEXT,
// RCDATA, script data, PLAINTEXT): a tag inside them is no tag. Two that HTML
// also reads so are left out on purpose: noframes, because old framed sites
// put their navigation inside it for browsers without frames and those links
// are real (a checker must see them); noscript, which is raw text only when
// scripting is on, and whose links are the ones a visitor without scripts
// follows.
constexpr std::string_view kRawTextElements[] = {
    "script", "style", "textarea", "title", "xmp", "iframe", "noembed", "plaintext",
};
constexpr uint8_t kPlaintext = 8;  // 1 + its index

// A key of a name from its first byte and its size. The keys of the raw-text
// elements are marked in a table, so that nearly every other tag is told
// apart by one lookup, and not by a jump on its size that no branch predictor
// can foresee.
constexpr uint8_t RawTextKey(std::string_view name) {
  return static_cast<uint8_t>(((name[0] & 15) << 4) | (name.size() & 15));
}

constexpr std::array<bool, 256> MakeRawTextKeys() {
  std::array<bool, 256> keys{};
  for (const std::string_view name : kRawTextElements) keys[RawTextKey(name)] = true;
  return keys;
}

constexpr std::array<bool, 256> kRawTextKeys = MakeRawTextKeys();

// 1 + the index of `name` in kRawTextElements, 0 for another element.
constexpr uint8_t RawTextElement(std::string_view name) {
  if (name.empty() || !kRawTextKeys[RawTextKey(name)]) return 0;
  switch (name.size()) {
    case 3:
      return name == "xmp" ? 5 : 0;
    case 5:
      return name == "style" ? 2 : name == "title" ? 4 : 0;
    case 6:
      return name == "script" ? 1 : name == "iframe" ? 6 : 0;
    case 7:
      return name == "noembed" ? 7 : 0;
    case 8:
      return name == "textarea" ? 3 : 0;
    case 9:
      return name == "plaintext" ? kPlaintext : 0;
    default:
      return 0;
  }
}

constexpr bool RawTextElementsFound() {
  for (size_t i = 0; i < std::size(kRawTextElements); ++i) {
    if (RawTextElement(kRawTextElements[i]) != i + 1) return false;
  }
  return RawTextElement("noframes") == 0 && RawTextElement("noscript") == 0;
}
static_assert(RawTextElementsFound());

// The first '<' in [p, end), or nullptr. Inline rather than memchr: the text
// between two tags is mostly shorter than a call's own cost.
inline const char* FindLessThan(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lessThan = _mm_set1_epi8('<');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lessThan)));
    if (mask != 0) return p + __builtin_ctz(mask);
  }
#endif
  for (; p < end; ++p) {
    if (*p == '<') return p;
  }
  return nullptr;
}

// The first byte in [p, end) whose class has one of the `kStop` bits, or end;
// sets `marked` when a byte skipped has the class `kMark`.
template <uint8_t kStop, uint8_t kMark>
inline const char* SkipRun(const char* p, const char* end, bool& marked) {
  uint8_t seen = 0;
  while (p < end && !(ClassOf(*p) & kStop)) seen |= ClassOf(*p++);
  marked |= (seen & kMark) != 0;
  return p;
}

// The end of the tag name (kAttrName false) or attribute name that starts at
// `p`: the first whitespace, '/', '>' (or '=' for an attribute name), or end;
// sets `upper` when an upper-case letter comes before it. 16 bytes at once
// where the page has them: a loop whose exit moves from name to name costs a
// mispredicted branch per name, and names are short, so one mask nearly always
// holds the end. Every byte up to 0x20 is a candidate; a control byte that is
// no whitespace belongs to the name, and the rare name that holds one (or is
// 16 bytes long) is read byte by byte.
template <bool kAttrName>
inline const char* SkipName(const char* p, const char* end, bool& upper) {
  constexpr uint8_t kStop = kAttrName ? kAttrNameEnd : kNameEnd;
#if defined(__SSE2__)
  if (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i stops = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x20)), bytes);
    stops = _mm_or_si128(stops, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')));
    stops = _mm_or_si128(stops, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>')));
    if constexpr (kAttrName) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('=')));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (mask != 0) {
      const int at = __builtin_ctz(mask);
      if (ClassOf(p[at]) & kStop) {
        const __m128i fromA = _mm_sub_epi8(bytes, _mm_set1_epi8('A'));
        const __m128i letters = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(25)), fromA);
        const auto upperMask = static_cast<unsigned>(_mm_movemask_epi8(letters));
        upper |= (upperMask & ((1u << at) - 1)) != 0;
        return p + at;
      }
    }
  }
#endif
  return SkipRun<kStop, kUpper>(p, end, upper);
}

// The first `quote` in [p, end), or nullptr; sets `amp` when an '&' comes
// before it. One pass for both, inline: most values are short.
inline const char* FindQuote(const char* p, const char* end, char quote, bool& amp) {
#if defined(__SSE2__)
  const __m128i quotes = _mm_set1_epi8(quote);
  const __m128i amps = _mm_set1_epi8('&');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto quoteMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quotes)));
    const auto ampMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, amps)));
    if (quoteMask != 0) {
      const int at = __builtin_ctz(quoteMask);
      amp |= (ampMask & ((1u << at) - 1)) != 0;
      return p + at;
    }
    amp |= ampMask != 0;
  }
#endif
  for (; p < end; ++p) {
    if (*p == quote) return p;
    amp |= *p == '&';
  }
  return nullptr;
}

// Where the bogus comment that starts at `from` ends: after its '>', or at the
// page's end.
uint32_t SkipBogusComment(std::string_view page, uint32_t from) {
  const void* close = std::memchr(page.data() + from, '>', page.size() - from);
  if (close == nullptr) return static_cast<uint32_t>(page.size());
  return static_cast<uint32_t>(static_cast<const char*>(close) - page.data()) + 1;
}

#if defined(__SSE2__)
// The bytes of the 16 at `p` that end a line: -1 for each LF, and each CR not
// followed by an LF (the byte after the block is read).
inline __m128i EndsInBlock(const unsigned char* p) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  return _mm_or_si128(
      _mm_cmpeq_epi8(bytes, lf),
      _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
}
#endif

// The line ends in [from, to) of `page`: each LF, and each CR not followed by
// an LF (a CR LF counts at its LF). When there is one, `lineStart` becomes the
// offset after the last.
size_t CountLineEnds(std::string_view page, size_t from, size_t to, uint32_t& lineStart) {
  const auto* p = reinterpret_cast<const unsigned char*>(page.data());
  const size_t size = page.size();
  size_t count = 0;
  size_t i = from;
#if defined(__SSE2__)
  // 16 bytes at a time, with the 16 that start one byte later to see which
  // CR is followed by an LF (both loads stay inside the page); the counts are
  // kept in 16 byte-sized lanes for up to 255 rounds, then added up.
  const __m128i zero = _mm_setzero_si128();
  while (i < to && size - i > 16) {
    const size_t rounds = std::min<size_t>({(to - i) / 16, (size - i - 1) / 16, 255});
    if (rounds == 0) break;
    __m128i lanes = zero;
    // The last block that holds an end, kept without a branch; its last end
    // is found once the rounds are over.
    size_t lastBlock = SIZE_MAX;
    for (size_t round = 0; round < rounds; ++round, i += 16) {
      const __m128i ends = EndsInBlock(p + i);
      lanes = _mm_sub_epi8(lanes, ends);  // an end is -1
      lastBlock = _mm_movemask_epi8(ends) != 0 ? i : lastBlock;
    }
    if (lastBlock != SIZE_MAX) {
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(EndsInBlock(p + lastBlock)));
      lineStart = static_cast<uint32_t>(lastBlock + 32 - __builtin_clz(mask));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    count += static_cast<size_t>(_mm_extract_epi16(sums, 0) + _mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < to; ++i) {
    if (p[i] == '\n' || (p[i] == '\r' && (i + 1 == size || p[i + 1] != '\n'))) {
      ++count;
      lineStart = static_cast<uint32_t>(i + 1);
    }
  }
  return count;
}

// The line ends in [from, to) of `page`, where to - from <= 16, and
// `lineStart` as CountLineEnds sets it.
size_t LineEndsInBlock(std::string_view page, size_t from, size_t to, uint32_t& lineStart) {
#if defined(__SSE2__)
  // The block and the byte after it lie inside the page.
  if (from + 16 < page.size()) {
    const __m128i ends = EndsInBlock(reinterpret_cast<const unsigned char*>(page.data()) + from);
    // Only the ends before `to` count: a lane counts when its index is below to - from.
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i wanted = _mm_cmplt_epi8(lanes, _mm_set1_epi8(static_cast<char>(to - from)));
    const __m128i counted = _mm_and_si128(ends, wanted);
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(counted));
    // Without a branch: whether a block holds an end is seldom foreseeable.
    const auto after = static_cast<uint32_t>(from + 32 - __builtin_clz(mask | 1));
    lineStart = mask != 0 ? after : lineStart;
    const __m128i ones = _mm_sub_epi8(_mm_setzero_si128(), counted);
    const __m128i sums = _mm_sad_epu8(ones, _mm_setzero_si128());
    return static_cast<size_t>(_mm_extract_epi16(sums, 0) + _mm_extract_epi16(sums, 4));
  }
#endif
  return CountLineEnds(page, from, to, lineStart);
}

// The offset of the first CR or LF at or after `from`, or the page's size.
uint32_t NextBreak(std::string_view page, uint32_t from) {
  const char* const base = page.data();
  const char* const end = base + page.size();
  const char* p = base + from;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
    if (mask != 0) return static_cast<uint32_t>(p - base) + __builtin_ctz(mask);
  }
#endif
  while (p < end && *p != '\n' && *p != '\r') ++p;
  return static_cast<uint32_t>(p - base);
}

}  // namespace

HtmlTokenizer::HtmlTokenizer(std::string_view page) : page_(page) {}

uint32_t HtmlTokenizer::AppendLowercased(const char* name, uint32_t size) {
  const auto start = static_cast<uint32_t>(text_.size());
  text_.append(name, size);
  for (size_t i = start; i < text_.size(); ++i) {
    if (ClassOf(text_[i]) & kUpper) text_[i] = static_cast<char>(text_[i] + ('a' - 'A'));
  }
  return start;
}

template <bool kStartTag>
[[gnu::always_inline]] inline bool HtmlTokenizer::ReadTag(HtmlToken& token) {
  const char* const base = page_.data();
  const char* const end = base + page_.size();
  const char* p = base + pos_;
  const auto offsetOf = [base](const char* at) { return static_cast<uint32_t>(at - base); };
  const auto endOfPage = [&] {
    // HTML drops a tag the page ends inside.
    pos_ = static_cast<uint32_t>(page_.size());
    return false;
  };

  // The tag name: up to whitespace, '/' or '>'.
  const char* const name = p;
  bool nameInText = false;  // upper-case letters: lowercased in text_
  p = SkipName<false>(p, end, nameInText);
  if (p == end) return endOfPage();
  const auto nameSize = static_cast<uint32_t>(p - name);
  if constexpr (kStartTag) {
    attributeCount_ = 0;
    textViews_.clear();
    text_.clear();
    if (nameInText) AppendLowercased(name, nameSize);  // at text_'s start
  }

  for (;;) {
    // Before an attribute name: whitespace and '/' are skipped.
    while (p < end && (ClassOf(*p) & kSpaceOrSlash)) ++p;
    if (p == end) return endOfPage();
    if (*p == '>') {
      ++p;
      break;
    }
    // The name: its first byte is taken whatever it is ('=' included), then up
    // to whitespace, '/', '>' or '='.
    const char* const attrName = p;
    bool attrNameUpper = (ClassOf(*p++) & kUpper) != 0;
    p = SkipName<true>(p, end, attrNameUpper);
    const auto attrNameSize = static_cast<uint32_t>(p - attrName);
    while (p < end && (ClassOf(*p) & kSpace)) ++p;
    if (p == end) return endOfPage();

    const char* value = nullptr;
    uint32_t valueSize = 0;
    bool decode = false;
    if (*p == '=') {
      ++p;
      while (p < end && (ClassOf(*p) & kSpace)) ++p;
      if (p == end) return endOfPage();
      if (*p == '"' || *p == '\'') {
        const char quote = *p++;
        const char* close = FindQuote(p, end, quote, decode);
        if (close == nullptr) return endOfPage();
        value = p;
        valueSize = static_cast<uint32_t>(close - value);
        p = close + 1;
      } else if (*p != '>') {
        // Unquoted: up to whitespace or '>' (a '>' right after the '=' ends
        // the tag and leaves the attribute without a value).
        value = p;
        p = SkipRun<kUnquotedEnd, kAmp>(p, end, decode);
        if (p == end) return endOfPage();
        valueSize = static_cast<uint32_t>(p - value);
      }
    }
    // Otherwise the attribute has no value, and what follows ('/', '>' or the
    // next name) is read by the next round.

    if constexpr (kStartTag) {
      if (attributeCount_ == attributes_.size()) attributes_.emplace_back();
      HtmlAttribute& attribute = attributes_[attributeCount_++];
      attribute = {};
      const auto index = [this] { return attributeCount_ - 1; };
      attribute.valueOffset = offsetOf(value != nullptr ? value : attrName);
      if (attrNameUpper) {
        const uint32_t start = AppendLowercased(attrName, attrNameSize);
        textViews_.push_back({index(), false, start, attrNameSize});
      } else {
        attribute.name = std::string_view(attrName, attrNameSize);
      }
      if (decode) {
        const auto start = static_cast<uint32_t>(text_.size());
        AppendDecoded(std::string_view(value, valueSize), text_);
        textViews_.push_back({index(), true, start, static_cast<uint32_t>(text_.size() - start)});
      } else if (value != nullptr) {
        attribute.value = std::string_view(value, valueSize);
      }
    }
  }

  pos_ = offsetOf(p);
  if constexpr (kStartTag) {
    // text_ is complete: its views can be made.
    for (const TextView& view : textViews_) {
      const std::string_view text(text_.data() + view.start, view.size);
      HtmlAttribute& attribute = attributes_[view.attribute];
      (view.value ? attribute.value : attribute.name) = text;
    }
    token.kind = HtmlTokenKind::kStartTag;
    token.name =
        nameInText ? std::string_view(text_.data(), nameSize) : std::string_view(name, nameSize);
    token.text = {};
    token.attributes = std::span(attributes_.data(), attributeCount_);
  }
  return true;
}

void HtmlTokenizer::ReadComment(uint32_t start, HtmlToken& token) {
  const char* const base = page_.data();
  const auto size = static_cast<uint32_t>(page_.size());
  uint32_t textEnd = size;
  uint32_t next = size;
  if (start < size && base[start] == '>') {
    textEnd = start;  // "<!-->"
    next = start + 1;
  } else if (start + 1 < size && base[start] == '-' && base[start + 1] == '>') {
    textEnd = start;  // "<!--->"
    next = start + 2;
  } else {
    // The first '>' after "--" or "--!" within the comment ends it.
    uint32_t from = start;
    for (;;) {
      const void* found = std::memchr(base + from, '>', size - from);
      if (found == nullptr) {
        // The page ends inside the comment: HTML leaves out the "-", "--" or
        // "--!" that it was reading as the comment's end.
        const std::string_view text = page_.substr(start);
        if (text.ends_with("--!")) {
          textEnd -= 3;
        } else if (text.ends_with("--")) {
          textEnd -= 2;
        } else if (text.ends_with("-")) {
          textEnd -= 1;
        }
        break;
      }
      const auto close = static_cast<uint32_t>(static_cast<const char*>(found) - base);
      if (close - start >= 2 && base[close - 1] == '-' && base[close - 2] == '-') {
        textEnd = close - 2;
        next = close + 1;
        break;
      }
      if (close - start >= 3 && base[close - 1] == '!' && base[close - 2] == '-' &&
          base[close - 3] == '-') {
        textEnd = close - 3;
        next = close + 1;
        break;
      }
      from = close + 1;
    }
  }
  pos_ = next;
  token.kind = HtmlTokenKind::kComment;
  token.name = {};
  token.text = page_.substr(start, textEnd - start);
  token.attributes = {};
  token.offset = start;
}

void HtmlTokenizer::ReadRawText(HtmlToken& token) {
  const uint8_t element = rawText_;
  rawText_ = 0;
  const std::string_view name = kRawTextElements[element - 1];
  const char* const base = page_.data();
  const auto size = static_cast<uint32_t>(page_.size());
  const uint32_t start = pos_;
  uint32_t end = size;
  if (element != kPlaintext) {
    // The content ends at "</" + the element's name in any letter case,
    // followed by whitespace, '/' or '>'; the end tag is then read as usual.
    const auto nameSize = static_cast<uint32_t>(name.size());
    uint32_t from = start;
    while (from < size) {
      const void* found = std::memchr(base + from, '<', size - from);
      if (found == nullptr) break;
      const auto open = static_cast<uint32_t>(static_cast<const char*>(found) - base);
      // Room for "</", the name and the byte after it: none further on either.
      if (size - open < nameSize + 3) break;
      bool match = base[open + 1] == '/' && (ClassOf(base[open + 2 + nameSize]) & kNameEnd);
      for (uint32_t i = 0; match && i < nameSize; ++i) {
        match = (base[open + 2 + i] | 0x20) == name[i];  // the names are lowercase letters
      }
      if (match) {
        end = open;
        break;
      }
      from = open + 1;
    }
  }
  pos_ = end;
  token.kind = HtmlTokenKind::kRawText;
  token.name = name;
  token.text = page_.substr(start, end - start);
  token.attributes = {};
  token.offset = start;
}

bool HtmlTokenizer::Next(HtmlToken& token) {
  if (rawText_ != 0) {
    ReadRawText(token);
    return true;
  }
  const char* const base = page_.data();
  const auto size = static_cast<uint32_t>(page_.size());
  uint32_t pos = pos_;
  while (pos < size) {
    // Text is skipped: only a '<' can start a token.
    const char* found = FindLessThan(base + pos, base + size);
    if (found == nullptr) break;
    const auto open = static_cast<uint32_t>(found - base);
    if (open + 1 >= size) break;  // a '<' that ends the page is text
    const char c = base[open + 1];
    if (ClassOf(c) & kLetter) {
      pos_ = open + 1;
      if (!ReadTag<true>(token)) return false;  // the page ends inside it
      token.offset = open;
      rawText_ = RawTextElement(token.name);
      return true;
    }
    if (c == '!') {
      if (open + 3 < size && base[open + 2] == '-' && base[open + 3] == '-') {
        ReadComment(open + 4, token);
        return true;
      }
      // The doctype, a CDATA section, "<!x...>": a bogus comment.
      pos = SkipBogusComment(page_, open + 2);
    } else if (c == '/') {
      if (open + 2 >= size) break;  // "</" that ends the page is text
      const char first = base[open + 2];
      if (ClassOf(first) & kLetter) {
        // An end tag: read like a start tag (a '>' in a quoted value does not
        // end it), then dropped.
        pos_ = open + 2;
        if (!ReadTag<false>(token)) return false;
        pos = pos_;
      } else if (first == '>') {
        pos = open + 3;  // "</>" is dropped
      } else {
        pos = SkipBogusComment(page_, open + 2);
      }
    } else if (c == '?') {
      pos = SkipBogusComment(page_, open + 1);
    } else {
      pos = open + 1;  // '<' + anything else is text
    }
  }
  pos_ = size;
  return false;
}

TextPosition HtmlTokenizer::PositionAt(uint32_t offset) {
  if (offset > page_.size()) offset = static_cast<uint32_t>(page_.size());
  if (offset < lineCountedTo_) {
    // Asked for an earlier offset: count again from the start.
    lineCountedTo_ = 0;
    line_ = 0;
    lineStart_ = 0;
    nextBreak_ = 0;
  }
  // No CR or LF stands from lineCountedTo_ up to nextBreak_, so an offset up
  // to it is on the line counted already: on a long line, every link is.
  if (offset > nextBreak_) {
    // The count advances by whole blocks of 16 bytes, and the ends in the
    // block that holds `offset` are counted apart: links a few bytes apart
    // then cost no loop over bytes.
    const uint32_t blockStart = lineCountedTo_ + (offset - lineCountedTo_) / 16 * 16;
    if (blockStart - lineCountedTo_ > 64) {
      line_ += CountLineEnds(page_, lineCountedTo_, blockStart, lineStart_);
      lineCountedTo_ = blockStart;
    }
    for (; lineCountedTo_ < blockStart; lineCountedTo_ += 16)
      line_ += LineEndsInBlock(page_, lineCountedTo_, lineCountedTo_ + 16, lineStart_);
    line_ += LineEndsInBlock(page_, blockStart, offset, lineStart_);
    lineCountedTo_ = offset;
    nextBreak_ = NextBreak(page_, offset);
  }
  const auto line =
      static_cast<int32_t>(std::min<size_t>(line_, std::numeric_limits<int32_t>::max()));
  return TextPosition::OnLine(line, lineStart_, offset);
}

}  // namespace vestrel
