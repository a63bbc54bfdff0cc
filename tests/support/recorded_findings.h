// A findings sink that keeps every finding as it was given, for the tests
// that compare a check's findings with what the site holds.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/check_tables.h"
#include "engine/findings.h"

namespace vestrel::testing {

/// Every finding of a check, by kind, in the order given. A file URL warning
/// keeps its page, position and link as written; its target stays empty.
class RecordedFindings : public Findings {
 public:
  void CheckStarted() override {}
  void BrokenLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                  std::string_view asWritten) override {
    broken.push_back(
        {std::string(page), line, column, std::string(target), std::string(asWritten)});
  }
  void OutsideLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                   std::string_view asWritten) override {
    outside.push_back(
        {std::string(page), line, column, std::string(target), std::string(asWritten)});
  }
  void BadUrl(std::string_view page, int32_t line, int32_t column,
              std::string_view asWritten) override {
    badUrls.push_back({std::string(page), line, column, {}, std::string(asWritten)});
  }
  void PageRead(std::string_view page) override { pagesRead.emplace_back(page); }
  void Suggested(const Suggestion& suggestion) override {
    if (!broken.empty()) broken.back().suggestion = suggestion;
  }
  void FileUrlWarning(std::string_view page, int32_t line, int32_t column,
                      std::string_view asWritten) override {
    fileUrlWarnings.push_back({std::string(page), line, column, {}, std::string(asWritten)});
  }
  void Unreadable(const UnreadableEntry& entry) override { unreadable.push_back(entry.path); }
  void TableFull(FullTable, int32_t) override { ++tablesFull; }
  void ScanEnded(const CheckSummary&) override {}
  void UnusedEntries(std::span<const std::string_view> files,
                     std::span<const std::string_view> dirs) override {
    unusedFiles.insert(unusedFiles.end(), files.begin(), files.end());
    unusedDirs.insert(unusedDirs.end(), dirs.begin(), dirs.end());
  }
  /// Each alias kept as "name>preferred name".
  void FileAliases(std::span<const FileAlias> aliases) override {
    for (const FileAlias& alias : aliases)
      fileAliases.push_back(std::string(alias.name) + ">" + std::string(alias.aliasOf));
  }
  void UnusedAliases(std::span<const FileAlias> aliases) override {
    for (const FileAlias& alias : aliases)
      unusedAliases.push_back(std::string(alias.name) + ">" + std::string(alias.aliasOf));
  }
  void MissingFragments(std::span<const LinkFinding> links) override {
    missingFragments.insert(missingFragments.end(), links.begin(), links.end());
  }
  void OrphanPageBrokenLinks(std::span<const LinkFinding> links) override {
    orphanBroken.insert(orphanBroken.end(), links.begin(), links.end());
  }
  void ExternalLinksFound(std::span<const ExternalLink> links) override {
    externals.insert(externals.end(), links.begin(), links.end());
  }
  void SitemapMissing(std::string_view page, int32_t line, int32_t column, std::string_view target,
                      std::string_view asWritten) override {
    sitemapMissing.push_back(
        {std::string(page), line, column, std::string(target), std::string(asWritten)});
  }
  void SitemapOrphans(std::span<const std::string_view> pages) override {
    sitemapOrphans.insert(sitemapOrphans.end(), pages.begin(), pages.end());
  }
  /// Kept with the base as written and its missing directory as the target
  /// (empty for a base outside the site).
  void BaseNotice(std::string_view page, int32_t line, int32_t column, std::string_view asWritten,
                  std::string_view directory) override {
    baseNotices.push_back(
        {std::string(page), line, column, std::string(directory), std::string(asWritten)});
  }
  void CheckEnded() override {}

  std::vector<LinkFinding> broken, fileUrlWarnings, missingFragments, orphanBroken, outside,
      badUrls;
  std::vector<LinkFinding> sitemapMissing, baseNotices;
  std::vector<std::string> pagesRead, sitemapOrphans;
  std::vector<ExternalLink> externals;
  std::vector<std::string> unusedFiles, unusedDirs, unreadable;
  std::vector<std::string> fileAliases, unusedAliases;
  int tablesFull = 0;
};

}  // namespace vestrel::testing
