// The site's sitemaps, read when the site's URLs are known: the robots.txt at
// the site root names them, sitemap.xml at the root is one, and a sitemap
// index names more. Only the site's own files are read, each once; nothing is
// fetched. Each URL they list under a site URL is resolved as a link: its file
// is marked used and a page queued, and a missing one is a finding of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/check_tables.h"
#include "engine/findings.h"
#include "engine/link_resolver.h"

namespace vestrel {

/// The most bytes of one sitemap file, as search engines take them.
inline constexpr uint64_t kSitemapSizeMax = uint64_t{50} << 20;

/// Reads the sitemaps of the site whose tables `tables` hold, resolving what
/// they list with `resolver`, and returns, by file entry of the inventory,
/// whether a sitemap (not an index) lists the file. A sitemap that cannot be
/// read is told to Findings::Unreadable.
std::vector<bool> ReadSitemaps(CheckTables& tables, LinkResolver& resolver, Findings& findings);

}  // namespace vestrel
