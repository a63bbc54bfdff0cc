// One check, several reports: every finding and verdict handed to each of a
// list of sinks, in the order they were added, so that every format is
// written from the same findings.
#pragma once

#include <vector>

#include "engine/findings.h"

namespace vestrel {

class FindingsFanOut : public Findings, public VerificationFindings {
 public:
  /// Adds a sink of findings, and of verdicts when `verdicts` is not null.
  void Add(Findings& findings, VerificationFindings* verdicts) {
    findings_.push_back(&findings);
    if (verdicts != nullptr) verdicts_.push_back(verdicts);
  }
  /// Adds a sink of verdicts alone.
  void Add(VerificationFindings& verdicts) { verdicts_.push_back(&verdicts); }

  // Findings.
  void CheckStarted() override;
  void BrokenLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                  std::string_view asWritten) override;
  void OutsideLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                   std::string_view asWritten) override;
  void BadUrl(std::string_view page, int32_t line, int32_t column,
              std::string_view asWritten) override;
  void LetterCaseLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                      std::string_view asWritten) override;
  void Suggested(const Suggestion& suggestion) override;
  void FileUrlWarning(std::string_view page, int32_t line, int32_t column,
                      std::string_view asWritten) override;
  void PageRead(std::string_view page) override;
  void Unreadable(const UnreadableEntry& entry) override;
  void TableFull(FullTable table, int32_t limit) override;
  void ScanEnded(const CheckSummary& summary) override;
  void UnusedEntries(std::span<const std::string_view> files,
                     std::span<const std::string_view> dirs) override;
  void FileAliases(std::span<const FileAlias> aliases) override;
  void UnusedAliases(std::span<const FileAlias> aliases) override;
  void MissingFragments(std::span<const LinkFinding> links) override;
  void OrphanPageBrokenLinks(std::span<const LinkFinding> links) override;
  void ExternalLinksFound(std::span<const ExternalLink> links) override;
  void SitemapMissing(std::string_view page, int32_t line, int32_t column, std::string_view target,
                      std::string_view asWritten) override;
  void SitemapOrphans(std::span<const std::string_view> pages) override;
  void BaseNotice(std::string_view page, int32_t line, int32_t column, std::string_view asWritten,
                  std::string_view directory) override;
  void CheckEnded() override;

  // VerificationFindings.
  void VerificationStarted() override;
  void LinkRequested(const ExternalLink& link) override;
  void LinkVerified(const ExternalLink& link) override;
  void VerificationEnded(bool stopped) override;

 private:
  std::vector<Findings*> findings_;
  std::vector<VerificationFindings*> verdicts_;
};

}  // namespace vestrel
