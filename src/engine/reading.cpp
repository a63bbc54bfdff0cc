/*
 * Chooses the scanner for a text from the scan mode and the path's extension. Classic mode sends
 * every text to one scanner and knows no style sheets; full mode tells them apart first and treats
 * whatever is left as HTML.
 */
#include "engine/reading.h"

#include "engine/ascii.h"
#include "engine/classic_scanner.h"
#include "engine/css_scanner.h"
#include "engine/html_scanner.h"
#include "engine/paths.h"

namespace vestrel {

bool IsPagePath(std::string_view path, ScanMode mode) {
  const std::string ext = ExtensionOf(path);
  if (mode == ScanMode::kClassic) return ext == ".html" || ext == ".htm" || ext == ".shtml";
  // Upper-cased first, so ".Html" is a page too in full mode.
  const std::string upper = AsciiUpper(ext);
  return upper == ".HTML" || upper == ".HTM" || upper == ".SHTML" || upper == ".XHTML";
}

bool IsStyleSheetPath(std::string_view path, ScanMode mode) {
  return mode == ScanMode::kFull && AsciiUpper(ExtensionOf(path)) == ".CSS";
}

void ExtractLinksOf(std::string_view path, std::string_view text, ScanMode mode, PageLinks& links) {
  if (mode == ScanMode::kClassic) return ExtractLinks(text, links);
  if (IsStyleSheetPath(path, mode)) return ExtractCssLinks(text, links);
  ExtractHtmlLinks(text, links);
}

}  // namespace vestrel
