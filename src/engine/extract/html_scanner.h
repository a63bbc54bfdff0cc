// The full scanner: reads a page by HTML's rules (HtmlTokenizer) and gives
// every link today's pages carry, in page order, with the anchors the page
// defines for fragment checks. Extraction is pure, like the classic scanner's.
//
// Links are read from the URL attributes of their elements (href, src, srcset,
// poster, data, action, formaction, background), meta refresh, window.open
// calls in scripts, event attributes and javascript: URLs, CSS in <style>
// blocks and style attributes, and the server-side include directives of
// comments. Of duplicate attributes the first counts, as in HTML. After the
// first <base href>, relative links are given joined with the base's
// directory (or, root-relative ones, with its scheme and host); the base is
// recorded apart, not given as a link. Server-side includes are the server's
// and are given as written.
#pragma once

#include <string_view>

#include "engine/extract/link_value.h"

namespace vestrel {

/// Replaces `links` with the links and anchors of the HTML page `page`: each
/// link's value as a browser's URL parser takes it (UrlAsParsed; a server-side
/// include's without the white space at its ends), at the position where it
/// starts (an attribute's value, the URL's first byte in text). A page of
/// 2^32 bytes or more gives nothing.
void ExtractHtmlLinks(std::string_view page, PageLinks& links);

}  // namespace vestrel
