#include "engine/extract/css_scanner.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/extract/byte_set.h"

namespace vestrel {
namespace {

// The bytes that may start a comment, a string, an escape or a reference;
// every other byte is passed over.
constexpr ByteSet kStops("/\"'\\(@");
constexpr ByteSet kWhiteSpace(" \t\n\r\f");

// Letters, digits, "_", "-", escapes and every non-ASCII byte continue a name.
bool IsNameByte(char b) {
  const auto u = static_cast<unsigned char>(b);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
         u == '-' || u == '\\' || u >= 0x80;
}

// True when `text` at `at` holds `lower` in any ASCII letter case.
bool HasWordAt(std::string_view text, size_t at, std::string_view lower) {
  if (text.size() - at < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    if ((text[at + i] | 0x20) != lower[i]) return false;
  }
  return true;
}

size_t SkipWhiteSpace(std::string_view text, size_t at) {
  while (at < text.size() && kWhiteSpace.Has(text[at])) ++at;
  return at;
}

// The offset after the comment that opens at `at` ("/*"), or the text's end.
size_t CommentEnd(std::string_view text, size_t at) {
  const void* close = memmem(text.data() + at + 2, text.size() - at - 2, "*/", 2);
  if (close == nullptr) return text.size();
  return static_cast<size_t>(static_cast<const char*>(close) - text.data()) + 2;
}

// White space and comments, as may stand between "@import" and its string.
size_t SkipBlank(std::string_view text, size_t at) {
  for (;;) {
    at = SkipWhiteSpace(text, at);
    if (text.size() - at < 2 || text[at] != '/' || text[at + 1] != '*') return at;
    at = CommentEnd(text, at);
  }
}

// `text` without the white space at its ends; `offset` moves to where it starts.
std::string_view Trimmed(std::string_view text, size_t& offset) {
  size_t start = 0;
  while (start < text.size() && kWhiteSpace.Has(text[start])) ++start;
  size_t end = text.size();
  while (end > start && kWhiteSpace.Has(text[end - 1])) --end;
  offset += start;
  return text.substr(start, end - start);
}

// How a string ends: at its quote, at a line end (a bad string, which holds
// no reference) or at the text's end.
enum class StringClose : uint8_t { kQuote, kLineEnd, kTextEnd };

struct StringSpan {
  size_t end;  ///< the offset of the quote or line end that closes it, or the text's end
  StringClose close;
};

constexpr ByteSet kInString("\\\n\r\f");

StringSpan ReadString(std::string_view text, size_t open) {
  const char quote = text[open];
  size_t at = open + 1;
  while (at < text.size()) {
    const char b = text[at];
    if (b == quote) return {at, StringClose::kQuote};
    if (!kInString.Has(b)) {
      ++at;
    } else if (b == '\\') {
      at += 2;  // an escaped byte, an escaped line end included
    } else {
      return {at, StringClose::kLineEnd};
    }
  }
  return {text.size(), StringClose::kTextEnd};
}

// The offset after the string, or the line end that breaks it.
size_t AfterString(const StringSpan& span) {
  return span.close == StringClose::kQuote ? span.end + 1 : span.end;
}

// The offset after the ")" that ends a url( whose address is malformed.
size_t BadUrlEnd(std::string_view text, size_t at) {
  while (at < text.size() && text[at] != ')') at += text[at] == '\\' ? 2 : 1;
  return at < text.size() ? at + 1 : text.size();
}

}  // namespace

bool CssReferences::Next(CssReference& reference) {
  const size_t size = css_.size();
  while (pos_ < size) {
    const char b = css_[pos_];
    if (!kStops.Has(b)) {
      ++pos_;
      continue;
    }
    const size_t at = pos_;
    switch (b) {
      case '/':
        pos_ = at + 1 < size && css_[at + 1] == '*' ? CommentEnd(css_, at) : at + 1;
        break;
      case '"':
      case '\'':
        pos_ = AfterString(ReadString(css_, at));
        break;
      case '\\':
        pos_ = at + 2;  // an escaped byte starts no string, comment or reference
        break;
      case '(':
        pos_ = at + 1;
        if (at >= 3 && HasWordAt(css_, at - 3, "url") && (at == 3 || !IsNameByte(css_[at - 4])) &&
            ReadUrl(at, reference)) {
          return true;
        }
        break;
      default:  // '@'
        pos_ = at + 1;
        if (ReadImport(at, reference)) return true;
        break;
    }
  }
  pos_ = size;
  return false;
}

// Reads the address of the url( whose "(" is at `open`.
bool CssReferences::ReadUrl(size_t open, CssReference& reference) {
  const size_t size = css_.size();
  const size_t start = SkipWhiteSpace(css_, open + 1);
  if (start < size && (css_[start] == '"' || css_[start] == '\''))
    return ReadQuoted(start, reference);
  size_t end = start;
  while (end < size && css_[end] != ')' && !kWhiteSpace.Has(css_[end])) {
    const char b = css_[end];
    // A quote, a "(" or an escaped line end spoils the URL.
    const bool escapedLineEnd =
        b == '\\' && end + 1 < size &&
        (css_[end + 1] == '\n' || css_[end + 1] == '\r' || css_[end + 1] == '\f');
    if (b == '"' || b == '\'' || b == '(' || escapedLineEnd) {
      pos_ = BadUrlEnd(css_, end);
      return false;
    }
    end += b == '\\' ? 2 : 1;
  }
  end = std::min(end, size);
  const size_t after = SkipWhiteSpace(css_, end);
  if (after < size && css_[after] != ')') {
    pos_ = BadUrlEnd(css_, after);  // "url(a b)" names nothing
    return false;
  }
  pos_ = after < size ? after + 1 : size;
  // An escaped white space byte may end it: trimmed like a string's URL.
  reference.offset = start;
  reference.url = Trimmed(css_.substr(start, end - start), reference.offset);
  return true;
}

// Reads the string of the "@import" at `at`; its url( form is read as any
// other url(.
bool CssReferences::ReadImport(size_t at, CssReference& reference) {
  const size_t name = at + 1;
  const size_t after = name + 6;
  if (!HasWordAt(css_, name, "import") || (after < css_.size() && IsNameByte(css_[after]))) {
    return false;
  }
  const size_t start = SkipBlank(css_, after);
  pos_ = start;
  if (start >= css_.size() || (css_[start] != '"' && css_[start] != '\'')) return false;
  return ReadQuoted(start, reference);
}

// Reads the quoted string at `start` as the reference's address; false when a
// line end cuts it short.
bool CssReferences::ReadQuoted(size_t start, CssReference& reference) {
  const StringSpan span = ReadString(css_, start);
  pos_ = AfterString(span);
  if (span.close == StringClose::kLineEnd) return false;
  reference.offset = start + 1;
  reference.url = Trimmed(css_.substr(start + 1, span.end - start - 1), reference.offset);
  return true;
}

void ExtractCssLinks(std::string_view css, PageLinks& links) {
  links.StartPage(css.size());
  CssReferences references(css);
  CssReference reference;
  std::string parsed;
  size_t counted = 0;
  int32_t line = 0;
  size_t lineStart = 0;
  while (references.Next(reference)) {
    // Lines end at LF, at CR LF (counted at its LF) and at a lone CR.
    for (; counted < reference.offset; ++counted) {
      const char b = css[counted];
      if (b == '\n' || (b == '\r' && (counted + 1 == css.size() || css[counted + 1] != '\n'))) {
        ++line;
        lineStart = counted + 1;
      }
    }
    links.AddUrl(UrlAsParsed(reference.url, parsed),
                 TextPosition::OnLine(line, static_cast<int64_t>(lineStart),
                                      static_cast<int64_t>(reference.offset)));
  }
}

}  // namespace vestrel
