#include "engine/extract/reading.h"

#include "engine/extract/ascii.h"
#include "engine/extract/classic_scanner.h"
#include "engine/extract/css_scanner.h"
#include "engine/extract/html_scanner.h"
#include "engine/extract/script_scanner.h"

namespace vestrel {

namespace {

/// What follows the last "." of the path's last step, the dot included;
/// empty when that step has no dot. Called for every good link: no copy.
std::string_view ExtensionIn(std::string_view path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot);
}

}  // namespace

FileKind FileKindOf(std::string_view path) {
  const std::string_view ext = ExtensionIn(path);
  if (ext == ".html" || ext == ".htm" || ext == ".shtml") return FileKind::kHtml;
  if (EqualsUpper(ext, ".HTML") || EqualsUpper(ext, ".HTM") || EqualsUpper(ext, ".SHTML"))
    return FileKind::kHtmlOtherCase;
  if (EqualsUpper(ext, ".XHTML")) return FileKind::kXhtml;
  if (EqualsUpper(ext, ".CSS")) return FileKind::kStyleSheet;
  if (EqualsUpper(ext, ".JS") || EqualsUpper(ext, ".JSON")) return FileKind::kScript;
  return FileKind::kOther;
}

void ExtractLinksOf(std::string_view path, std::string_view text, ScanMode mode, PageLinks& links) {
  if (mode == ScanMode::kClassic) return ExtractClassicLinks(text, links);
  if (IsStyleSheetPath(path, mode)) return ExtractCssLinks(text, links);
  if (IsScriptPath(path, mode)) return ExtractScriptNames(text, links);
  ExtractHtmlLinks(text, links);
}

}  // namespace vestrel
