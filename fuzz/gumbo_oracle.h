// The differential oracle of the HTML tokenizer: the start tags and attributes
// HtmlTokenizer reads from a page, against the elements gumbo (a conformant
// HTML parser; a test dependency only) builds from the same page. The two are
// matched by where each tag's "<" stands, so a tree builder's reshaping (implied
// elements, clones, moved nodes) does not count; what gumbo reads differently
// for a reason we accept is listed in the table of allowed differences at the
// top of gumbo_oracle.cpp, and every other difference is a finding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel::oracle {

/// One attribute of one start tag.
struct Triple {
  uint32_t at = 0;    ///< where the tag's "<" stands (see TriplesOfGumbo for merged ones)
  std::string tag;    ///< the tag's name, ASCII-lowercased
  std::string name;   ///< the attribute's name, ASCII-lowercased
  std::string value;  ///< character references decoded
};

/// A start tag as one reader saw it.
struct StartTag {
  uint32_t at = 0;  ///< where its "<" stands
  std::string name;
  std::vector<Triple> attributes;  ///< in page order; ours keeps duplicates, gumbo does not
};

/// The content of a raw-text element as our tokenizer read it.
struct RawText {
  uint32_t tagAt = 0;  ///< the element's start tag
  uint32_t from = 0;   ///< the content, [from, to) in the page
  uint32_t to = 0;
  bool script = false;
};

/// What our tokenizer read from a page. Tests build doctored ones to show that
/// a reader's fault is reported.
struct TokenizerReading {
  std::vector<StartTag> tags;  ///< in page order
  std::vector<RawText> rawTexts;
};

/// Reads `page` with HtmlTokenizer.
TokenizerReading ReadWithTokenizer(std::string_view page);

/// Every start tag's attributes as HtmlTokenizer gives them, in page order,
/// the first of each name only (HTML drops the later ones, and so does gumbo).
std::vector<Triple> TriplesOfTokenizer(std::string_view page);

/// Every attribute of every element gumbo builds from a start tag of the page,
/// in page order. An attribute of a repeated <html> or <body> tag that gumbo
/// adds to the first element has `at` set to where its name stands.
std::vector<Triple> TriplesOfGumbo(std::string_view page);

/// A difference gumbo may show for a reason we accept (gumbo_oracle.cpp).
enum class Allowed : uint8_t {
  kDroppedStartTag,
  kRepeatedHtmlBody,
  kForeignRawTextName,
  kDroppedRawTextElement,
  kNoframesRawText,
  kScriptEscapes,
  kCdataSection,
  kNulStartingName,
  kNumericOverflow,
};

/// The name of `allowed`, for messages.
std::string_view NameOf(Allowed allowed);

/// One difference between the two readings, at a place in the page.
struct Difference {
  uint32_t at = 0;
  std::string what;
};

/// The allowed differences seen on a page.
struct Excuse {
  Allowed allowed;
  uint32_t at = 0;
};

struct Comparison {
  std::vector<Difference> unexplained;  ///< findings: empty when the readings agree
  std::vector<Excuse> excused;
};

/// Compares `ours` (a reading of `page`) with gumbo's reading of `page`.
Comparison Compare(std::string_view page, const TokenizerReading& ours);

/// Compares HtmlTokenizer's reading of `page` with gumbo's.
Comparison Compare(std::string_view page);

/// The page (escaped), both lists of triples and the differences: what a
/// failing test or fuzz input prints.
std::string Describe(std::string_view page, const Comparison& comparison);

}  // namespace vestrel::oracle
