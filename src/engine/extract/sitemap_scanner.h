// Sitemaps and robots.txt as a site's own files: the URLs a sitemap lists
// (<loc> of a <urlset>, or the sitemaps of a <sitemapindex>) and those the
// Sitemap lines of robots.txt name. The XML is read by a small scanner of its
// own that never expands an entity beyond XML's five and character
// references, and reads no DTD: a hostile sitemap costs one pass over its
// bytes and a copy of each URL, nothing more.
#pragma once

#include <string_view>

#include "engine/extract/link_value.h"

namespace vestrel {

enum class SitemapKind {
  kNone,    ///< neither a <urlset> nor a <sitemapindex>: not read
  kUrlSet,  ///< its URLs are the site's pages (and files)
  kIndex,   ///< its URLs are further sitemaps
};

/// Replaces `links` with the <loc> URLs of the sitemap `xml`, in order, each
/// at its first byte's position, and returns what the sitemap is (by its
/// root element). A <loc> that does not close gives nothing.
SitemapKind ExtractSitemapUrls(std::string_view xml, PageLinks& links);

/// Replaces `links` with the URLs of the Sitemap lines ("Sitemap: URL", the
/// field name in any letter case) of the robots.txt `robots`.
void ExtractRobotsSitemaps(std::string_view robots, PageLinks& links);

}  // namespace vestrel
