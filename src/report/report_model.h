// The findings of one check run, and of its verification, gathered as plain
// values so that a writer can lay them out in any format once the run is over.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/findings.h"
#include "engine/site_check.h"
#include "report/finding_kinds.h"
#include "report/page_encoding.h"
#include "report/patch.h"

namespace vestrel::report {

/// A link finding as the machine formats give it. Paths are full paths as the
/// engine has them; `line` is the engine's, counted from 0, and `column` the
/// engine's, counted from 1 in bytes of the page (TextPosition).
struct LinkItem {
  std::string page{};
  int32_t line = 0;
  int32_t column = 1;
  std::string target{};     ///< the resolved path (broken links) or the link as written
  std::string asWritten{};  ///< the link as it stands in the page
  /// When not empty, the name of the encoding (EncodingName) from which
  /// `asWritten` and the part of `target` after the site root were decoded
  /// to UTF-8; see ReportCollector.
  std::string encoding{};
  /// The likely fix, its value and target decoded as the item's are; the
  /// target a full path (an anchor's name for a missing fragment).
  std::optional<Suggestion> suggestion{};
};

struct ExternalItem {
  std::string page{};
  int32_t line = 0;
  int32_t column = 1;  ///< as LinkItem's
  std::string url{};
  bool confirmed = false;
  std::string reason{};    ///< why a verified link is not confirmed; else empty
  std::string encoding{};  ///< as LinkItem's, for `url`
  std::string movedTo{};   ///< where permanent redirects led a confirmed link; else empty
  std::string httpsUrl{};  ///< the confirmed https:// form of an http:// link; else empty
  bool blocked = false;    ///< not confirmed: a wall against robots answered
  /// Runs in a row that did not confirm it, and since when (seconds since the
  /// epoch), as the verdict cache keeps them; 0 without one.
  int32_t failingRuns = 0;
  int64_t failingSince = 0;
  /// The URL's bytes in the page when `url` was decoded from them; else
  /// empty, and `url` is them.
  std::string written{};
};

struct TableFullNote {
  FullTable table = FullTable::kPageQueue;
  int32_t limit = 0;
};

/// A finding of the baseline that this run no longer has, with its values
/// as the baseline's JSON gives them (relative to the site root).
struct FixedFinding {
  FindingKind kind = FindingKind::kBrokenLink;
  std::string page{};    ///< the page of a link, or the path of an entry
  std::string value{};   ///< the link as written, or the URL
  std::string target{};  ///< the resolved target, or where a URL leads; may be empty
};

/// The run compared with an earlier report (--baseline).
struct BaselineMarks {
  std::string file{};  ///< as given
  /// Of each kind, per finding in the order of its list in the model (the
  /// verdicts for the kinds of external links): whether the baseline has it.
  std::map<FindingKind, std::vector<bool>> known{};
  std::vector<FixedFinding> fixed{};
  size_t newCount = 0;
  size_t knownCount = 0;
};

struct ReportModel {
  std::string toolVersion{};
  std::string rootPage{};  ///< full path of the root page
  std::string siteRoot{};  ///< the root page's directory, ending with "/"
  /// The directory that the formats for CI give locations relative to,
  /// ending with "/": --path-base, else the working directory when the site
  /// root lies under it (a checkout that builds its site); empty for full
  /// paths. See ShownPath.
  std::string pathBase{};
  /// The engine's options as the check saw them; the sections a format
  /// writes follow them.
  CheckOptions check{};
  CheckSummary summary{};
  bool checkEnded = false;
  std::vector<std::string> scannedPages{};  ///< the pages read, in scan order

  std::vector<LinkItem> brokenLinks{};
  std::vector<LinkItem> fileUrlWarnings{};  ///< target left empty
  /// Links to files outside the site, there on disk: target the file.
  std::vector<LinkItem> outsideLinks{};
  std::vector<LinkItem> badUrls{};  ///< target left empty
  /// Links that name a file only in another letter case (--ignore-case):
  /// target the file.
  std::vector<LinkItem> letterCaseLinks{};
  std::vector<TableFullNote> tableFull{};
  /// The directories the walk could not list, then the pages not read.
  std::vector<UnreadableEntry> unreadable{};
  std::vector<std::string> unusedFiles{};
  std::vector<std::string> unusedDirs{};  ///< each ends with "/"
  /// The other names of each page that symbolic links name several times,
  /// by its preferred name, under which its findings stand.
  std::map<std::string, std::vector<std::string>, std::less<>> pageAliases{};
  /// The other names no link used of files in use, each with the preferred
  /// name of its file; only when unused entries are listed, which leave them out.
  std::vector<std::pair<std::string, std::string>> unusedAliases{};
  std::vector<LinkItem> missingFragments{};
  std::vector<LinkItem> orphanBrokenLinks{};
  /// With site URLs: the URLs a sitemap (or robots.txt) lists whose target
  /// the site lacks, `page` the sitemap; and the pages no sitemap lists.
  std::vector<LinkItem> sitemapMissing{};
  std::vector<std::string> sitemapOrphans{};
  /// Pages whose <base href> leads outside the site (target left empty), and
  /// those whose base names a missing directory (the target).
  std::vector<LinkItem> baseOutside{};
  std::vector<LinkItem> baseMissing{};
  std::vector<ExternalItem> externalLinks{};  ///< as found; only when they are listed
  bool verificationRan = false;               ///< the verification started: it was asked for
  bool verificationStopped = false;
  /// The verification asked the https:// form of each http:// link too.
  bool httpsForms = false;
  std::vector<ExternalItem> verdicts{};  ///< one per verified link, in table order
  /// For the page of a finding whose name is not UTF-8: the part of it after
  /// the site root decoded from the encoding the page declares, as the
  /// collector decodes link values. Pages that are not here keep their bytes.
  std::map<std::string, std::string, std::less<>> decodedPageNames{};
  /// Set when the run was compared with a baseline.
  std::optional<BaselineMarks> baseline{};
  /// The rewrites of the suggestions that fix their link, the page's own
  /// bytes, in the order found. Those of verified links are made from the
  /// verdicts when the patch is written (UrlRewrites).
  std::vector<Rewrite> rewrites{};

  /// The links not confirmed, the blocked ones apart.
  int32_t UnconfirmedCount() const;
  /// Whether finding `index` of `kind` (see BaselineMarks::known) is in the
  /// baseline; false without one.
  bool Known(FindingKind kind, size_t index) const;
  int32_t BlockedCount() const;
  bool ChecksFragments() const { return vestrel::ChecksFragments(check); }
  /// The check ran to its end and scanned every page it reached: no limit of
  /// the page queue left one out.
  bool Completed() const;
};

/// An unused directory as the reports list it: the topmost of a tree no link
/// uses, with the unused files and directories beneath it, which are not
/// listed again.
struct UnusedDirectoryItem {
  std::string path{};
  size_t index = 0;  ///< in the model's unusedDirs

  std::vector<std::string> files{};
  std::vector<std::string> dirs{};
};

/// The unused entries as listed: the unused files beneath no unused
/// directory, and each topmost unused directory (GroupUnused).
struct UnusedListing {
  std::vector<std::string> files{};
  std::vector<size_t> fileIndexes{};  ///< of each file, in the model's unusedFiles
  std::vector<UnusedDirectoryItem> dirs{};
};
UnusedListing ListUnused(const ReportModel& model);
/// The kind of the finding of a link that is not confirmed.
inline FindingKind VerdictKind(const ExternalItem& item) {
  return item.blocked ? FindingKind::kBlockedExternalLink : FindingKind::kUnconfirmedExternalLink;
}

/// The path relative to `root` (a directory ending with "/"): `path` without
/// the prefix when it lies under it, else a path climbing out with "../". A
/// directory keeps its trailing "/". The root itself is "" (or "./" for a
/// directory).
std::string RelativeTo(std::string_view path, std::string_view root);

/// `path` as a CI system resolves a location: relative to the model's path
/// base when it lies under it, else the full path (a name climbing out of a
/// checkout with "../" would name no file of it).
std::string ShownPath(const ReportModel& model, std::string_view path);

/// Builds a ReportModel from the findings of a check and the verdicts of a
/// verification, as they come.
///
/// The link values of a finding (the link as written, and the part of a
/// target after the site root) are bytes of the page, which may not be
/// UTF-8. When one of them is not valid UTF-8, the collector reads the head
/// of the finding's page (once per page, through `readHead`) for the
/// encoding it declares, and decodes the finding's link values from it when
/// every one of them is ASCII or decodes losslessly, and none holds a part
/// between slashes that is UTF-8 beyond ASCII (UTF-8 names mixed with the
/// page's own would turn to mojibake). Then the item names the encoding, and
/// each of those values, encoded in it again, gives back its bytes; else they
/// stay bytes. Sites whose values are all UTF-8 read nothing.
class ReportCollector : public Findings, public VerificationFindings {
 public:
  ReportCollector(std::string rootPage, const CheckOptions& check, std::string pathBase = {},
                  PageHeadReader readHead = ReadPageHead);

  const ReportModel& model() const { return model_; }
  ReportModel& model() { return model_; }

  void CheckStarted() override;
  void PageRead(std::string_view page) override;
  void BrokenLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                  std::string_view asWritten) override;
  void Suggested(const Suggestion& suggestion) override;
  void FileUrlWarning(std::string_view page, int32_t line, int32_t column,
                      std::string_view asWritten) override;
  void OutsideLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                   std::string_view asWritten) override;
  void BadUrl(std::string_view page, int32_t line, int32_t column,
              std::string_view asWritten) override;
  void LetterCaseLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                      std::string_view asWritten) override;
  void Unreadable(const UnreadableEntry& entry) override;
  void TableFull(FullTable table, int32_t limit) override;
  void ScanEnded(const CheckSummary& summary) override;
  void FileAliases(std::span<const FileAlias> aliases) override;
  void UnusedAliases(std::span<const FileAlias> aliases) override;
  void UnusedEntries(std::span<const std::string_view> files,
                     std::span<const std::string_view> dirs) override;
  void MissingFragments(std::span<const LinkFinding> links) override;
  void OrphanPageBrokenLinks(std::span<const LinkFinding> links) override;
  void ExternalLinksFound(std::span<const ExternalLink> links) override;
  void SitemapMissing(std::string_view page, int32_t line, int32_t column, std::string_view target,
                      std::string_view asWritten) override;
  void SitemapOrphans(std::span<const std::string_view> pages) override;
  void BaseNotice(std::string_view page, int32_t line, int32_t column, std::string_view asWritten,
                  std::string_view directory) override;
  void CheckEnded() override;

  void VerificationStarted() override;
  void LinkRequested(const ExternalLink& link) override;
  void LinkVerified(const ExternalLink& link) override;
  void VerificationEnded(bool stopped) override;

 private:
  /// A value of a finding that came from its page: `value` from `from` on.
  struct PagePart {
    std::string* value;
    size_t from;
  };
  enum class TargetIs { kNotWritten, kPath, kAsWritten };

  PageEncoding EncodingOf(const std::string& page);
  /// Fills `items` with `links`, their values decoded; `fragments` for the
  /// links of missing fragments, whose target is the link as written.
  void CollectLinks(std::span<const LinkFinding> links, std::vector<LinkItem>& items,
                    bool fragments);
  /// Decodes the values of `item` as the class comment says.
  void DecodeItem(LinkItem& item, TargetIs target);
  void DecodeParts(const std::string& page, std::span<const PagePart> parts, std::string& encoding);
  /// Adds the name of `page` to decodedPageNames when it is not UTF-8 and
  /// decodes.
  void DecodePageName(const std::string& page);
  /// Gives `item` its suggestion, decoded, and keeps its rewrite of the link
  /// `asWritten` (the page's bytes).
  void AddSuggestion(LinkItem& item, const Suggestion& suggestion, const std::string& asWritten);

  ReportModel model_;
  PageHeadReader readHead_;
  /// The encoding of each page read in this run, unknown for one that could
  /// not be read.
  std::map<std::string, PageEncoding, std::less<>> encodings_;
  LosslessDecoder decoder_;
  std::string lastBrokenAsWritten_;  ///< the last broken link's value, as in its page
};

}  // namespace vestrel::report
