#include "report/report_model.h"

#include <algorithm>
#include <utility>

namespace vestrel::report {

int32_t ReportModel::UnconfirmedCount() const {
  return static_cast<int32_t>(std::count_if(verdicts.begin(), verdicts.end(),
                                            [](const ExternalItem& v) { return !v.confirmed; }));
}

std::string RelativeTo(std::string_view path, std::string_view root) {
  if (root.empty()) return std::string(path);
  if (path.starts_with(root)) {
    std::string rest(path.substr(root.size()));
    return rest.empty() && path.ends_with('/') ? "./" : rest;
  }
  // Climb out of the root up to the directory the two share.
  size_t common = 0;
  for (size_t i = 0; i < path.size() && i < root.size() && path[i] == root[i]; ++i) {
    if (path[i] == '/') common = i + 1;
  }
  std::string relative;
  for (size_t i = common; i < root.size(); ++i) {
    if (root[i] == '/') relative += "../";
  }
  relative += path.substr(common);
  return relative;
}

ReportCollector::ReportCollector(std::string rootPage, const RunSettings& settings,
                                 std::string workDir) {
  model_.toolVersion = VESTREL_VERSION;
  model_.siteRoot = rootPage.substr(0, rootPage.rfind('/') + 1);
  model_.rootPage = std::move(rootPage);
  model_.settings = settings;
  model_.workDir = std::move(workDir);
}

void ReportCollector::CheckStarted() {
  ReportModel fresh;
  fresh.toolVersion = model_.toolVersion;
  fresh.rootPage = model_.rootPage;
  fresh.siteRoot = model_.siteRoot;
  fresh.workDir = model_.workDir;
  fresh.settings = model_.settings;
  model_ = std::move(fresh);
}

void ReportCollector::BrokenLink(std::string_view page, int32_t line, std::string_view target,
                                 std::string_view asWritten) {
  model_.brokenLinks.push_back(
      {std::string(page), line, std::string(target), std::string(asWritten)});
}

void ReportCollector::FileUrlWarning(std::string_view page, int32_t line,
                                     std::string_view asWritten) {
  model_.fileUrlWarnings.push_back({std::string(page), line, {}, std::string(asWritten)});
}

void ReportCollector::TableFull(FullTable table, int32_t limit) {
  model_.tableFull.push_back({table, limit});
}

void ReportCollector::ScanEnded(const CheckSummary& summary) {
  model_.summary = summary;
}

void ReportCollector::UnusedEntries(std::span<const std::string_view> files,
                                    std::span<const std::string_view> dirs) {
  model_.unusedFiles.assign(files.begin(), files.end());
  model_.unusedDirs.assign(dirs.begin(), dirs.end());
}

namespace {
std::vector<LinkItem> ItemsOf(std::span<const LinkFinding> links) {
  std::vector<LinkItem> items;
  items.reserve(links.size());
  for (const LinkFinding& link : links)
    items.push_back({link.page, link.line, link.target, link.asWritten});
  return items;
}
}  // namespace

void ReportCollector::MissingFragments(std::span<const LinkFinding> links) {
  model_.missingFragments = ItemsOf(links);
}

void ReportCollector::OrphanPageBrokenLinks(std::span<const LinkFinding> links) {
  model_.orphanBrokenLinks = ItemsOf(links);
}

void ReportCollector::ExternalLinksFound(std::span<const ExternalLink> links) {
  model_.externalLinks.clear();
  for (const ExternalLink& link : links)
    model_.externalLinks.push_back({link.page, link.line, link.url, link.confirmed, {}});
}

void ReportCollector::CheckEnded() {
  model_.checkEnded = true;
}

void ReportCollector::VerificationStarted() {
  model_.verificationRan = true;
  model_.verificationStopped = false;
  model_.verdicts.clear();
}

void ReportCollector::LinkRequested(const ExternalLink& /*link*/) {}

void ReportCollector::LinkVerified(const ExternalLink& link) {
  model_.verdicts.push_back({link.page, link.line, link.url, link.confirmed, link.reason});
}

void ReportCollector::VerificationEnded(bool stopped) {
  model_.verificationStopped = stopped;
}

}  // namespace vestrel::report
