#include "engine/extract/html_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/extract/css_scanner.h"
#include "engine/extract/html_tokenizer.h"

namespace vestrel {
namespace {

// ---- Names ------------------------------------------------------------------

// The attributes read, one bit each in a mask; kEvent is every attribute
// whose name starts with "on".
enum Attr : uint8_t {
  kOther,
  kHref,
  kSrc,
  kSrcset,
  kPoster,
  kData,
  kAction,
  kFormAction,
  kBackground,
  kRel,
  kHttpEquiv,
  kContent,
  kId,
  kName,
  kStyle,
  kXlinkHref,
  kEvent,
};

constexpr uint32_t Bit(Attr attr) {
  return uint32_t{1} << attr;
}

// What else than URLs an element's attributes say.
enum class Special : uint8_t { kNone, kAnchorName, kLinkRel, kBaseHref, kRefresh };

struct ElementRule {
  std::string_view name;
  uint32_t urls = 0;     ///< the attributes that hold one URL
  uint32_t srcsets = 0;  ///< the attributes that hold image candidates
  Special special = Special::kNone;
};

struct AttrName {
  std::string_view name;
  Attr attr = kOther;
};

constexpr ElementRule kElements[] = {
    {"a", Bit(kHref) | Bit(kXlinkHref), 0, Special::kAnchorName},
    {"td", Bit(kBackground)},
    {"th", Bit(kBackground)},
    {"tr", Bit(kBackground)},
    {"img", Bit(kSrc), Bit(kSrcset)},
    {"area", Bit(kHref)},
    {"link", Bit(kHref), 0, Special::kLinkRel},
    {"base", 0, 0, Special::kBaseHref},
    {"form", Bit(kAction)},
    {"body", Bit(kBackground)},
    {"meta", 0, 0, Special::kRefresh},
    {"frame", Bit(kSrc)},
    {"embed", Bit(kSrc)},
    {"track", Bit(kSrc)},
    {"audio", Bit(kSrc)},
    {"video", Bit(kSrc) | Bit(kPoster)},
    {"input", Bit(kSrc) | Bit(kFormAction)},
    {"table", Bit(kBackground)},
    {"script", Bit(kSrc)},
    {"iframe", Bit(kSrc)},
    {"source", Bit(kSrc), Bit(kSrcset)},
    {"object", Bit(kData)},
    {"button", Bit(kFormAction)},
    // SVG: an icon sprite or an image a drawing uses (xlink:href is SVG 1's
    // name for href, also on A); outside SVG, HTML reads <image> as <img>.
    {"use", Bit(kHref) | Bit(kXlinkHref)},
    {"image", Bit(kHref) | Bit(kXlinkHref) | Bit(kSrc)},
    {"feimage", Bit(kHref) | Bit(kXlinkHref)},
};

constexpr AttrName kAttrs[] = {
    {"id", kId},
    {"src", kSrc},
    {"rel", kRel},
    {"href", kHref},
    {"name", kName},
    {"data", kData},
    {"style", kStyle},
    {"srcset", kSrcset},
    {"poster", kPoster},
    {"action", kAction},
    {"content", kContent},
    {"background", kBackground},
    {"formaction", kFormAction},
    {"http-equiv", kHttpEquiv},
    {"xlink:href", kXlinkHref},
};

// A name's slot in a NameTable, from its length and its first and last
// bytes, which tell every name of the tables apart (checked below).
constexpr size_t SlotOf(std::string_view name) {
  const auto first = static_cast<unsigned char>(name.front());
  const auto last = static_cast<unsigned char>(name.back());
  return (first * 3u + last * 5u + name.size() * 11u) & 255u;
}

// A name lookup without hashing a whole name or allocating: the one entry
// that can match sits in the name's slot, and is compared whole.
template <typename Entry, size_t N>
class NameTable {
 public:
  constexpr explicit NameTable(const Entry (&entries)[N]) : entries_(entries) {
    for (size_t i = 0; i < N; ++i) slots_[SlotOf(entries[i].name)] = static_cast<uint8_t>(i + 1);
  }

  /// True when no two entries share a slot.
  constexpr bool SlotsDistinct() const {
    for (size_t i = 0; i < N; ++i) {
      if (slots_[SlotOf(entries_[i].name)] != i + 1) return false;
    }
    return true;
  }

  const Entry* Find(std::string_view name) const {
    if (name.empty()) return nullptr;
    const uint8_t slot = slots_[SlotOf(name)];
    if (slot == 0) return nullptr;
    const Entry& entry = entries_[slot - 1];
    return entry.name == name ? &entry : nullptr;
  }

 private:
  const Entry (&entries_)[N];
  std::array<uint8_t, 256> slots_{};  ///< 1 + the index of the entry in each slot, or 0
};

constexpr NameTable kElementTable(kElements);
constexpr NameTable kAttrTable(kAttrs);
static_assert(kElementTable.SlotsDistinct() && kAttrTable.SlotsDistinct());
constexpr ElementRule kOtherElement{};

const ElementRule& ElementOf(std::string_view name) {
  const ElementRule* rule = kElementTable.Find(name);
  return rule == nullptr ? kOtherElement : *rule;
}

Attr AttrOf(std::string_view name) {
  if (name.size() >= 2 && name[0] == 'o' && name[1] == 'n') return kEvent;
  const AttrName* attr = kAttrTable.Find(name);
  return attr == nullptr ? kOther : attr->attr;
}

// ---- Text helpers -----------------------------------------------------------

// HTML's ASCII white space: TAB, LF, FF, CR, space.
constexpr bool IsSpace(char b) {
  return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f';
}

constexpr char Lower(char b) {
  return b >= 'A' && b <= 'Z' ? static_cast<char>(b + ('a' - 'A')) : b;
}

size_t SkipSpace(std::string_view text, size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

bool EqualsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != lower[i]) return false;
  }
  return true;
}

std::string_view TrimSpace(std::string_view text) {
  size_t start = SkipSpace(text, 0);
  size_t end = text.size();
  while (end > start && IsSpace(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// The length of the scheme and its ":" that `url` begins with, or 0. A single
// letter before the colon is a drive letter, not a scheme.
size_t SchemeLength(std::string_view url) {
  if (url.empty() || Lower(url[0]) < 'a' || Lower(url[0]) > 'z') return 0;
  for (size_t i = 1; i < url.size(); ++i) {
    const char b = Lower(url[i]);
    if (b == ':') return i >= 2 ? i + 1 : 0;
    if (!((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '+' || b == '-' || b == '.')) {
      return 0;
    }
  }
  return 0;
}

// A value of an attribute, a comment or raw text, and the page offset of each
// of its bytes: exact when the value stands in the page as it is; the value's
// start for all of it when character references were decoded.
struct Text {
  std::string_view text;
  uint32_t start = 0;
  bool exact = true;
  uint32_t OffsetOf(size_t i) const { return exact ? start + static_cast<uint32_t>(i) : start; }
};

// ---- Duplicate attributes ---------------------------------------------------

// Whether an attribute is the first of its name in its tag: by looking back
// in a short tag, through the names sorted once in a long one, so that a tag
// of many attributes costs n log n, not n squared.
class FirstNames {
 public:
  void Start(std::span<const HtmlAttribute> attributes) {
    attributes_ = attributes;
    sorted_ = false;
  }

  bool IsFirst(size_t i) {
    if (attributes_.size() <= kLookBack) {
      for (size_t j = 0; j < i; ++j) {
        if (attributes_[j].name == attributes_[i].name) return false;
      }
      return true;
    }
    if (!sorted_) Sort();
    return first_[i] != 0;
  }

 private:
  static constexpr size_t kLookBack = 32;

  void Sort() {
    order_.resize(attributes_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
    std::sort(order_.begin(), order_.end(), [this](uint32_t x, uint32_t y) {
      const std::string_view a = attributes_[x].name, b = attributes_[y].name;
      return a != b ? a < b : x < y;
    });
    first_.assign(order_.size(), 0);
    for (size_t k = 0; k < order_.size(); ++k) {
      first_[order_[k]] = k == 0 || attributes_[order_[k - 1]].name != attributes_[order_[k]].name;
    }
    sorted_ = true;
  }

  std::span<const HtmlAttribute> attributes_;
  std::vector<uint32_t> order_;
  std::vector<uint8_t> first_;
  bool sorted_ = false;
};

// ---- The reader -------------------------------------------------------------

class HtmlLinkReader {
 public:
  HtmlLinkReader(std::string_view page, PageLinks& links)
      : page_(page), tokenizer_(page), links_(links) {}

  void Run() {
    HtmlToken token;
    while (tokenizer_.Next(token)) {
      switch (token.kind) {
        case HtmlTokenKind::kStartTag:
          ReadTag(token);
          break;
        case HtmlTokenKind::kComment:
          ReadIncludeDirective({token.text, token.offset});
          break;
        case HtmlTokenKind::kRawText:
          ReadRawText(token);
          break;
      }
    }
  }

 private:
  void ReadTag(const HtmlToken& tag);
  void ReadBase(const HtmlAttribute& href);
  void ReadUrl(const HtmlAttribute& attribute);
  void ReadSrcset(const Text& value);
  void ReadRefresh(const Text& value);
  void ReadWindowOpens(const Text& text);
  void ReadCss(const Text& css);
  void ReadIncludeDirective(const Text& comment);
  void ReadRawText(const HtmlToken& token);
  void SetBase(std::string_view href);
  void AddLink(std::string_view value, uint32_t offset);
  void AddAsWritten(std::string_view value, uint32_t offset);
  TextPosition PositionAt(uint32_t offset);

  Text ValueOf(const HtmlAttribute& attribute) const {
    const bool exact =
        attribute.valueOffset <= page_.size() &&
        page_.substr(attribute.valueOffset, attribute.value.size()) == attribute.value;
    return {attribute.value, attribute.valueOffset, exact};
  }

  std::string_view page_;
  HtmlTokenizer tokenizer_;
  PageLinks& links_;
  FirstNames firstNames_;
  uint32_t lastOffset_ = 0;
  // The first <base href>, cut at its query and fragment: what a root-relative
  // link is joined to (scheme and host, or nothing), what a query-only link
  // is, and what a relative link is.
  bool hasBase_ = false;
  std::string baseRoot_;
  std::string baseDocument_;
  std::string baseDirectory_;
  std::string joined_;
  std::string parsed_;  ///< a value without the tabs and line ends it held inside
};

const HtmlAttribute* FirstNamed(std::span<const HtmlAttribute> attributes, Attr name) {
  for (const HtmlAttribute& attribute : attributes) {
    if (AttrOf(attribute.name) == name) return &attribute;
  }
  return nullptr;
}

// True when a rel value names something to fetch: any keyword but the two
// that only name a host to connect to early.
bool RelNamesDocument(std::string_view rel) {
  for (size_t at = SkipSpace(rel, 0); at < rel.size(); at = SkipSpace(rel, at)) {
    size_t end = at;
    while (end < rel.size() && !IsSpace(rel[end])) ++end;
    const std::string_view keyword = rel.substr(at, end - at);
    if (!EqualsLower(keyword, "preconnect") && !EqualsLower(keyword, "dns-prefetch")) return true;
    at = end;
  }
  return false;
}

void HtmlLinkReader::ReadTag(const HtmlToken& tag) {
  if (tag.name == "script") links_.MarkScripted();
  const ElementRule& element = ElementOf(tag.name);
  uint32_t urls = element.urls;
  // LINK's rel and META's http-equiv decide what an attribute before them is.
  bool refresh = false;
  if (element.special == Special::kLinkRel) {
    const HtmlAttribute* rel = FirstNamed(tag.attributes, kRel);
    if (rel == nullptr || !RelNamesDocument(rel->value)) urls = 0;
  } else if (element.special == Special::kRefresh) {
    const HtmlAttribute* equiv = FirstNamed(tag.attributes, kHttpEquiv);
    refresh = equiv != nullptr && EqualsLower(TrimSpace(equiv->value), "refresh");
  }
  // SVG 2 reads href before xlink:href: the older name counts only alone.
  if ((urls & Bit(kXlinkHref)) != 0 && FirstNamed(tag.attributes, kHref) != nullptr)
    urls &= ~Bit(kXlinkHref);
  firstNames_.Start(tag.attributes);
  uint32_t seen = 0;  // the fixed names met so far
  for (size_t i = 0; i < tag.attributes.size(); ++i) {
    const HtmlAttribute& attribute = tag.attributes[i];
    const Attr name = AttrOf(attribute.name);
    if (name == kOther) continue;
    if (name == kEvent) {
      // Most event attributes call no window.open; only those pay for the check.
      if (attribute.value.find("window.open") != std::string_view::npos && firstNames_.IsFirst(i)) {
        ReadWindowOpens(ValueOf(attribute));
      }
      continue;
    }
    if ((seen & Bit(name)) != 0) continue;  // HTML keeps the first of duplicates
    seen |= Bit(name);
    if ((urls & Bit(name)) != 0) {
      ReadUrl(attribute);
    } else if ((element.srcsets & Bit(name)) != 0) {
      ReadSrcset(ValueOf(attribute));
    } else if (name == kStyle) {
      ReadCss(ValueOf(attribute));
    } else if (name == kId || (name == kName && element.special == Special::kAnchorName)) {
      if (!attribute.value.empty()) links_.AddAnchor(attribute.value);
    } else if (name == kHref && element.special == Special::kBaseHref) {
      ReadBase(attribute);
    } else if (name == kContent && refresh) {
      ReadRefresh(ValueOf(attribute));
    }
  }
}

// The first BASE with an href sets the base, as browsers take it; a later
// one does nothing. A base is not fetched, so it is no link.
void HtmlLinkReader::ReadBase(const HtmlAttribute& href) {
  if (hasBase_) return;
  const std::string_view value = UrlAsParsed(href.value, parsed_);
  links_.SetBase(value, PositionAt(href.valueOffset));
  SetBase(value);
}

// A URL attribute; a javascript: URL is a script, whose window.open calls are
// links too.
void HtmlLinkReader::ReadUrl(const HtmlAttribute& attribute) {
  AddLink(attribute.value, attribute.valueOffset);
  const std::string_view value = attribute.value;
  const size_t start = SkipSpace(value, 0);
  if (EqualsLower(value.substr(start, 11), "javascript:")) ReadWindowOpens(ValueOf(attribute));
}

// The candidates of a srcset by HTML's rules: candidates are split at commas,
// a URL runs to white space and loses its trailing commas, and descriptors
// (which may hold commas inside parentheses) are passed over.
void HtmlLinkReader::ReadSrcset(const Text& value) {
  const std::string_view text = value.text;
  size_t at = 0;
  for (;;) {
    while (at < text.size() && (IsSpace(text[at]) || text[at] == ',')) ++at;
    if (at == text.size()) return;
    const size_t start = at;
    while (at < text.size() && !IsSpace(text[at])) ++at;
    size_t end = at;
    const bool ended = text[end - 1] == ',';
    while (text[end - 1] == ',') --end;  // the first byte is no comma
    AddLink(text.substr(start, end - start), value.OffsetOf(start));
    if (ended) continue;
    // Descriptors: to a comma outside parentheses, or the end.
    bool inParentheses = false;
    for (; at < text.size(); ++at) {
      const char b = text[at];
      if (inParentheses) {
        inParentheses = b != ')';
      } else if (b == '(') {
        inParentheses = true;
      } else if (b == ',') {
        ++at;
        break;
      }
    }
  }
}

// The URL of a refresh's content, "5; url=next.html" or "5; next.html", by
// HTML's rules: a time, a separator, then the URL, with or without "url=" and
// quotes. No URL, or an empty one, means the page itself and gives no link.
void HtmlLinkReader::ReadRefresh(const Text& value) {
  const std::string_view text = value.text;
  size_t at = SkipSpace(text, 0);
  const size_t digits = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == digits && (at == text.size() || text[at] != '.')) return;
  // A time of 0 seconds (fractions do not count) makes the page a redirect.
  const std::string_view seconds = text.substr(digits, at - digits);
  const bool immediate = seconds.find_first_not_of('0') == std::string_view::npos;
  while (at < text.size() && ((text[at] >= '0' && text[at] <= '9') || text[at] == '.')) ++at;
  if (at == text.size()) return;
  if (text[at] != ';' && text[at] != ',' && !IsSpace(text[at])) return;
  at = SkipSpace(text, at);
  if (at < text.size() && (text[at] == ';' || text[at] == ',')) at = SkipSpace(text, at + 1);
  if (at == text.size()) return;
  // Quotes may stand around the URL after "url=", or when it does not begin
  // with "u"; after a partial "url", the URL is all that follows.
  size_t p = at;
  bool quotable = Lower(text[p]) != 'u';
  if (!quotable && ++p < text.size() && Lower(text[p]) == 'r' && ++p < text.size() &&
      Lower(text[p]) == 'l') {
    p = SkipSpace(text, p + 1);
    if (p < text.size() && text[p] == '=') {
      p = SkipSpace(text, p + 1);
      quotable = true;
    }
  }
  std::string_view url = text.substr(quotable ? p : at);
  if (quotable && !url.empty() && (url[0] == '\'' || url[0] == '"')) {
    url = url.substr(1, url.find(url[0], 1) - 1);  // to the closing quote, or the end
    ++p;
  }
  if (TrimSpace(url).empty()) return;
  AddLink(url, value.OffsetOf(quotable ? p : at));
  if (immediate) links_.MarkRedirect();
}

// Each window.open('…') or window.open("…") of script text: white space may
// stand before and after the "(". The search goes on after the string's
// closing quote; a string that never closes has no quote of its kind after
// it, so no later call searches again to the end.
void HtmlLinkReader::ReadWindowOpens(const Text& script) {
  constexpr std::string_view kCall = "window.open";
  const std::string_view text = script.text;
  size_t at = 0;
  while (text.size() - at >= kCall.size()) {
    const void* found = memmem(text.data() + at, text.size() - at, kCall.data(), kCall.size());
    if (found == nullptr) return;
    at = static_cast<size_t>(static_cast<const char*>(found) - text.data()) + kCall.size();
    size_t open = SkipSpace(text, at);
    if (open == text.size() || text[open] != '(') continue;
    open = SkipSpace(text, open + 1);
    if (open == text.size() || (text[open] != '\'' && text[open] != '"')) continue;
    const size_t close = text.find(text[open], open + 1);
    if (close == std::string_view::npos) continue;
    AddLink(text.substr(open + 1, close - open - 1), script.OffsetOf(open + 1));
    at = close + 1;
  }
}

void HtmlLinkReader::ReadCss(const Text& css) {
  CssReferences references(css.text);
  CssReference reference;
  while (references.Next(reference)) AddLink(reference.url, css.OffsetOf(reference.offset));
}

void HtmlLinkReader::ReadRawText(const HtmlToken& token) {
  const Text text{token.text, token.offset};
  if (token.name == "script") {
    ReadWindowOpens(text);
  } else if (token.name == "style") {
    ReadCss(text);
  }
}

// A server-side include directive: "#exec cgi=…", "#include virtual=…" or
// "#include file=…", names and keywords in any letter case, white space
// around "=", values quoted with ", ' or ` or unquoted. The server reads the
// path from the page's own directory, so it is given as written.
void HtmlLinkReader::ReadIncludeDirective(const Text& comment) {
  const std::string_view text = comment.text;
  if (text.empty() || text[0] != '#') return;
  auto isNameByte = [](char b) {
    return (Lower(b) >= 'a' && Lower(b) <= 'z') || (b >= '0' && b <= '9') || b == '_' || b == '-';
  };
  size_t at = SkipSpace(text, 1);
  const size_t nameStart = at;
  while (at < text.size() && isNameByte(text[at])) ++at;
  const std::string_view directive = text.substr(nameStart, at - nameStart);
  const bool exec = EqualsLower(directive, "exec");
  if (!exec && !EqualsLower(directive, "include")) return;
  for (;;) {
    at = SkipSpace(text, at);
    const size_t keyStart = at;
    while (at < text.size() && isNameByte(text[at])) ++at;
    const std::string_view key = text.substr(keyStart, at - keyStart);
    if (key.empty()) return;
    at = SkipSpace(text, at);
    if (at == text.size() || text[at] != '=') continue;
    at = SkipSpace(text, at + 1);
    if (at == text.size()) return;
    size_t start = at;
    size_t end;
    if (text[at] == '"' || text[at] == '\'' || text[at] == '`') {
      const char quote = text[at];
      start = ++at;
      while (at < text.size() && text[at] != quote) at += text[at] == '\\' ? 2 : 1;
      if (at >= text.size()) return;  // an unclosed value names nothing
      end = at++;
    } else {
      while (at < text.size() && !IsSpace(text[at])) ++at;
      end = at;
    }
    if (exec ? EqualsLower(key, "cgi") : EqualsLower(key, "virtual") || EqualsLower(key, "file")) {
      AddAsWritten(text.substr(start, end - start), comment.OffsetOf(start));
    }
  }
}

void HtmlLinkReader::SetBase(std::string_view href) {
  hasBase_ = true;
  baseDocument_ = href.substr(0, href.find_first_of("?#"));
  const std::string_view document = baseDocument_;
  // An absolute base ("https://host/dir/", "//host/dir/"): its root is its
  // scheme and host, and a base without a path names the host's root.
  const size_t scheme = SchemeLength(document);
  const bool hasHost = document.substr(scheme, 2) == "//";
  size_t pathStart = document.size();
  if (hasHost) pathStart = std::min(document.find('/', scheme + 2), document.size());
  baseRoot_ = hasHost ? document.substr(0, pathStart) : std::string_view();
  if (hasHost && pathStart == document.size()) {
    baseDirectory_ = baseDocument_ + "/";
  } else {
    const size_t slash = document.rfind('/');
    baseDirectory_ =
        slash == std::string_view::npos ? std::string_view() : document.substr(0, slash + 1);
  }
}

// Adds a link as a browser parses it, joined with the base when there is one
// and the link is relative; a fragment-only or empty link is the page itself
// and stays so.
void HtmlLinkReader::AddLink(std::string_view value, uint32_t offset) {
  value = UrlAsParsed(value, parsed_);
  if (!hasBase_ || value.empty() || value[0] == '#' || value.starts_with("//") ||
      SchemeLength(value) != 0) {
    return links_.AddUrl(value, PositionAt(offset));
  }
  const std::string& prefix =
      value[0] == '/' ? baseRoot_ : (value[0] == '?' ? baseDocument_ : baseDirectory_);
  joined_.assign(prefix);
  joined_.append(value);
  links_.AddUrl(joined_, PositionAt(offset));
}

void HtmlLinkReader::AddAsWritten(std::string_view value, uint32_t offset) {
  links_.AddUrl(TrimSpace(value), PositionAt(offset));
}

// The tokenizer counts lines forward only; links come in page order, and an
// offset that would step back (it cannot, in page order) is held at the last.
TextPosition HtmlLinkReader::PositionAt(uint32_t offset) {
  lastOffset_ = std::max(lastOffset_, offset);
  return tokenizer_.PositionAt(lastOffset_);
}

}  // namespace

void ExtractHtmlLinks(std::string_view page, PageLinks& links) {
  links.Clear();
  if (page.size() >= (uint64_t{1} << 32)) return;
  links.StartPage(page.size());
  HtmlLinkReader(page, links).Run();
}

}  // namespace vestrel
