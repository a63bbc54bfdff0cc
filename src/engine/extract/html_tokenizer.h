// The HTML tokenizer of the full reading: splits a page into the tokens links
// depend on, by HTML's own rules. Tags and attributes in any order and letter
// case; values double-quoted, single-quoted or unquoted, character references
// decoded; comments hold no tags (the server-side include directives are given
// as comments); the text of raw-text elements holds no tags. Text between tags
// is skipped. One pass, linear in the page's size; nothing is allocated per
// token once the tokenizer's buffers have grown.
//
// What it follows of the HTML Living Standard's tokenizer, and where it is
// simpler:
//   - "<" + ASCII letter starts a tag; "<" + anything else is text.
//   - Start tags: the name runs to whitespace (TAB, LF, FF, CR, space), '/' or
//     '>' and is ASCII-lowercased; attributes by the states of HTML (an '='
//     that starts a name belongs to it; '/' between attributes is skipped);
//     '>' ends the tag anywhere outside a quoted value. A tag the page ends
//     inside is dropped, as HTML drops it.
//   - Bytes are never decoded: a NUL or a non-ASCII byte in a name or a value
//     is kept as it is (HTML would make U+FFFD of a NUL), and CR is not turned
//     into LF inside values (URLs drop tabs and line ends anyway).
//   - Attribute values have their character references decoded (char_refs.h
//     lists the rules and the names known); the other bytes are as in the page.
//   - Duplicated attributes are all given, in page order: the consumer takes
//     the first, as HTML does.
//   - End tags ("</" + letter) are read like start tags, so a '>' inside a
//     quoted attribute value does not end them, and then dropped. "</>" is
//     dropped; "</" + anything else is a bogus comment.
//   - Comments: "<!--" up to the first "-->" (or "--!>", which HTML also
//     accepts); "<!-->" and "<!--->" are empty comments; one the page ends
//     inside runs to the page's end. Each is a kComment token.
//   - Bogus comments, "<!" not followed by "--" (the doctype, CDATA sections),
//     "<?" and "</" + a byte that is not a letter or '>': skipped up to the
//     next '>', never given as tokens.
//   - Raw text: after a start tag of script, style, textarea, title, xmp,
//     iframe or noembed, the content up to the next "</name" (ASCII letter
//     case ignored) followed by whitespace, '/' or '>' is one kRawText token,
//     given even when empty; the page's end ends it otherwise. After plaintext
//     everything is raw text. noscript and noframes are read as markup
//     (html_tokenizer.cpp says why).
//   - No tree is built, so the tokenizer does not know about foreign content
//     (a <script> or <title> inside <svg> is still raw text; CDATA sections
//     are bogus comments) nor about script's escaped states: inside a script,
//     "<!--" changes nothing, and the first "</script" ends it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extract/text_position.h"

namespace vestrel {

struct HtmlAttribute {
  std::string_view name;     ///< ASCII-lowercased
  std::string_view value;    ///< character references decoded; empty when there is none
  uint32_t valueOffset = 0;  ///< where the value (or, without one, the name) starts in the page
};

enum class HtmlTokenKind : uint8_t {
  kStartTag,  ///< name and attributes
  kComment,   ///< text: what stands between "<!--" and "-->"
  kRawText,   ///< name: the raw-text element (script, style...); text: its content
};

struct HtmlToken {
  HtmlTokenKind kind = HtmlTokenKind::kStartTag;
  std::string_view name;  ///< the element's name, ASCII-lowercased
  std::string_view text;  ///< a comment's or a raw-text element's content, as in the page
  std::span<const HtmlAttribute> attributes;  ///< in page order, duplicates kept
  uint32_t offset = 0;  ///< where the token's text (or its "<") starts in the page
};

class HtmlTokenizer {
 public:
  /// The page must hold fewer than 2^32 bytes and outlive the tokenizer.
  explicit HtmlTokenizer(std::string_view page);

  /// Moves to the next start tag, comment or raw text; false at the page's
  /// end. The token's views stay valid until the next call.
  bool Next(HtmlToken& token);

  /// The position of `offset`: its 0-based line (lines end at LF, at CR LF
  /// and at a lone CR) and 1-based byte column. Each call counts on from the
  /// offset asked for last, so asking in increasing order costs one pass over
  /// the page in all; an earlier offset is counted again from the page's start
  /// (right, only slower). An offset past the page's end is taken as its end.
  TextPosition PositionAt(uint32_t offset);

 private:
  /// Reads the tag whose name starts at `pos_`; a start tag fills `token`.
  /// False when the page ends inside it (pos_ is then the page's end).
  template <bool kStartTag>
  bool ReadTag(HtmlToken& token);
  /// Appends the lowercased `name` to text_ and returns its offset there.
  uint32_t AppendLowercased(const char* name, uint32_t size);
  /// Gives the comment whose text starts at `start` (after "<!--").
  void ReadComment(uint32_t start, HtmlToken& token);
  /// Gives the raw text that follows the start tag just given.
  void ReadRawText(HtmlToken& token);

  // A name or value of the current tag written to text_ (lowercased or
  // decoded): views into text_ are made once the tag is read, since text_ may
  // move while it grows.
  struct TextView {
    uint32_t attribute;  ///< index in attributes_
    bool value;          ///< the value, else the name
    uint32_t start;      ///< in text_
    uint32_t size;
  };

  std::string_view page_;
  uint32_t pos_ = 0;
  uint32_t lineCountedTo_ = 0;
  size_t line_ = 0;         ///< the line ends before lineCountedTo_
  uint32_t lineStart_ = 0;  ///< where the line of lineCountedTo_ starts
  uint32_t nextBreak_ = 0;  ///< the first CR or LF at or after lineCountedTo_, or the page's end
  /// The raw-text element whose content comes next (1 + its index in the
  /// table of raw-text elements), 0 for none.
  uint8_t rawText_ = 0;
  std::string text_;  ///< lowercased names and decoded values of the current tag
  // The attributes of the current tag are the first attributeCount_; the
  // others keep their room for the next tags. A count set to 0, unlike a
  // vector cleared, takes no branch that depends on the tag before.
  std::vector<HtmlAttribute> attributes_;
  uint32_t attributeCount_ = 0;
  std::vector<TextView> textViews_;
};

}  // namespace vestrel
