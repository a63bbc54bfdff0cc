// The classic scanner: one pass over a page's bytes that finds the links of
// the tags hand-written sites use (A, AREA, IMG, FRAME, INPUT, FORM, BODY,
// TABLE, META refresh, server-side exec, window.open), with their rules: the
// first-attribute rule of A, IMG and FRAME, the same-line search of the
// others, XMP blocks skipped, lines counted at LF (at CR inside XMP).
// Extraction is pure: it reads nothing but the page and writes nothing but
// the links it returns.
#pragma once

#include <string_view>

#include "engine/extract/link_value.h"

namespace vestrel {

/// Replaces `links` with the links of `page`, in page order. The page holds
/// fewer than 2^31 bytes (LoadPage refuses larger ones).
void ExtractClassicLinks(std::string_view page, PageLinks& links);

}  // namespace vestrel
