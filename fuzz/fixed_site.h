// The site the engine's fuzz targets check against: a small fixed inventory
// under /site/ put straight into the check tables, and a report and notices
// that count what they are given instead of keeping it, so that memory stays
// flat over millions of inputs. Findings are written by TextReport, as the
// front ends write them, and counted by kind on their way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/check_tables.h"
#include "engine/findings.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/text_report.h"

namespace vestrel::fuzz {

/// Counts the lines by colour and keeps only the last one.
class CountingReport : public ReportSink {
 public:
  void Clear() override;
  void AddLine(std::string_view line, LineColor color) override;

  int black() const { return black_; }
  int red() const { return red_; }
  const std::string& last() const { return last_; }

 private:
  int black_ = 0;
  int red_ = 0;
  std::string last_;
};

class CountingNotices : public Notices {
 public:
  void Show(std::string_view /*text*/, std::string_view /*caption*/) override { ++shown_; }
  int shown() const { return shown_; }
  void Reset() { shown_ = 0; }

 private:
  int shown_ = 0;
};

/// Counts the findings by kind and hands each on to the text report.
class CountingFindings : public Findings {
 public:
  explicit CountingFindings(Findings& next) : next_(next) {}

  void CheckStarted() override;
  void BrokenLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                  std::string_view asWritten) override;
  /// Counted as a broken link: the Japanese report shows it as one.
  void OutsideLink(std::string_view page, int32_t line, int32_t column, std::string_view target,
                   std::string_view asWritten) override;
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

  struct Counts {
    int brokenLinks = 0;
    int outsideLinks = 0;  ///< links to files outside the site, there on disk
    int fileUrlWarnings = 0;
    int tablesFull = 0;
    /// Findings that belong to a whole check run, never to one page's links.
    int runFindings = 0;
  };
  const Counts& counts() const { return counts_; }
  void Reset() { counts_ = {}; }

 private:
  Findings& next_;
  Counts counts_;
};

/// Check tables holding the fixed site's inventory, with the sinks they report to.
class FixedSite {
 public:
  static constexpr std::string_view kRoot = "/site/";

  FixedSite();

  /// Starts a fresh check of `page`: marks, queue, external links, site root,
  /// report, notices and counts reset.
  void StartPage(const std::string& page);

  CheckTables tables;
  CountingReport report;
  TextReport text{report};
  CountingFindings findings{text};
  CountingNotices notices;
};

}  // namespace vestrel::fuzz
