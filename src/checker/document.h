// The page buffer: loads one page file into the check state's Document.
#pragma once

#include <string>

#include "checker/check_context.h"

namespace vestrel {

/// Reads the file at `path` into Doc.DocText and sets Doc.DocSize; DocSize is 0
/// when the page cannot be loaded. A page of 2 GiB or more is refused with the
/// message "フアイルが大き過ぎます" (caption "警告").
void LoadDocument(CheckContext& ctx, const std::string& path);

}  // namespace vestrel
