// How the machine formats carry bytes that may not be valid UTF-8 (paths and
// links of a Shift-JIS site): valid UTF-8 as it is, every other byte as
// "\xHH" and a backslash as "\\", so that the original bytes can be restored.
#pragma once

#include <string>
#include <string_view>

#include "engine/extract/utf8.h"

namespace vestrel::report {

enum class Escape {
  kUtf8,  ///< only invalid bytes and backslashes
  kXml,   ///< also the characters XML 1.0 forbids: C0 controls but tab, LF
          ///< and CR, and U+FFFE, U+FFFF (each of their bytes as "\xHH")
};

/// `bytes` as valid UTF-8 text (IsValidUtf8) by the rule above.
std::string EscapeBytes(std::string_view bytes, Escape mode = Escape::kUtf8);

/// Undoes EscapeBytes: the original bytes.
std::string UnescapeBytes(std::string_view text);

/// Escapes `&`, `<`, `>`, `"`, `'`, tab, LF and CR for XML and HTML text and
/// attributes;
/// `text` must already be valid (EscapeBytes with Escape::kXml).
std::string EscapeMarkup(std::string_view text);

/// Where a code span stands: in a GFM table cell a "|" must be written "\|",
/// since the table is split into cells before its spans are read.
enum class CodeSpanIn { kText, kTableCell };

/// `text` as a CommonMark code span, shown as it is: a fence of one backtick
/// more than its longest run of them, padded with a space where the text
/// starts or ends with a backtick, or has a space at both ends (the parser
/// takes one such space off each side); empty text is a span of one space.
/// `text` must hold no line end (a span makes it a space): give it
/// EscapeBytes and ShowControls first.
std::string CodeSpan(std::string_view text, CodeSpanIn place = CodeSpanIn::kText);

/// A path as a URI path: unreserved characters and "/" as they are, every
/// other byte percent-encoded, so that decodeURIComponent gives the path
/// back, and a browser opens exactly the file of those bytes, UTF-8 or not.
/// ASCII only, safe in an attribute.
std::string UriPath(std::string_view path);
/// The file URI of an absolute path, its path as UriPath writes it.
std::string FileUri(std::string_view absolutePath);

}  // namespace vestrel::report
