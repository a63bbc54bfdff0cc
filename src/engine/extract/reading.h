// Which files of a site are read for links, and how: the classic scan of
// hand-written sites, or the full reading by HTML's own rules, in which
// style sheets a page links are read too.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/extract/link_value.h"

namespace vestrel {

enum class ScanMode : uint8_t { kClassic, kFull };

/// What a file is by its name: the extension after the name's last "." in
/// the path's last step. Lower case HTML extensions stand apart, as the
/// classic reading takes only those.
enum class FileKind : uint8_t {
  kOther,
  kHtml,           ///< .html, .htm or .shtml in lower case
  kHtmlOtherCase,  ///< .html, .htm or .shtml in another letter case
  kXhtml,          ///< .xhtml in any letter case
  kStyleSheet,     ///< .css in any letter case
  kScript,         ///< .js or .json in any letter case
};

/// The kind of the file at `path`: the one place a file's kind is decided.
FileKind FileKindOf(std::string_view path);

/// True when `path` may be chosen as the root page: .html, .htm or .shtml in
/// any letter case, whichever the reading.
inline bool IsRootPagePath(std::string_view path) {
  const FileKind kind = FileKindOf(path);
  return kind == FileKind::kHtml || kind == FileKind::kHtmlOtherCase;
}

/// True when a file at `path` is a page the check scans: .html, .htm or
/// .shtml in lower case in the classic reading; those and .xhtml in any
/// letter case in the full reading.
inline bool IsPagePath(std::string_view path, ScanMode mode) {
  const FileKind kind = FileKindOf(path);
  return kind == FileKind::kHtml || (mode == ScanMode::kFull && (kind == FileKind::kHtmlOtherCase ||
                                                                 kind == FileKind::kXhtml));
}

/// True when a file at `path` is a style sheet the check reads: a .css file
/// in any letter case, in the full reading only.
inline bool IsStyleSheetPath(std::string_view path, ScanMode mode) {
  return mode == ScanMode::kFull && FileKindOf(path) == FileKind::kStyleSheet;
}

/// True when a file at `path` is a script (or the JSON data of one) whose
/// string literals the full reading may read for the files it loads.
inline bool IsScriptPath(std::string_view path, ScanMode mode) {
  return mode == ScanMode::kFull && FileKindOf(path) == FileKind::kScript;
}

/// True when a linked file at `path` is queued to be read: a page or a style sheet.
inline bool IsReadPath(std::string_view path, ScanMode mode) {
  return IsPagePath(path, mode) || IsStyleSheetPath(path, mode);
}

/// Replaces `links` with the links of the file at `path` whose bytes are
/// `text`, read the way `mode` reads that kind of file: a script for the
/// literals that may name files (ExtractScriptNames).
void ExtractLinksOf(std::string_view path, std::string_view text, ScanMode mode, PageLinks& links);

}  // namespace vestrel
