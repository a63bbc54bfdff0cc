/*
 * Walks the site's sitemaps from a first-in, first-out queue: the entries of robots.txt go in
 * first, then sitemap.xml, and an index adds the files it names at the back. One page buffer and
 * one link list serve every file in turn, so a file's links are all dealt with before the next
 * file is loaded. A successful load also starts the file as the resolver's page, which has to
 * happen before its entries are resolved.
 */
#include "engine/sitemap_check.h"

#include <deque>
#include <string>
#include <unordered_set>

#include "engine/extract/sitemap_scanner.h"
#include "engine/inventory_paths.h"
#include "engine/page.h"
#include "engine/usage_marks.h"

namespace vestrel {
namespace {

/// The inventory entry of `path`, marked used; -1 when the site lacks it.
int32_t UseSiteFile(Inventory& inventory, const std::string& path) {
  const int32_t entry = FindInventoryFile(inventory, path);
  if (entry >= 0) MarkFileUsed(inventory, entry, path);
  return entry;
}

}  // namespace

std::vector<bool> ReadSitemaps(CheckTables& tables, LinkResolver& resolver, Findings& findings) {
  Inventory& inventory = tables.inventory;
  // Sized once, with file entries as indexes, so the inventory must not gain files while the
  // sitemaps are read.
  std::vector<bool> listed(static_cast<size_t>(inventory.files.size()), false);
  std::string root = tables.siteRoot;
  if (root.empty() && !inventory.dirs.empty()) root = inventory.dirs.paths[0];
  if (root.empty()) return listed;

  PageBuffer buffer;
  PageLinks links;
  std::deque<std::string> pending;
  // Each file is read once: an index that names itself, or two that name
  // each other, end.
  std::unordered_set<int32_t> read;
  const auto load = [&](const std::string& path) {
    const int32_t entry = UseSiteFile(inventory, path);
    // The entry is recorded before the load is tried, so a file that cannot be read is told once,
    // however many sitemaps name it.
    if (entry < 0 || !read.insert(entry).second) return false;
    if (std::optional<UnreadableEntry> unreadable = LoadPage(path, kSitemapSizeMax, buffer)) {
      findings.Unreadable(*unreadable);
      return false;
    }
    resolver.StartPage(path);
    return true;
  };

  if (const std::string robots = root + "robots.txt"; load(robots)) {
    ExtractRobotsSitemaps(buffer.text(), links);
    for (const Link& link : links) {
      if (const std::string* sitemap =
              resolver.ResolveSitemapEntry(links.ValueOf(link), link.position()))
        pending.push_back(*sitemap);
    }
  }
  // Queued even when robots.txt named it already; the second attempt to load it is then dropped.
  pending.push_back(root + "sitemap.xml");
  while (!pending.empty()) {
    const std::string path = std::move(pending.front());
    pending.pop_front();
    if (!load(path)) continue;
    const SitemapKind kind = ExtractSitemapUrls(buffer.text(), links);
    if (kind == SitemapKind::kNone) continue;
    for (const Link& link : links) {
      const std::string* reached =
          resolver.ResolveSitemapEntry(links.ValueOf(link), link.position());
      if (reached == nullptr) continue;
      if (kind == SitemapKind::kIndex) {
        pending.push_back(*reached);
      } else if (const int32_t entry = FindInventoryFile(inventory, *reached); entry >= 0) {
        listed[static_cast<size_t>(entry)] = true;
      }
    }
  }
  return listed;
}

}  // namespace vestrel
