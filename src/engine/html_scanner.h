// The full scanner: reads a page by HTML's rules (HtmlTokenizer) and gives
// every link today's pages carry, in page order, with the anchors the page
// defines for fragment checks. Extraction is pure, like the classic scanner's.
#pragma once

#include <string_view>

#include "engine/link_value.h"

namespace vestrel {

/// Replaces `links` with the links and anchors of the HTML page `page`.
void ExtractHtmlLinks(std::string_view page, PageLinks& links);

}  // namespace vestrel
