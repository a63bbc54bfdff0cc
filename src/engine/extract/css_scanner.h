// The CSS reader of the full scan: the url() and @import references of a
// style sheet, a <style> block or a style attribute. Comments are skipped, and
// so are strings that are not references ("url(x)" in a content string is
// text). CSS escapes are left as written: a reference is given as it stands
// between its quotes or parentheses, and an escaped "url" is not recognised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/extract/link_value.h"

namespace vestrel {

/// A reference of CSS text: the URL as written (without its quotes and the
/// white space around it) and where it starts in the text.
struct CssReference {
  std::string_view url;
  size_t offset = 0;
};

/// The references of CSS text in text order, one at a time. One pass, linear
/// in the text's size; an unterminated comment runs to the end, and an
/// unterminated string or url( gives what stands before the end.
class CssReferences {
 public:
  /// `css` must outlive the reader.
  explicit CssReferences(std::string_view css) : css_(css) {}

  /// Moves to the next reference; false at the text's end.
  bool Next(CssReference& reference);

 private:
  bool ReadUrl(size_t open, CssReference& reference);
  bool ReadQuoted(size_t start, CssReference& reference);
  bool ReadImport(size_t at, CssReference& reference);
  size_t StringEnd(size_t open) const;

  std::string_view css_;
  size_t pos_ = 0;
};

/// Replaces `links` with the references of the style sheet `css`, each as a
/// browser's URL parser takes it (UrlAsParsed) at its position in the sheet
/// (lines end at LF, CR LF and a lone CR).
void ExtractCssLinks(std::string_view css, PageLinks& links);

}  // namespace vestrel
