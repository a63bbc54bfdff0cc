/*
 * Holds one small site whose inventory is stored once, in the constructor, and reused for page
 * after page. StartPage has to run before each page: it puts back the marks, queue, external links
 * and counts that the previous one may have changed, and leaves the stored names alone. A finding
 * enters CountingFindings, which counts it and passes it with the same arguments to the text
 * report, whose lines end up in CountingReport.
 */
#include "fixed_site.h"

#include <algorithm>

#include "engine/usage_marks.h"

namespace vestrel::fuzz {
namespace {

// Directories and files as the inventory walk would store them, with names
// in Shift-JIS (表 and ソ end in a 0x5C byte), UTF-8 and with a space.
constexpr std::string_view kDirs[] = {
    "/site/", "/site/img/", "/site/sub/", "/site/cgi-bin/", "/site/\x83\x5c/", "/site/sub/deep/",
};
// \x95\x5c.html and \xe8\xa1\xa8.html are the same name, 表.html, in Shift-JIS and in UTF-8; as
// bytes they differ, so they are two entries.
constexpr std::string_view kFiles[] = {
    "/site/index.html",        "/site/a.html",          "/site/b.htm",
    "/site/c.shtml",           "/site/my page.html",    "/site/\x95\x5c.html",
    "/site/\xe8\xa1\xa8.html", "/site/img/a.gif",       "/site/img/bg.jpg",
    "/site/cgi-bin/test.cgi",  "/site/\x83\x5c/s.html", "/site/sub/p.html",
    "/site/sub/x.html",        "/site/sub/deep/q.html",
};

void StoreDir(Inventory& inventory, std::string_view path) {
  inventory.dirs.Add(std::string(path));
}

void StoreFile(Inventory& inventory, std::string_view path) {
  inventory.files.Add(std::string(path));
}

}  // namespace

void CountingReport::Clear() {
  black_ = 0;
  red_ = 0;
  last_.clear();
}

void CountingReport::AddLine(std::string_view line, LineColor color) {
  // The conditional yields the counter itself, so the increment lands in the member; a colour
  // other than kRed counts as black.
  ++(color == LineColor::kRed ? red_ : black_);
  last_ = line;
}

void CountingFindings::CheckStarted() {
  ++counts_.runFindings;
  next_.CheckStarted();
}

void CountingFindings::BrokenLink(std::string_view page, int32_t line, int32_t column,
                                  std::string_view target, std::string_view asWritten) {
  ++counts_.brokenLinks;
  next_.BrokenLink(page, line, column, target, asWritten);
}

// Raises outsideLinks and leaves brokenLinks alone, so a total of both kinds needs the two counts
// added.
void CountingFindings::OutsideLink(std::string_view page, int32_t line, int32_t column,
                                   std::string_view target, std::string_view asWritten) {
  ++counts_.outsideLinks;
  next_.OutsideLink(page, line, column, target, asWritten);
}

void CountingFindings::FileUrlWarning(std::string_view page, int32_t line, int32_t column,
                                      std::string_view asWritten) {
  ++counts_.fileUrlWarnings;
  next_.FileUrlWarning(page, line, column, asWritten);
}

// Passed on uncounted: Counts has no field for it, so an unreadable entry leaves the counts
// unchanged.
void CountingFindings::Unreadable(const UnreadableEntry& entry) {
  next_.Unreadable(entry);
}

void CountingFindings::TableFull(FullTable table, int32_t limit) {
  ++counts_.tablesFull;
  next_.TableFull(table, limit);
}

void CountingFindings::ScanEnded(const CheckSummary& summary) {
  ++counts_.runFindings;
  next_.ScanEnded(summary);
}

// Counts the call, not the entries: three files and two directories raise runFindings by one, and
// so do two empty spans.
void CountingFindings::UnusedEntries(std::span<const std::string_view> files,
                                     std::span<const std::string_view> dirs) {
  ++counts_.runFindings;
  next_.UnusedEntries(files, dirs);
}

void CountingFindings::MissingFragments(std::span<const LinkFinding> links) {
  ++counts_.runFindings;
  next_.MissingFragments(links);
}

void CountingFindings::OrphanPageBrokenLinks(std::span<const LinkFinding> links) {
  ++counts_.runFindings;
  next_.OrphanPageBrokenLinks(links);
}

void CountingFindings::ExternalLinksFound(std::span<const ExternalLink> links) {
  ++counts_.runFindings;
  next_.ExternalLinksFound(links);
}

void CountingFindings::CheckEnded() {
  ++counts_.runFindings;
  next_.CheckEnded();
}

FixedSite::FixedSite() {
  for (std::string_view dir : kDirs) StoreDir(tables.inventory, dir);
  for (std::string_view file : kFiles) StoreFile(tables.inventory, file);
}

void FixedSite::StartPage(const std::string& page) {
  Inventory& inventory = tables.inventory;
  // Filling keeps the vector's length, so the marks still line up with the stored files; clearing
  // it would drop them.
  std::fill(inventory.files.used.begin(), inventory.files.used.end(), false);
  std::fill(inventory.dirs.used.begin(), inventory.dirs.used.end(), false);
  tables.external.links.clear();
  // Reset together with the list, or a limit reported for one page would still count as reported
  // for the next.
  tables.external.fullReported = false;
  tables.siteRoot = kRoot;
  RestartPageQueue(tables.queue, page);
  report.Clear();
  findings.Reset();
  notices.Reset();
}

}  // namespace vestrel::fuzz
