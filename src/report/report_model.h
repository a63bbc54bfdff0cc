// The findings of one check run, and of its verification, gathered as plain
// values so that a writer can lay them out in any format once the run is over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/findings.h"

namespace vestrel::report {

/// A link finding as the machine formats give it. Paths are full paths as the
/// engine has them; `line` is the engine's, counted from 0.
struct LinkItem {
  std::string page{};
  int32_t line = 0;
  std::string target{};     ///< the resolved path (broken links) or the link as written
  std::string asWritten{};  ///< the link as it stands in the page
};

struct ExternalItem {
  std::string page{};
  int32_t line = 0;
  std::string url{};
  bool confirmed = false;
  std::string reason{};  ///< why a verified link is not confirmed; else empty
};

struct TableFullNote {
  FullTable table = FullTable::kPageQueue;
  int32_t limit = 0;
};

/// What the run was asked to do; the sections a format writes follow it.
struct RunSettings {
  bool fragments = false;
  bool orphans = false;
  bool listUnused = true;
  bool listExternal = false;
  bool verify = false;
};

struct ReportModel {
  std::string toolVersion{};
  std::string rootPage{};  ///< full path of the root page
  std::string siteRoot{};  ///< the root page's directory, ending with "/"
  /// The working directory, ending with "/": annotations for CI name files
  /// relative to it. Empty when unknown.
  std::string workDir{};
  RunSettings settings{};
  CheckSummary summary{};
  bool checkEnded = false;
  std::vector<std::string> scannedPages{};  ///< in scan order, the root page first
  std::vector<LinkItem> brokenLinks{};
  std::vector<LinkItem> fileUrlWarnings{};  ///< target left empty
  std::vector<TableFullNote> tableFull{};
  std::vector<std::string> unusedFiles{};
  std::vector<std::string> unusedDirs{};  ///< each ends with "/"
  std::vector<LinkItem> missingFragments{};
  std::vector<LinkItem> orphanBrokenLinks{};
  std::vector<ExternalItem> externalLinks{};  ///< as found; only when they are listed
  bool verificationRan = false;
  bool verificationStopped = false;
  std::vector<ExternalItem> verdicts{};  ///< one per verified link, in table order

  int32_t UnconfirmedCount() const;
};

/// The path relative to `root` (a directory ending with "/"): `path` without
/// the prefix when it lies under it, else a path climbing out with "../". A
/// directory keeps its trailing "/". The root itself is "" (or "./" for a
/// directory).
std::string RelativeTo(std::string_view path, std::string_view root);

/// Builds a ReportModel from the findings of a check and the verdicts of a
/// verification, as they come.
class ReportCollector : public Findings, public VerificationFindings {
 public:
  ReportCollector(std::string rootPage, const RunSettings& settings, std::string workDir = {});

  const ReportModel& model() const { return model_; }
  ReportModel& model() { return model_; }

  void CheckStarted() override;
  void BrokenLink(std::string_view page, int32_t line, std::string_view target,
                  std::string_view asWritten) override;
  void FileUrlWarning(std::string_view page, int32_t line, std::string_view asWritten) override;
  void TableFull(FullTable table, int32_t limit) override;
  void ScanEnded(const CheckSummary& summary) override;
  void UnusedEntries(std::span<const std::string_view> files,
                     std::span<const std::string_view> dirs) override;
  void MissingFragments(std::span<const LinkFinding> links) override;
  void OrphanPageBrokenLinks(std::span<const LinkFinding> links) override;
  void ExternalLinksFound(std::span<const ExternalLink> links) override;
  void CheckEnded() override;

  void VerificationStarted() override;
  void LinkRequested(const ExternalLink& link) override;
  void LinkVerified(const ExternalLink& link) override;
  void VerificationEnded(bool stopped) override;

 private:
  ReportModel model_;
};

}  // namespace vestrel::report
