// The text report: today's report lines, byte for byte, from the findings of
// a check and the verdicts of a verification, written to a ReportSink. The
// C0 controls (tab aside) and DEL of names and values are written as "\xHH"
// (ShowControls), so that no line a site made can act on a terminal.
#pragma once

#include <string>
#include <vector>

#include "engine/findings.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/report_texts.h"

namespace vestrel {

class TextReport : public Findings, public VerificationFindings {
 public:
  /// `withReasons`: an unconfirmed link's line ends with a tab and the reason.
  /// `language`: the window's report is Japanese, the command line's the
  /// user's.
  /// `withSuggestions`: a line with the likely fix follows each finding that
  /// has one.
  explicit TextReport(ReportSink& sink, bool withReasons = false,
                      texts::Language language = texts::Language::kJapanese,
                      bool withSuggestions = false, bool groupByTarget = false)
      : sink_(sink),
        withReasons_(withReasons),
        language_(language),
        withSuggestions_(withSuggestions),
        groupByTarget_(groupByTarget) {}

  // Findings.
  void CheckStarted() override;
  void BrokenLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                  std::string_view asWritten) override;
  /// The Japanese report shows it as the broken link it always showed; the
  /// English one in a section of its own after the count of broken links.
  void OutsideLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                   std::string_view asWritten) override;
  /// Only the English report shows these, in a section of their own.
  void BadUrl(std::string_view page, int32_t line, int32_t column,
              std::string_view asWritten) override;
  /// Only the English report shows these, in a section of their own, with
  /// the file each names; the Japanese one keeps its lines.
  void LetterCaseLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                      std::string_view asWritten) override;
  void Suggested(const Suggestion& suggestion) override;
  void FileUrlWarning(std::string_view page, int32_t line, int32_t column,
                      std::string_view asWritten) override;
  void Unreadable(const UnreadableEntry& entry) override;
  void TableFull(FullTable table, int32_t limit) override;
  void ScanEnded(const CheckSummary& summary) override;
  void UnusedEntries(std::span<const std::string_view> files,
                     std::span<const std::string_view> dirs) override;
  void MissingFragments(std::span<const LinkFinding> links) override;
  void OrphanPageBrokenLinks(std::span<const LinkFinding> links) override;
  void ExternalLinksFound(std::span<const ExternalLink> links) override;
  void CheckEnded() override;

  // VerificationFindings: the report is replaced by the verdicts, grouped by page.
  void VerificationStarted() override;
  void LinkRequested(const ExternalLink& link) override;
  void LinkVerified(const ExternalLink& link) override;
  void VerificationEnded(bool stopped) override;

 private:
  void Add(std::string_view line);
  /// A section of link lines laid out as the unused sections are.
  void AddLinkSection(texts::Message heading, std::span<const LinkFinding> links,
                      texts::Message countLine);
  void AddText(texts::Message message) { Add(texts::Text(message, language_)); }
  void AddCount(texts::Message message, size_t count);
  void AddTargetGroups();

  ReportSink& sink_;
  bool withReasons_;
  texts::Language language_;
  bool withSuggestions_;
  /// Each broken target once, its links under it, ahead of the count; the
  /// broken links wait here until then.
  bool groupByTarget_;
  std::vector<LinkFinding> broken_;
  std::string previousPage_;  ///< the page whose line the verdicts last came under
  /// The English report's links outside the site and malformed URLs, for
  /// their sections.
  std::vector<LinkFinding> outside_;
  std::vector<LinkFinding> badUrls_;
  std::vector<LinkFinding> letterCase_;
};

/// Replaces the report with every external link of the last check, grouped by
/// page, and their count; then the notice "終了しました", in the notices'
/// language.
void ListExternalLinks(const ExternalLinks& links, ReportSink& sink, Notices& notices);

/// Replaces the report with the external links no verification confirmed,
/// grouped by page, and their count; then the notice "終了しました", in the
/// notices' language.
void ListUnconfirmedLinks(const ExternalLinks& links, ReportSink& sink, Notices& notices);

}  // namespace vestrel
