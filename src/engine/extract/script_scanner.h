// The script reader of the full scan: the string literals of a script or a
// JSON file that may name a file, for the check to look up. A script may
// compute names, so what it names is only ever a hint: the literals are
// given as written, and the check decides which name files it holds.
//
// Comments, regular expression literals and the ${...} parts of template
// literals hold no names; a template literal with a ${...} part is computed
// and gives nothing. Lexing is by the bytes that may start a token of
// interest, one pass, with nothing kept but a bounded stack of open templates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/extract/link_value.h"

namespace vestrel {

/// A string literal of a script: its text between the quotes, escapes
/// decoded where they are plain ("\/" is "/"), and where its first byte
/// stands in the script.
struct ScriptString {
  std::string_view text;
  size_t offset = 0;
};

/// The string literals of a script in text order, one at a time. A literal
/// with an escape that stands for something other than the byte after the
/// backslash (\n, \u0041, \x41...) is passed over, as is one longer than
/// kLongestName bytes: neither names a file the way a page does.
class ScriptStrings {
 public:
  static constexpr size_t kLongestName = 2048;

  /// `script` must outlive the reader.
  explicit ScriptStrings(std::string_view script) : script_(script) {}

  /// Moves to the next literal; false at the script's end. The text it gives
  /// stays valid until the next call.
  bool Next(ScriptString& literal);

 private:
  /// Reads the quoted literal that opens at `open`; true when it is one to give.
  bool ReadQuoted(size_t open, ScriptString& literal);
  /// Reads template text from pos_ to its closing backtick or its next ${;
  /// true when a whole template without ${ was read and is one to give.
  bool ReadTemplate(size_t start, ScriptString& literal);
  /// Passes over the regular expression literal that opens at `open`, or
  /// over the single "/" of a division.
  void SkipSlash(size_t open);
  /// True when a "/" at `at` starts a regular expression rather than a
  /// division, judged by the byte before it.
  bool SlashStartsRegex(size_t at) const;
  /// Keeps `text` (from the script, or decoded) when it is short and plain.
  bool Give(std::string_view raw, size_t offset, ScriptString& literal);

  static constexpr size_t kTemplateDepth = 32;

  std::string_view script_;
  size_t pos_ = 0;
  int32_t braceDepth_ = 0;  ///< the { opened and not closed outside strings
  /// For each template whose ${ is open, the brace depth its } returns to.
  std::array<int32_t, kTemplateDepth> templates_{};
  size_t openTemplates_ = 0;
  std::string decoded_;
};

/// Replaces `links` with the literals of the script `script` that may name
/// a file: no white space, control bytes, quotes or angle brackets, each as a
/// link of the full reading at its position in the script (lines end at LF,
/// CR LF and a lone CR).
void ExtractScriptNames(std::string_view script, PageLinks& links);

}  // namespace vestrel
