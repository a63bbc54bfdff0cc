/*
 * Drives a check of a fixture site against in-memory sinks. Select fills the tables and Run checks
 * them, so Select comes first; the other members turn the recorded report and notices into plain
 * strings that a test can compare.
 */
#include "site_check.h"

#include <cstdio>

namespace vestrel::testing {

SiteCheck::SiteCheck() {}

RootPage SiteCheck::Select(const std::string& rootPage) {
  return SelectRootPage(tables, rootPage, notices, [this] { report.Clear(); });
}

std::vector<std::string> SiteCheck::Run() {
  // The report accumulates until the next selection clears it, so this count marks where the run's
  // own lines begin.
  const size_t before = report.lines().size();
  summary = CheckSite(tables, options, findings, notices, progress);
  std::vector<std::string> lines;
  for (size_t i = before; i < report.lines().size(); ++i) lines.push_back(report.lines()[i].text);
  return lines;
}

std::vector<std::string> SiteCheck::RedLines() const {
  std::vector<std::string> red;
  for (const MemoryReport::Line& line : report.lines()) {
    if (line.color == LineColor::kRed) red.push_back(line.text);
  }
  return red;
}

std::vector<std::string> SiteCheck::Messages() const {
  std::vector<std::string> shown;
  for (const RecordingNotices::Notice& notice : notices.notices()) {
    shown.push_back(notice.caption + ": " + notice.text);
  }
  return shown;
}

std::string BrokenLine(std::string_view page, int line, std::string_view target) {
  char head[64];
  std::snprintf(head, sizeof head, "  Line=%6d  :  ", line);
  std::string text(page);
  // Pads by bytes and never cuts: a 12-byte page gains 28 spaces, a longer one than 40 stays
  // whole.
  if (text.size() < 40) text.resize(40, ' ');
  return text + head + std::string(target);
}

std::string BrokenCountLine(int count) {
  return "　　リンク不明のフアイルは　：　" + std::to_string(count);
}

}  // namespace vestrel::testing
