// Which files of a site are read for links, and how: the classic scan of
// hand-written sites, or the full reading by HTML's own rules, in which
// style sheets a page links are read too.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/extract/link_value.h"

namespace vestrel {

enum class ScanMode : uint8_t { kClassic, kFull };

/// True when a file at `path` is a page the check scans: .html, .htm or
/// .shtml in lower case in the classic reading; those and .xhtml in any
/// letter case in the full reading.
bool IsPagePath(std::string_view path, ScanMode mode);

/// True when a file at `path` is a style sheet the check reads: a .css file
/// in any letter case, in the full reading only.
bool IsStyleSheetPath(std::string_view path, ScanMode mode);

/// True when a linked file at `path` is queued to be read: a page or a style sheet.
inline bool IsReadPath(std::string_view path, ScanMode mode) {
  return IsPagePath(path, mode) || IsStyleSheetPath(path, mode);
}

/// Replaces `links` with the links of the file at `path` whose bytes are
/// `text`, read the way `mode` reads that kind of file.
void ExtractLinksOf(std::string_view path, std::string_view text, ScanMode mode, PageLinks& links);

}  // namespace vestrel
