// What a check finds, as values: resolution and the check hand each finding to
// a Findings sink as it is made, in page order; writers (TextReport, and the
// tests' recorders) decide how it looks. The verification hands its verdicts
// to a VerificationFindings sink the same way.
//
// A link's place in its page is a line and a column (TextPosition): the line
// counted from 0, as the classic text report shows it, and the column counted
// from 1 in bytes of the page, as SARIF and compilers show it, pointing at the
// first byte of the value (after an opening quote). Writers that show lines
// from 1 add 1 to the line only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/check_tables.h"
#include "engine/suggestion.h"

namespace vestrel {

/// A link of a page, for the sections written after the scan.
struct LinkFinding {
  std::string page;       ///< full path of the page that holds the link
  int32_t line = 0;       ///< counted from 0
  int32_t column = 1;     ///< counted from 1, in bytes (TextPosition)
  std::string target;     ///< the resolved path (broken links) or the link as written (fragments)
  std::string asWritten;  ///< the link as it stands in the page
  /// The likely fix, when the run looks for one and finds it.
  std::optional<Suggestion> suggestion = std::nullopt;
};

/// A name that symbolic links give one of the site's files besides its
/// preferred name, under which the file is read and its findings told.
struct FileAlias {
  std::string_view name;
  std::string_view aliasOf;  ///< the preferred name
};

/// A table whose capacity a check run reached.
enum class FullTable { kPageQueue, kExternalLinks };

/// The figures of a check run.
struct CheckSummary {
  bool ran = false;          ///< false when no root page was chosen
  int32_t pagesScanned = 0;  ///< pages read: a queued page that does not exist is none
  int32_t brokenLinks = 0;
  int32_t externalLinks = 0;      ///< external links recorded
  int32_t missingFragments = 0;   ///< when fragments are checked
  int32_t orphanBrokenLinks = 0;  ///< when orphan pages are checked
  /// Local links to a file outside the site that is there on disk.
  int32_t outsideLinks = 0;
  /// Links whose fragment is a script router's ("#/route", "#!/route"), not
  /// judged; when fragments are checked.
  int32_t routerFragments = 0;
  int32_t sitemapMissing = 0;  ///< when sitemaps are read (site URLs given)
  bool stopped = false;        ///< the front end stopped the scan before its end
};

class Findings {
 public:
  virtual ~Findings() = default;

  /// A check run starts.
  virtual void CheckStarted() = 0;
  /// A local link whose target is not in the inventory: `target` the path it
  /// resolved to, `asWritten` the link as the page has it; `line` counts from
  /// 0, `column` from 1.
  virtual void BrokenLink(std::string_view page, int32_t line, int32_t column,
                          std::string_view target, std::string_view asWritten) = 0;
  /// The likely fix of the broken link told just before, when the run looks
  /// for one and finds it.
  virtual void Suggested(const Suggestion& /*suggestion*/) {}
  /// A link written as a local file URL, shown as written (a leading "./"
  /// dropped); its target is checked as well.
  virtual void FileUrlWarning(std::string_view page, int32_t line, int32_t column,
                              std::string_view asWritten) = 0;
  /// A local link whose target lies outside the site, not in the inventory,
  /// and is there on disk (a file, or a directory's index page `target`):
  /// not broken, but it is neither checked nor listed. Told in page order,
  /// as BrokenLink.
  virtual void OutsideLink(std::string_view /*page*/, int32_t /*line*/, int32_t /*column*/,
                           std::string_view /*target*/, std::string_view /*asWritten*/) {}
  /// A local link that names one of the site's files only in another letter
  /// case (`target`, or a directory's index page), with --ignore-case: not
  /// broken, the file is used. Told in page order, as BrokenLink.
  virtual void LetterCaseLink(std::string_view /*page*/, int32_t /*line*/, int32_t /*column*/,
                              std::string_view /*target*/, std::string_view /*asWritten*/) {}
  /// A link with a scheme no browser knows, or a web scheme without its "//"
  /// (LinkKind::kBadUrl), as written. Told in page order.
  virtual void BadUrl(std::string_view /*page*/, int32_t /*line*/, int32_t /*column*/,
                      std::string_view /*asWritten*/) {}
  /// A queued page was read and its links checked, in page order. A page
  /// that does not exist, or could not be read, is none.
  virtual void PageRead(std::string_view /*page*/) {}
  /// A page or directory that could not be read: a directory of the walk
  /// before the first page, then the pages in page order. The page is
  /// scanned as empty.
  virtual void Unreadable(const UnreadableEntry& entry) = 0;
  /// A table reached its limit of `limit` entries: what does not fit is not
  /// recorded. Said once per run.
  virtual void TableFull(FullTable table, int32_t limit) = 0;
  /// Every queued page has been scanned.
  virtual void ScanEnded(const CheckSummary& summary) = 0;
  /// The inventory's files (the root page left out) and directories that no
  /// link used, in inventory order; only when the run lists them.
  virtual void UnusedEntries(std::span<const std::string_view> files,
                             std::span<const std::string_view> dirs) = 0;
  /// Every other name of the site's files that symbolic links name several
  /// times, in inventory order; told once, before ScanEnded, when there are any.
  virtual void FileAliases(std::span<const FileAlias> /*aliases*/) {}
  /// The other names that no link used of files in use: not unused, since the
  /// file behind them is, and left out of UnusedEntries. In inventory order,
  /// just before UnusedEntries, when there are any.
  virtual void UnusedAliases(std::span<const FileAlias> /*aliases*/) {}
  /// The links whose fragment names no anchor of their target page, in page
  /// order; only when the run checks fragments.
  virtual void MissingFragments(std::span<const LinkFinding> links) = 0;
  /// The broken links of the site's pages that no link reached, page by page;
  /// only when the run checks orphan pages.
  virtual void OrphanPageBrokenLinks(std::span<const LinkFinding> links) = 0;
  /// A URL that the sitemap or robots.txt at `page` lists under a site URL,
  /// whose target `target` the site lacks; only when the run reads sitemaps.
  virtual void SitemapMissing(std::string_view /*page*/, int32_t /*line*/, int32_t /*column*/,
                              std::string_view /*target*/, std::string_view /*asWritten*/) {}
  /// The pages of the site that no sitemap lists, in inventory order; only
  /// when the run lists them.
  virtual void SitemapOrphans(std::span<const std::string_view> /*pages*/) {}
  /// A page's <base href> that leads outside the site (`directory` empty), or
  /// to `directory`, which the site lacks. Not a broken link: a base is not fetched.
  virtual void BaseNotice(std::string_view /*page*/, int32_t /*line*/, int32_t /*column*/,
                          std::string_view /*asWritten*/, std::string_view /*directory*/) {}
  /// The external links found, in the order found; only when the run lists them.
  virtual void ExternalLinksFound(std::span<const ExternalLink> links) = 0;
  /// The run is over.
  virtual void CheckEnded() = 0;
};

class VerificationFindings {
 public:
  virtual ~VerificationFindings() = default;

  virtual void VerificationStarted() = 0;
  /// `link`'s requests are over and its verdict comes next (LinkVerified);
  /// links come in table order, whatever order their requests ended in.
  virtual void LinkRequested(const ExternalLink& link) = 0;
  /// The link's verdict (`link.confirmed`); none comes when a stop cut it short.
  virtual void LinkVerified(const ExternalLink& link) = 0;
  /// The verification is over; `stopped` when the user stopped it.
  virtual void VerificationEnded(bool stopped) = 0;
};

}  // namespace vestrel
