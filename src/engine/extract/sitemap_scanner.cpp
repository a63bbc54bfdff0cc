/*
 * Collects the URLs a site declares about itself, from sitemap XML and from robots.txt, into a
 * PageLinks together with their positions. The sitemap path hops from one "<" to the next, steps
 * over declarations, lets the first element decide the kind, then gathers the text of each loc
 * element into one reused buffer, decoding references on the way. The robots path cuts the text
 * into lines and picks out one field. Both empty the links first and ask a LineCounter for
 * positions in rising order, since it cannot step back.
 */
#include "engine/extract/sitemap_scanner.h"

#include <cstdint>
#include <string>

#include "engine/extract/ascii.h"

namespace vestrel {
namespace {

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Expects a code point already checked by the caller; nothing is rejected here. For example 0xE9
// takes the second branch and becomes 0xC3 0xA9.
void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

/// The character a reference names (the text between "&" and ";"): XML's
/// five, or a character reference of a valid code point; else nothing.
bool AppendReference(std::string_view name, std::string& out) {
  static constexpr std::pair<std::string_view, char> kPredefined[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [entity, c] : kPredefined) {
    if (name == entity) {
      out += c;
      return true;
    }
  }
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  // Eight digits cannot overflow the 32 bits of `code`, even as hex FFFFFFFF, so the range test
  // below sees the true value.
  if (digits.empty() || digits.size() > 8) return false;
  char32_t code = 0;
  for (const char c : digits) {
    const int value = hex ? HexValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (value < 0) return false;
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(value);
  }
  // NUL, surrogates and values past U+10FFFF are refused before anything is appended, so `out` is
  // unchanged on failure.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  AppendUtf8(code, out);
  return true;
}

/// Character data with its references decoded; a reference that names no
/// character (an entity a DTD would declare) stays as written.
void AppendCharacterData(std::string_view text, std::string& out) {
  for (size_t at = 0; at < text.size();) {
    const size_t amp = text.find('&', at);
    out.append(text.substr(at, amp - at));
    if (amp == std::string_view::npos) return;
    const size_t semicolon = text.find(';', amp);
    // The distance limit still admits "&#x10FFFF;", whose semicolon is 9 bytes after the
    // ampersand.
    if (semicolon != std::string_view::npos && semicolon - amp <= 10 &&
        AppendReference(text.substr(amp + 1, semicolon - amp - 1), out)) {
      at = semicolon + 1;
    } else {
      // Only the ampersand is consumed, so a real reference right behind a stray one is still
      // decoded: "a=1&b=2&amp;c" first fails on "b=2&amp", then gives "a=1&b=2&c".
      out += '&';
      at = amp + 1;
    }
  }
}

/// Counts lines forward over one text, for positions in increasing order.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  TextPosition At(size_t offset) {
    for (; counted_ < offset; ++counted_) {
      if (text_[counted_] == '\n') {
        ++line_;
        lineStart_ = counted_ + 1;
      }
    }
    return TextPosition::OnLine(line_, static_cast<int64_t>(lineStart_),
                                static_cast<int64_t>(offset));
  }

 private:
  std::string_view text_;
  size_t counted_ = 0;
  size_t lineStart_ = 0;
  int32_t line_ = 0;
};

/// The end of the markup that starts at `at` with "<!" or "<?": past its
/// closing text, or the end of `xml`. A DOCTYPE's internal subset is passed
/// over whole, never read.
size_t EndOfDeclaration(std::string_view xml, size_t at) {
  std::string_view close = ">";
  if (xml.substr(at, 4) == "<!--") {
    close = "-->";
  } else if (xml.substr(at, 2) == "<?") {
    close = "?>";
  } else if (xml.substr(at, 9) == "<![CDATA[") {
    close = "]]>";
  } else {
    const size_t bracket = xml.find('[', at);
    // A "[" ahead of the first ">" means an internal subset, whose own declarations contain ">";
    // ending at the first one would leave the scan inside the subset.
    if (bracket != std::string_view::npos && bracket < xml.find('>', at)) close = "]>";
  }
  const size_t end = xml.find(close, at + 2);
  return end == std::string_view::npos ? xml.size() : end + close.size();
}

}  // namespace

SitemapKind ExtractSitemapUrls(std::string_view xml, PageLinks& links) {
  links.Clear();
  if (xml.size() >= (uint64_t{1} << 32)) return SitemapKind::kNone;
  LineCounter lines(xml);
  SitemapKind kind = SitemapKind::kNone;
  bool rootSeen = false;
  std::string url;
  for (size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at)) {
    if (at + 1 < xml.size() && (xml[at + 1] == '!' || xml[at + 1] == '?')) {
      at = EndOfDeclaration(xml, at);
      continue;
    }
    size_t nameEnd = at + 1;
    while (nameEnd < xml.size() && !IsXmlSpace(xml[nameEnd]) && xml[nameEnd] != '>' &&
           xml[nameEnd] != '/')
      ++nameEnd;
    const std::string_view name = xml.substr(at + 1, nameEnd - at - 1);
    const size_t tagEnd = xml.find('>', nameEnd);
    if (tagEnd == std::string_view::npos) break;
    at = tagEnd + 1;
    if (name.starts_with('/')) continue;
    if (!rootSeen) {
      rootSeen = true;
      if (name == "urlset") kind = SitemapKind::kUrlSet;
      if (name == "sitemapindex") kind = SitemapKind::kIndex;
      // Any other root ends the read before a single link is added.
      if (kind == SitemapKind::kNone) return kind;
      continue;
    }
    // The name must match exactly, so a prefixed element such as image:loc is not taken; a
    // self-closing tag has no text to read.
    if (name != "loc" || xml[tagEnd - 1] == '/') continue;
    // The URL is the character data up to </loc>, in CDATA sections or not.
    url.clear();
    size_t first = std::string_view::npos;
    bool closed = false;
    // Each turn takes the text up to the next "<", then possibly a CDATA section, whose bytes are
    // copied undecoded: "a&amp;<![CDATA[b&amp;c]]>" yields "a&b&amp;c". Any other markup ends the
    // value.
    while (at < xml.size()) {
      const size_t lt = xml.find('<', at);
      if (lt == std::string_view::npos) break;
      if (first == std::string_view::npos) first = at;
      AppendCharacterData(xml.substr(at, lt - at), url);
      if (xml.substr(lt, 9) == "<![CDATA[") {
        const size_t close = xml.find("]]>", lt + 9);
        if (close == std::string_view::npos) break;
        url.append(xml.substr(lt + 9, close - lt - 9));
        at = close + 3;
        continue;
      }
      at = lt;
      closed = xml.substr(lt, 6) == "</loc>" || xml.substr(lt, 6) == "</loc ";
      break;
    }
    // Stops the whole scan, not just this element; URLs added earlier stay and the kind is still
    // returned.
    if (!closed) break;
    // The position is that of the URL's first byte, after white space.
    while (first < at && IsXmlSpace(xml[first])) ++first;
    std::string room;
    links.AddUrl(UrlAsParsed(url, room), lines.At(first));
  }
  return kind;
}

void ExtractRobotsSitemaps(std::string_view robots, PageLinks& links) {
  links.Clear();
  if (robots.size() >= (uint64_t{1} << 32)) return;
  LineCounter lines(robots);
  for (size_t start = 0; start < robots.size();) {
    // CR LF produces an extra empty line here, which matches nothing; line numbers come from
    // LineCounter, which counts LF alone.
    size_t end = robots.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = robots.size();
    std::string_view line = robots.substr(start, end - start);
    // Everything from "#" on is dropped, even when it stands inside a URL.
    line = line.substr(0, line.find('#'));
    size_t at = 0;
    while (at < line.size() && IsXmlSpace(line[at])) ++at;
    if (EqualsUpper(line.substr(at, 7), "SITEMAP")) {
      size_t colon = at + 7;
      while (colon < line.size() && IsXmlSpace(line[colon])) ++colon;
      if (colon < line.size() && line[colon] == ':') {
        size_t value = colon + 1;
        while (value < line.size() && IsXmlSpace(line[value])) ++value;
        size_t valueEnd = line.size();
        while (valueEnd > value && IsXmlSpace(line[valueEnd - 1])) --valueEnd;
        if (valueEnd > value)
          links.AddUrl(line.substr(value, valueEnd - value), lines.At(start + value));
      }
    }
    start = end + 1;
  }
}

}  // namespace vestrel
