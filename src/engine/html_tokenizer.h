// The HTML tokenizer of the full reading: splits a page into the tokens links
// depend on, by HTML's own rules. Tags and attributes in any order and letter
// case; values double-quoted, single-quoted or unquoted, character references
// decoded; comments hold no tags (the server-side include directives are given
// as comments); the text of raw-text elements holds no tags. Text between tags
// is skipped. One pass, linear in the page's size; nothing is allocated per
// token once the tokenizer's buffers have grown.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

struct HtmlAttribute {
  std::string_view name;   ///< ASCII-lowercased
  std::string_view value;  ///< character references decoded; empty when there is none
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

  /// The 0-based line of `offset`: lines end at LF, at CR LF and at a lone CR.
  /// Offsets asked for must not decrease (each call counts on from the last).
  int32_t LineAt(uint32_t offset);

 private:
  // The implementation's state: position, line count, buffers for names,
  // decoded values and the attribute list.
  std::string_view page_;
  uint32_t pos_ = 0;
  uint32_t lineCountedTo_ = 0;
  int32_t line_ = 0;
  std::string text_;  ///< lowercased names and decoded values of the current tag
  std::vector<HtmlAttribute> attributes_;
};

}  // namespace vestrel
