#include "gumbo_oracle.h"

#include <gumbo.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/extract/html_tokenizer.h"

// What is compared: every start tag our tokenizer reads against the element
// gumbo builds from the start tag at the same place ('<' at the same offset):
// the tag's name and all its attributes, names and values, in page order, the
// first of each name only (as gumbo compares names). All attributes, not only the ones links live
// in: a wrong boundary in any attribute moves the ones after it. Elements gumbo makes without a
// start tag of the page (the implied html, head, body and tbody, "</br>" and "</p>" made elements,
// the form and input of an isindex) are not compared; nor are the copies its adoption agency and
// its reconstruction of formatting elements make (one tag, one comparison). Names are compared as
// HTML's tokenizer gives them: a tag's name as written (not <image> made img), svg and math
// attributes without their adjustments (viewBox, xlink:href in the xlink namespace). A frameset
// that replaces the body takes the body's elements out of gumbo's tree: those are read from the
// page up to the frameset, which gumbo reads alike up to there.
//
// Text is compared as gumbo's input stream sees it, on both sides: CR LF and
// CR as LF (a CR from "&#13;" stays a CR); NUL, bytes that are not UTF-8
// (each maximal run, as gumbo replaces them; Shift-JIS pages among them),
// control characters and noncharacters as U+FFFD. Our tokenizer keeps the
// page's bytes on purpose.
//
// The differences allowed, each matched narrowly; anything else is a finding:
//
//  kDroppedStartTag       gumbo's tokenizer reads the start tag, its tree
//                         builder drops it: frame, head, caption, col, td...
//                         out of place, nearly every tag inside select or a
//                         frameset, a nested form, a late frameset, an
//                         isindex (rewritten to elements of no tag). Matched
//                         by a probe: gumbo parses the page up to the tag
//                         with the tag renamed template (or noframes), which
//                         every insertion mode keeps, and must build it.
//  kRepeatedHtmlBody      A repeated html or body tag adds its attributes to
//                         the first element, except names it already has.
//                         Matched attribute by attribute.
//  kForeignRawTextName    In svg and math, script, style, title, textarea,
//                         xmp, iframe, noembed and plaintext are ordinary
//                         elements: their content is markup to gumbo, raw
//                         text to us (no tree, no namespaces). Matched by the
//                         namespace of gumbo's element for that start tag.
//  kDroppedRawTextElement The tree builder drops a raw-text element's start
//                         tag (style, xmp, iframe, noembed, title, plaintext
//                         in select; any in a frameset), so gumbo's tokenizer
//                         never reads its content as raw text. Matched by the
//                         probe of kDroppedStartTag.
//  kNoframesRawText       gumbo reads noframes' content as raw text; we read
//                         it as markup on purpose (old framed sites put their
//                         navigation there).
//  kScriptEscapes         Script's escaped states are not modelled: "<!--
//                         <script>" inside a script lets gumbo's script run
//                         past the first "</script>", ours ends there. Only
//                         where our script text holds "<!--".
//  kCdataSection          CDATA sections, which gumbo reads inside svg and
//                         math, are bogus comments to us (up to the first
//                         '>'). Found in the text gumbo gives svg and math.
//  kNulStartingName       gumbo 0.10.1 drops a NUL that starts an attribute
//                         name ("<a \0d=x>" gives "d", and then drops a later
//                         d as a duplicate); HTML makes it U+FFFD. Our names
//                         are compared without that NUL.
//  kNumericOverflow       gumbo 0.10.1 reads a numeric character reference
//                         into a 32-bit int that wraps ("&#x100000061;" gives
//                         'a', "&#2147483648;" nothing); HTML gives U+FFFD.
//                         Only that attribute's value goes uncompared. One
//                         that wraps to -1 ("&#xFFFFFFFF;"), gumbo's mark for
//                         no character, makes its tokenizer skip the byte
//                         after it (a closing quote, a '<'): the page is
//                         compared only up to the tag holding it.
//
// Where a raw-text or CDATA difference leaves the two tokenizers in different
// states, the stretch they read differently is left out, and with it any
// markup starting inside that reaches past its end (a comment, a tag with a
// quoted '>'), so comparison starts again where both are back in the text.
//
// Not allowances, since both agree: noscript is markup to both (gumbo's
// scripting is off); named references (our decoder knows HTML's full table).

namespace vestrel::oracle {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsTagSpace(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
}

// ---------------------------------------------------------------------------
// Text as gumbo's input stream makes it.

/// One character of UTF-8 as gumbo's decoder reads it: an invalid sequence is
/// one unit of its longest valid start (at least one byte), never eating an
/// ASCII byte.
struct Unit {
  char32_t code = 0;
  size_t size = 1;
  bool valid = true;
};

Unit DecodeAt(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return {lead, 1, true};
  int more = 0;
  char32_t code = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0xFFFD, 1, false};
  }
  size_t j = i + 1;
  for (int k = 0; k < more; ++k, ++j) {
    if (j >= text.size()) return {0xFFFD, j - i, false};
    const auto b = static_cast<unsigned char>(text[j]);
    if (b < low || b > high) return {0xFFFD, j - i, false};
    code = (code << 6) | (b & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {code, j - i, true};
}

/// Code points gumbo 0.10.1's input stream makes U+FFFD of.
bool GumboReplaces(char32_t c) {
  return c == 0 || (c >= 0x1 && c <= 0x8) || c == 0xB || (c >= 0xE && c <= 0x1F) ||
         (c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

/// `text` with what gumbo's input stream makes U+FFFD of made so: NUL,
/// invalid UTF-8, control characters and noncharacters.
std::string Replaced(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Unit unit = DecodeAt(text, i);
    if (!unit.valid || GumboReplaces(unit.code)) {
      out += kReplacement;
    } else {
      out += text.substr(i, unit.size);
    }
    i += unit.size;
  }
  return out;
}

/// Whether ours[i...] and gumbo[j...] are alike but for line ends: the page's
/// CR LF and CR are LF to gumbo, while a CR from "&#13;" stays a CR in both.
bool SameLineEnds(std::string_view ours, std::string_view gumbo, size_t i, size_t j,
                  std::set<std::pair<size_t, size_t>>& failed) {
  while (i < ours.size() && j < gumbo.size() && ours[i] != '\r') {
    if (ours[i++] != gumbo[j++]) return false;
  }
  if (i == ours.size() || j == gumbo.size()) return i == ours.size() && j == gumbo.size();
  if (!failed.insert({i, j}).second) return false;
  if (gumbo[j] == '\r') return SameLineEnds(ours, gumbo, i + 1, j + 1, failed);
  if (gumbo[j] != '\n') return false;
  if (i + 1 < ours.size() && ours[i + 1] == '\n' &&
      SameLineEnds(ours, gumbo, i + 2, j + 1, failed)) {
    return true;
  }
  return SameLineEnds(ours, gumbo, i + 1, j + 1, failed);
}

/// Whether our tokenizer's `ours` is gumbo's `gumbo` as its input stream
/// would make it (see the head of this file).
bool SameText(std::string_view ours, std::string_view gumbo) {
  if (ours == gumbo) return true;
  std::set<std::pair<size_t, size_t>> failed;
  return SameLineEnds(Replaced(ours), Replaced(gumbo), 0, 0, failed);
}

/// The first attribute of each name, names as gumbo compares them (U+FFFD
/// for NUL, controls and bytes that are not UTF-8). gumbo 0.10.1 drops a NUL
/// that starts a name first (kNulStartingName); `nulDropped` tells whether a
/// name started with one.
std::vector<Triple> FirstOfEachName(const std::vector<Triple>& attributes, bool& nulDropped) {
  nulDropped = false;
  std::vector<Triple> kept;
  std::vector<std::string> seen;
  for (Triple a : attributes) {
    if (a.name.starts_with('\0')) {
      a.name.erase(0, 1);
      nulDropped = true;
    }
    std::string key = Replaced(a.name);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(std::move(key));
    kept.push_back(std::move(a));
  }
  return kept;
}

// ---------------------------------------------------------------------------
// Markup extents by HTML's tokenizer states, for the page in the data state.

/// After the name of the tag whose "<" (or "</") is at `at`.
uint32_t NameEnd(std::string_view page, uint32_t at) {
  size_t i = at + 1;
  if (i < page.size() && page[i] == '/') ++i;
  while (i < page.size() && !IsTagSpace(page[i]) && page[i] != '/' && page[i] != '>') ++i;
  return static_cast<uint32_t>(i);
}

/// After the '>' of the tag whose "<" is at `at`; the page's size when the
/// page ends inside it.
uint32_t TagEnd(std::string_view page, uint32_t at) {
  const size_t n = page.size();
  size_t i = NameEnd(page, at);
  while (i < n) {
    if (IsTagSpace(page[i]) || page[i] == '/') {
      ++i;
      continue;
    }
    if (page[i] == '>') return static_cast<uint32_t>(i + 1);
    ++i;  // an attribute name's first byte, whatever it is
    while (i < n && !IsTagSpace(page[i]) && page[i] != '/' && page[i] != '>' && page[i] != '=') ++i;
    while (i < n && IsTagSpace(page[i])) ++i;
    if (i == n || page[i] != '=') continue;
    ++i;
    while (i < n && IsTagSpace(page[i])) ++i;
    if (i < n && (page[i] == '"' || page[i] == '\'')) {
      const size_t close = page.find(page[i], i + 1);
      if (close == std::string_view::npos) return static_cast<uint32_t>(n);
      i = close + 1;
    } else {
      while (i < n && !IsTagSpace(page[i]) && page[i] != '>') ++i;
    }
  }
  return static_cast<uint32_t>(n);
}

/// After the '>' that follows `from`, or the page's size.
uint32_t AfterNextGreater(std::string_view page, size_t from) {
  const size_t close = page.find('>', from);
  return static_cast<uint32_t>(close == std::string_view::npos ? page.size() : close + 1);
}

/// After the comment whose "<!--" is at `at`.
uint32_t CommentEnd(std::string_view page, uint32_t at) {
  const size_t start = at + 4;
  if (page.substr(start, 1) == ">") return static_cast<uint32_t>(start + 1);
  if (page.substr(start, 2) == "->") return static_cast<uint32_t>(start + 2);
  for (size_t close = page.find('>', start); close != std::string_view::npos;
       close = page.find('>', close + 1)) {
    const std::string_view before = page.substr(start, close - start);
    if (before.ends_with("--") || before.ends_with("--!")) return static_cast<uint32_t>(close + 1);
  }
  return static_cast<uint32_t>(page.size());
}

/// The raw-text elements of either reader (noframes is gumbo's only).
bool IsRawTextName(std::string_view name) {
  for (const std::string_view raw : {"script", "style", "textarea", "title", "xmp", "iframe",
                                     "noembed", "noframes", "plaintext"}) {
    if (name == raw) return true;
  }
  return false;
}

/// Where the end tag "</name" of a raw-text element starts, from `from`.
size_t RawTextClose(std::string_view page, std::string_view name, size_t from) {
  for (size_t open = page.find("</", from); open != std::string_view::npos;
       open = page.find("</", open + 1)) {
    const size_t after = open + 2 + name.size();
    if (after < page.size() && AsciiLower(page.substr(open + 2, name.size())) == name &&
        (IsTagSpace(page[after]) || page[after] == '/' || page[after] == '>')) {
      return open;
    }
  }
  return std::string_view::npos;
}

/// How far the markup that starts with the '<' at `at` can reach when read in
/// the data state: a comment, a bogus comment, a tag, or a raw-text element
/// with its content and end tag.
uint32_t ConstructEnd(std::string_view page, uint32_t at) {
  const std::string_view rest = page.substr(at);
  if (rest.starts_with("<!--")) return CommentEnd(page, at);
  if (rest.size() < 2) return at + 1;
  const char next = rest[1];
  if (next == '!' || next == '?') return AfterNextGreater(page, at + 2);
  if (next == '/') {
    if (rest.size() > 2 && IsAsciiLetter(rest[2])) return TagEnd(page, at);
    return rest.size() > 2 && rest[2] == '>' ? at + 3 : AfterNextGreater(page, at + 2);
  }
  if (!IsAsciiLetter(next)) return at + 1;
  const uint32_t end = TagEnd(page, at);
  const std::string name = AsciiLower(page.substr(at + 1, NameEnd(page, at) - at - 1));
  if (end == page.size() || !IsRawTextName(name)) return end;
  if (name == "plaintext") return static_cast<uint32_t>(page.size());
  const size_t close = RawTextClose(page, name, end);
  return close == std::string_view::npos ? static_cast<uint32_t>(page.size())
                                         : TagEnd(page, static_cast<uint32_t>(close));
}

/// The numeric character reference whose "&#" is at `at`.
struct NumericReference {
  uint64_t value = 0;    ///< capped at 2^40
  uint32_t wrapped = 0;  ///< as gumbo's int holds it
};

NumericReference ReadNumericReference(std::string_view text, size_t at) {
  size_t i = at + 2;
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  const uint32_t base = hex ? 16 : 10;
  NumericReference reference;
  for (i += hex ? 1 : 0; i < text.size(); ++i) {
    const char c = static_cast<char>(text[i] | 0x20);
    uint32_t digit = 0;
    if (text[i] >= '0' && text[i] <= '9') {
      digit = static_cast<uint32_t>(text[i] - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else {
      break;
    }
    reference.value = std::min<uint64_t>(reference.value * base + digit, 1ull << 40);
    reference.wrapped = reference.wrapped * base + digit;
  }
  return reference;
}

/// Whether `raw` (an attribute as written) holds a numeric character
/// reference of 2^31 or more, which gumbo's int wraps.
bool HasOverflowingNumericReference(std::string_view raw) {
  for (size_t i = raw.find("&#"); i != std::string_view::npos; i = raw.find("&#", i + 2)) {
    if (ReadNumericReference(raw, i).value >= (1ull << 31)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// gumbo's reading.

struct GumboDocument {
  explicit GumboDocument(std::string_view page)
      : output(gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size())) {}
  ~GumboDocument() { gumbo_destroy_output(&kGumboDefaultOptions, output); }
  GumboDocument(const GumboDocument&) = delete;
  GumboDocument& operator=(const GumboDocument&) = delete;
  GumboOutput* output;
};

/// Calls `visit` on every node under the document, parents first.
template <typename Visit>
void ForEachNode(const GumboOutput* output, Visit visit) {
  std::vector<const GumboNode*> stack{output->document};
  while (!stack.empty()) {
    const GumboNode* node = stack.back();
    stack.pop_back();
    visit(node);
    const GumboVector* children = nullptr;
    if (node->type == GUMBO_NODE_DOCUMENT) children = &node->v.document.children;
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
      children = &node->v.element.children;
    }
    if (children == nullptr) continue;
    for (unsigned i = children->length; i-- > 0;) {
      stack.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
  }
}

bool IsElement(const GumboNode* node) {
  return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

/// Where `data` points in `page`, if it does.
bool OffsetIn(std::string_view page, const char* data, uint32_t& offset) {
  if (data == nullptr || data < page.data() || data >= page.data() + page.size()) return false;
  offset = static_cast<uint32_t>(data - page.data());
  return true;
}

/// Where the start tag an element was built from stands, if it was. gumbo
/// counts a "</>" before a tag, which makes no token, as the tag's text.
bool StartTagOf(std::string_view page, const GumboElement& element, uint32_t& at) {
  if (!OffsetIn(page, element.original_tag.data, at)) return false;
  std::string_view text(element.original_tag.data, element.original_tag.length);
  while (text.starts_with("</>")) text.remove_prefix(3);
  at = static_cast<uint32_t>(text.data() - page.data());
  return text.size() >= 2 && text[0] == '<' && text[1] != '/';
}

struct GumboElementInfo {
  StartTag tag;
  std::vector<uint32_t> nameAts;  ///< where each attribute's name stands
  uint32_t tagEnd = 0;
  bool foreign = false;
  GumboTag kind = GUMBO_TAG_UNKNOWN;
  uint32_t contentEnd = 0;  ///< a raw-text element's: after its text; tagEnd for others
};

/// An attribute of the html or body element, with where its name stands.
struct HeldAttribute {
  Triple triple;
  uint32_t nameAt = 0;
};

struct GumboReading {
  std::map<uint32_t, GumboElementInfo> elements;  ///< by where their start tag stands
  std::vector<HeldAttribute> html;                ///< the attributes of html
  std::vector<HeldAttribute> body;                ///< ... and of body
  bool hasHtml = false;
  bool hasBody = false;
  std::vector<std::pair<uint32_t, uint32_t>> cdata;  ///< [from, to)
};

std::string AttributeName(const GumboAttribute& attribute, bool foreign) {
  // svg and math adjust names (viewBox, xlink:href -> href in the xlink
  // namespace): take them back to the names HTML's tokenizer gives.
  const std::string name = foreign ? AsciiLower(attribute.name) : attribute.name;
  switch (attribute.attr_namespace) {
    case GUMBO_ATTR_NAMESPACE_XLINK:
      return "xlink:" + name;
    case GUMBO_ATTR_NAMESPACE_XML:
      return "xml:" + name;
    case GUMBO_ATTR_NAMESPACE_XMLNS:
      return name == "xmlns" ? name : "xmlns:" + name;
    case GUMBO_ATTR_NAMESPACE_NONE:
      break;
  }
  return name;
}

uint32_t ContentEnd(std::string_view page, const GumboElement& element, uint32_t tagEnd) {
  uint32_t end = tagEnd;
  for (unsigned i = 0; i < element.children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
    uint32_t at = 0;
    if (child->type == GUMBO_NODE_TEXT && OffsetIn(page, child->v.text.original_text.data, at)) {
      end = std::max(end, static_cast<uint32_t>(at + child->v.text.original_text.length));
    }
  }
  return end;
}

void AddElement(std::string_view page, const GumboNode* node, uint32_t at, GumboReading& reading) {
  if (reading.elements.count(at) != 0) return;  // a copy of an element already seen
  const GumboElement& element = node->v.element;
  GumboElementInfo& info = reading.elements[at];
  info.foreign = element.tag_namespace != GUMBO_NAMESPACE_HTML;
  info.kind = element.tag;
  info.tagEnd =
      static_cast<uint32_t>(element.original_tag.data + element.original_tag.length - page.data());
  info.tag.at = at;
  info.tag.name = Replaced(AsciiLower(page.substr(at + 1, NameEnd(page, at) - at - 1)));
  for (unsigned i = 0; i < element.attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
    uint32_t nameAt = 0;
    if (!OffsetIn(page, attribute->original_name.data, nameAt) || nameAt < at ||
        nameAt >= info.tagEnd) {
      continue;  // added from another tag (html, body), or made by the parser
    }
    info.tag.attributes.push_back(
        {at, info.tag.name, AttributeName(*attribute, info.foreign), attribute->value});
    info.nameAts.push_back(nameAt);
  }
  const bool rawText = !info.foreign && IsRawTextName(gumbo_normalized_tagname(element.tag));
  info.contentEnd = rawText ? ContentEnd(page, element, info.tagEnd) : info.tagEnd;
}

/// Records every attribute of the html or body element, with where its name
/// stands (a later tag's attributes are added to the first element).
void AddHeld(std::string_view page, const GumboNode* node, GumboReading& reading) {
  const GumboElement& element = node->v.element;
  if (element.tag_namespace != GUMBO_NAMESPACE_HTML) return;
  if (element.tag != GUMBO_TAG_HTML && element.tag != GUMBO_TAG_BODY) return;
  const bool html = element.tag == GUMBO_TAG_HTML;
  (html ? reading.hasHtml : reading.hasBody) = true;
  for (unsigned i = 0; i < element.attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
    HeldAttribute held;
    if (!OffsetIn(page, attribute->original_name.data, held.nameAt)) continue;
    held.triple = {held.nameAt, html ? "html" : "body", attribute->name, attribute->value};
    (html ? reading.html : reading.body).push_back(held);
  }
}

/// The CDATA sections in the text of a foreign element. gumbo gives their
/// text in one node with the text after them, so they are found in the
/// node's text as written.
void AddCdataSections(std::string_view page, const GumboNode* node, GumboReading& reading) {
  if (node->type != GUMBO_NODE_TEXT && node->type != GUMBO_NODE_CDATA) return;
  const GumboNode* parent = node->parent;
  if (parent == nullptr || !IsElement(parent) ||
      parent->v.element.tag_namespace == GUMBO_NAMESPACE_HTML) {
    return;
  }
  uint32_t at = 0;
  if (!OffsetIn(page, node->v.text.original_text.data, at)) return;
  const std::string_view text = page.substr(at, node->v.text.original_text.length);
  for (size_t open = text.find("<![CDATA["); open != std::string_view::npos;
       open = text.find("<![CDATA[", open + 1)) {
    const size_t from = at + open;
    const size_t close = page.find("]]>", from + 9);
    const size_t to = close == std::string_view::npos ? page.size() : close + 3;
    reading.cdata.emplace_back(static_cast<uint32_t>(from), static_cast<uint32_t>(to));
  }
}

GumboReading ReadTree(std::string_view page) {
  GumboReading reading;
  const GumboDocument document(page);
  ForEachNode(document.output, [&](const GumboNode* node) {
    AddCdataSections(page, node, reading);
    if (!IsElement(node)) return;
    AddHeld(page, node, reading);
    uint32_t at = 0;
    if (StartTagOf(page, node->v.element, at)) AddElement(page, node, at, reading);
  });
  return reading;
}

/// Where the first frameset element's start tag stands, or 0 for none.
uint32_t FirstFrameset(const GumboReading& reading) {
  for (const auto& [at, element] : reading.elements) {
    if (!element.foreign && element.kind == GUMBO_TAG_FRAMESET) return at;
  }
  return 0;
}

/// gumbo's tree of `page`. A frameset that replaces the body takes the body's
/// elements out of the tree; they are read from the page up to the frameset,
/// which gumbo reads alike up to there.
GumboReading ReadWithGumbo(std::string_view page) {
  GumboReading reading = ReadTree(page);
  const uint32_t frameset = FirstFrameset(reading);
  if (frameset == 0) return reading;
  GumboReading before = ReadTree(page.substr(0, frameset));
  reading.elements.merge(before.elements);  // keeps the elements it has
  for (const auto& cdata : before.cdata) {
    if (std::find(reading.cdata.begin(), reading.cdata.end(), cdata) == reading.cdata.end()) {
      reading.cdata.push_back(cdata);
    }
  }
  if (!reading.hasBody) {
    reading.body = std::move(before.body);
    reading.hasBody = before.hasBody;
  }
  return reading;
}

/// Whether gumbo's tokenizer reads a start tag at `at` (its tree builder may
/// then drop it): the page up to there, with the tag renamed to an element
/// every insertion mode inserts (template; noframes in a frameset), must give
/// an element built from it.
bool GumboReadsStartTagAt(std::string_view page, uint32_t at) {
  const uint32_t nameEnd = NameEnd(page, at);
  const uint32_t tagEnd = TagEnd(page, at);
  for (const std::string_view name : {"template", "noframes"}) {
    std::string probe(page.substr(0, at));
    probe += '<';
    probe += name;
    probe += page.substr(nameEnd, tagEnd - nameEnd);
    const GumboDocument document(probe);
    bool built = false;
    ForEachNode(document.output, [&](const GumboNode* node) {
      uint32_t offset = 0;
      built =
          built || (IsElement(node) && StartTagOf(probe, node->v.element, offset) && offset == at);
    });
    if (built) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The comparison.

/// A stretch the two tokenizers read differently for an allowed reason.
struct Stretch {
  uint32_t from = 0;
  uint32_t to = 0;
};

class Comparer {
 public:
  Comparer(std::string_view page, const TokenizerReading& ours)
      : page_(page), ours_(ours), gumbo_(ReadWithGumbo(page)) {
    for (const StartTag& tag : ours_.tags) ourTags_[tag.at] = &tag;
    for (const RawText& raw : ours_.rawTexts) ourRawTextEnds_[raw.tagAt] = raw.to;
  }

  Comparison Run() {
    FindStretches();
    for (const StartTag& tag : ours_.tags) {
      if (!Excluded(tag.at)) CompareOurTag(tag);
    }
    for (const auto& [at, element] : gumbo_.elements) {
      if (ourTags_.count(at) == 0 && !Excluded(at)) {
        Unexplained(at, "gumbo reads a start tag <" + element.tag.name + "> that ours misses");
      }
    }
    CheckMergedAttributes(gumbo_.html, "html");
    CheckMergedAttributes(gumbo_.body, "body");
    return std::move(result_);
  }

 private:
  void Unexplained(uint32_t at, std::string what) {
    result_.unexplained.push_back({at, std::move(what)});
  }
  void Excused(Allowed allowed, uint32_t at) { result_.excused.push_back({allowed, at}); }

  bool Excluded(uint32_t at) const {
    return std::any_of(stretches_.begin(), stretches_.end(),
                       [at](const Stretch& s) { return at >= s.from && at < s.to; });
  }

  bool ReadsStartTagAt(uint32_t at) {
    const auto [cached, inserted] = probes_.try_emplace(at, false);
    if (inserted) cached->second = GumboReadsStartTagAt(page_, at);
    return cached->second;
  }

  /// Leaves out [from, to) and any markup starting in it that reaches past it:
  /// as HTML reads markup, and as each reader read its raw text.
  void AddStretch(Allowed allowed, uint32_t excuseAt, uint32_t from, uint32_t to) {
    Excused(allowed, excuseAt);
    for (uint32_t i = from; i < to && to < page_.size(); ++i) {
      if (page_[i] == '<') to = std::max({to, ConstructEnd(page_, i), RawTextReach(i)});
    }
    stretches_.push_back({from, to});
  }

  /// Where the raw text of an element whose start tag is at `at` ends, to
  /// either reader; `at` when there is none.
  uint32_t RawTextReach(uint32_t at) const {
    uint32_t reach = at;
    const auto element = gumbo_.elements.find(at);
    if (element != gumbo_.elements.end()) reach = element->second.contentEnd;
    const auto raw = ourRawTextEnds_.find(at);
    if (raw != ourRawTextEnds_.end()) reach = std::max(reach, raw->second);
    return reach;
  }

  void FindStretches() {
    for (const RawText& raw : ours_.rawTexts) {
      const auto element = gumbo_.elements.find(raw.tagAt);
      if (element == gumbo_.elements.end()) {
        if (ReadsStartTagAt(raw.tagAt)) {
          AddStretch(Allowed::kDroppedRawTextElement, raw.tagAt, raw.from, raw.to);
        }
      } else if (element->second.foreign) {
        AddStretch(Allowed::kForeignRawTextName, raw.tagAt, raw.from, raw.to);
      } else if (raw.script && element->second.kind == GUMBO_TAG_SCRIPT &&
                 element->second.contentEnd > raw.to &&
                 page_.substr(raw.from, raw.to - raw.from).find("<!--") != std::string_view::npos) {
        AddStretch(Allowed::kScriptEscapes, raw.tagAt, raw.to, element->second.contentEnd);
      }
    }
    for (const auto& [at, element] : gumbo_.elements) {
      if (!element.foreign && element.kind == GUMBO_TAG_NOFRAMES &&
          element.contentEnd > element.tagEnd) {
        AddStretch(Allowed::kNoframesRawText, at, element.tagEnd, element.contentEnd);
      }
    }
    for (const auto& [from, to] : gumbo_.cdata) AddStretch(Allowed::kCdataSection, from, from, to);
    for (size_t i = page_.find("&#"); i != std::string_view::npos; i = page_.find("&#", i + 2)) {
      if (ReadNumericReference(page_, i).wrapped == 0xFFFFFFFF) {
        const auto at = static_cast<uint32_t>(i);
        const uint32_t from = TagHolding(at);
        AddStretch(Allowed::kNumericOverflow, at, from, static_cast<uint32_t>(page_.size()));
        break;
      }
    }
  }

  /// Where our start tag that `at` stands in begins, or `at` itself.
  uint32_t TagHolding(uint32_t at) const {
    auto tag = ourTags_.upper_bound(at);
    if (tag == ourTags_.begin()) return at;
    --tag;
    return at < TagEnd(page_, tag->first) ? tag->first : at;
  }

  void CompareOurTag(const StartTag& tag) {
    const auto element = gumbo_.elements.find(tag.at);
    if (element != gumbo_.elements.end()) {
      CompareTags(tag, element->second);
    } else if ((tag.name == "html" || tag.name == "body") && MergedInto(tag)) {
      Excused(Allowed::kRepeatedHtmlBody, tag.at);
    } else if (ReadsStartTagAt(tag.at)) {
      Excused(Allowed::kDroppedStartTag, tag.at);
    } else {
      Unexplained(tag.at, "ours reads a start tag <" + tag.name + "> where gumbo reads none");
    }
  }

  void CompareTags(const StartTag& ours, const GumboElementInfo& gumbo) {
    if (!SameText(ours.name, gumbo.tag.name)) {
      Unexplained(ours.at,
                  "the tag's name: ours <" + ours.name + ">, gumbo <" + gumbo.tag.name + ">");
      return;
    }
    const std::vector<Triple>& theirs = gumbo.tag.attributes;
    bool nulDropped = false;
    const std::vector<Triple> attributes = FirstOfEachName(ours.attributes, nulDropped);
    if (nulDropped) Excused(Allowed::kNulStartingName, ours.at);
    if (attributes.size() != theirs.size()) {
      Unexplained(ours.at, "<" + ours.name + "> has " + std::to_string(attributes.size()) +
                               " attributes to ours, " + std::to_string(theirs.size()) +
                               " to gumbo");
      return;
    }
    for (size_t i = 0; i < theirs.size(); ++i) {
      const Triple& mine = attributes[i];
      const uint32_t nameAt = gumbo.nameAts[i];
      if (!SameText(mine.name, theirs[i].name)) {
        Unexplained(ours.at, "attribute " + std::to_string(i + 1) + " of <" + ours.name +
                                 ">: ours " + mine.name + ", gumbo " + theirs[i].name);
        continue;
      }
      const uint32_t end = i + 1 < theirs.size() ? gumbo.nameAts[i + 1] : gumbo.tagEnd;
      if (!SameValue(mine.value, theirs[i].value, nameAt, end)) {
        Unexplained(ours.at, "the value of " + mine.name + " in <" + ours.name + ">");
      }
    }
  }

  /// Whether the values are alike, or differ only by kNumericOverflow; the
  /// attribute is written in [nameAt, end).
  bool SameValue(std::string_view ours, std::string_view gumbo, uint32_t nameAt, uint32_t end) {
    if (SameText(ours, gumbo)) return true;
    if (!HasOverflowingNumericReference(page_.substr(nameAt, end - nameAt))) return false;
    Excused(Allowed::kNumericOverflow, nameAt);
    return true;
  }

  /// Whether gumbo added the attributes of the repeated html or body tag
  /// `tag` to its first element: those it did not have already, all alike.
  bool MergedInto(const StartTag& tag) {
    const bool html = tag.name == "html";
    if (!(html ? gumbo_.hasHtml : gumbo_.hasBody)) return false;
    const std::vector<HeldAttribute>& held = html ? gumbo_.html : gumbo_.body;
    const uint32_t end = TagEnd(page_, tag.at);
    const auto inTag = [&](const HeldAttribute& a) { return a.nameAt > tag.at && a.nameAt < end; };
    std::vector<const HeldAttribute*> added;
    for (const HeldAttribute& a : held) {
      if (inTag(a)) added.push_back(&a);
    }
    bool nulDropped = false;
    size_t next = 0;
    for (const Triple& mine : FirstOfEachName(tag.attributes, nulDropped)) {
      const bool heldBefore = std::any_of(held.begin(), held.end(), [&](const HeldAttribute& a) {
        return !inTag(a) && SameText(mine.name, a.triple.name);
      });
      if (heldBefore) continue;
      if (next == added.size() || !SameText(mine.name, added[next]->triple.name)) return false;
      const uint32_t nameAt = added[next]->nameAt;
      const uint32_t valueEnd = next + 1 < added.size() ? added[next + 1]->nameAt : end;
      if (!SameValue(mine.value, added[next]->triple.value, nameAt, valueEnd)) return false;
      ++next;
    }
    if (next != added.size()) return false;
    mergedFrom_.push_back({tag.at, end});
    return true;
  }

  /// Every attribute gumbo added to html or body from a later tag must come
  /// from a tag ours read and matched (MergedInto).
  void CheckMergedAttributes(const std::vector<HeldAttribute>& held, std::string_view element) {
    for (const HeldAttribute& a : held) {
      if (OwnTagHolds(a.nameAt) || Excluded(a.nameAt)) continue;
      const bool matched =
          std::any_of(mergedFrom_.begin(), mergedFrom_.end(),
                      [&](const Stretch& s) { return a.nameAt > s.from && a.nameAt < s.to; });
      if (!matched) {
        Unexplained(a.nameAt, "gumbo adds " + a.triple.name + " to <" + std::string(element) +
                                  "> from a tag ours does not read so");
      }
    }
  }

  /// Whether the attribute name at `nameAt` stands in a start tag gumbo built
  /// an element from.
  bool OwnTagHolds(uint32_t nameAt) const {
    auto element = gumbo_.elements.upper_bound(nameAt);
    if (element == gumbo_.elements.begin()) return false;
    --element;
    return nameAt < element->second.tagEnd;
  }

  std::string_view page_;
  const TokenizerReading& ours_;
  GumboReading gumbo_;
  std::map<uint32_t, const StartTag*> ourTags_;
  std::map<uint32_t, uint32_t> ourRawTextEnds_;  ///< by where the element's start tag stands
  std::map<uint32_t, bool> probes_;
  std::vector<Stretch> stretches_;
  std::vector<Stretch> mergedFrom_;  ///< repeated html and body tags matched
  Comparison result_;
};

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n\n";
    } else if (b < 0x20 || b == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    } else {
      out += c;  // UTF-8 shown as it is
    }
  }
  return out;
}

void DescribeTriples(const std::vector<Triple>& triples, std::string& out) {
  for (const Triple& t : triples) {
    out += "  @" + std::to_string(t.at) + " <" + Escaped(t.tag) + "> " + Escaped(t.name) + "=\"" +
           Escaped(t.value) + "\"\n";
  }
}

}  // namespace

TokenizerReading ReadWithTokenizer(std::string_view page) {
  TokenizerReading reading;
  HtmlTokenizer tokenizer(page);
  HtmlToken token;
  uint32_t lastTagAt = 0;
  while (tokenizer.Next(token)) {
    if (token.kind == HtmlTokenKind::kRawText) {
      const auto from = static_cast<uint32_t>(token.text.data() - page.data());
      reading.rawTexts.push_back({lastTagAt, from, static_cast<uint32_t>(from + token.text.size()),
                                  token.name == "script"});
    }
    if (token.kind != HtmlTokenKind::kStartTag) continue;
    lastTagAt = token.offset;
    StartTag& tag = reading.tags.emplace_back();
    tag.at = token.offset;
    tag.name = token.name;
    for (const HtmlAttribute& attribute : token.attributes) {
      tag.attributes.push_back(
          {tag.at, tag.name, std::string(attribute.name), std::string(attribute.value)});
    }
  }
  return reading;
}

std::vector<Triple> TriplesOfTokenizer(std::string_view page) {
  std::vector<Triple> triples;
  for (const StartTag& tag : ReadWithTokenizer(page).tags) {
    std::vector<std::string_view> seen;
    for (const Triple& a : tag.attributes) {
      if (std::find(seen.begin(), seen.end(), a.name) != seen.end()) continue;
      seen.push_back(a.name);
      triples.push_back(a);
    }
  }
  return triples;
}

std::vector<Triple> TriplesOfGumbo(std::string_view page) {
  const GumboReading reading = ReadWithGumbo(page);
  std::vector<std::pair<uint32_t, Triple>> byPlace;  // by where each name stands
  for (const auto& [at, element] : reading.elements) {
    for (size_t i = 0; i < element.tag.attributes.size(); ++i) {
      byPlace.emplace_back(element.nameAts[i], element.tag.attributes[i]);
    }
  }
  for (const auto* held : {&reading.html, &reading.body}) {
    for (const HeldAttribute& a : *held) {
      const bool own = std::any_of(byPlace.begin(), byPlace.end(),
                                   [&](const auto& placed) { return placed.first == a.nameAt; });
      if (!own) byPlace.emplace_back(a.nameAt, a.triple);
    }
  }
  std::sort(byPlace.begin(), byPlace.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Triple> triples;
  for (auto& placed : byPlace) triples.push_back(std::move(placed.second));
  return triples;
}

std::string_view NameOf(Allowed allowed) {
  switch (allowed) {
    case Allowed::kDroppedStartTag:
      return "start tag dropped by gumbo's tree builder";
    case Allowed::kRepeatedHtmlBody:
      return "repeated html/body tag merged into the first";
    case Allowed::kForeignRawTextName:
      return "raw-text name inside svg/math";
    case Allowed::kDroppedRawTextElement:
      return "raw-text element dropped by gumbo's tree builder";
    case Allowed::kNoframesRawText:
      return "noframes content";
    case Allowed::kScriptEscapes:
      return "script's escaped states";
    case Allowed::kCdataSection:
      return "CDATA section in svg/math";
    case Allowed::kNulStartingName:
      return "gumbo drops a NUL starting an attribute name";
    case Allowed::kNumericOverflow:
      return "gumbo's numeric reference overflow";
  }
  return "?";
}

Comparison Compare(std::string_view page, const TokenizerReading& ours) {
  return Comparer(page, ours).Run();
}

Comparison Compare(std::string_view page) {
  return Compare(page, ReadWithTokenizer(page));
}

std::string Describe(std::string_view page, const Comparison& comparison) {
  std::string out = "page (" + std::to_string(page.size()) + " bytes):\n" + Escaped(page) + "\n";
  out += "ours:\n";
  DescribeTriples(TriplesOfTokenizer(page), out);
  out += "gumbo:\n";
  DescribeTriples(TriplesOfGumbo(page), out);
  for (const Difference& d : comparison.unexplained) {
    out += "DIFFERENCE @" + std::to_string(d.at) + ": " + d.what + "\n";
  }
  for (const Excuse& e : comparison.excused) {
    out += "allowed @" + std::to_string(e.at) + ": " + std::string(NameOf(e.allowed)) + "\n";
  }
  return out;
}

}  // namespace vestrel::oracle
