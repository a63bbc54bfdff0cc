// The JSON report; its schema is docs/report-schema.json.
#include <nlohmann/json.hpp>

#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

using nlohmann::ordered_json;

ordered_json PathOf(const ReportModel& model, std::string_view path) {
  return {{"path", EscapeBytes(path)}, {"relative", EscapeBytes(RelativeTo(path, model.siteRoot))}};
}

ordered_json LinkOf(const ReportModel& model, const LinkItem& item, bool resolved) {
  ordered_json link = {{"page", PathOf(model, item.page)},
                       {"line", static_cast<int64_t>(item.line) + 1},
                       {"link", EscapeBytes(item.asWritten)}};
  if (resolved) link["target"] = PathOf(model, item.target);
  return link;
}

ordered_json LinksOf(const ReportModel& model, const std::vector<LinkItem>& items, bool resolved) {
  ordered_json list = ordered_json::array();
  for (const LinkItem& item : items) list.push_back(LinkOf(model, item, resolved));
  return list;
}

ordered_json ExternalOf(const ReportModel& model, const ExternalItem& item) {
  return {{"page", PathOf(model, item.page)},
          {"line", static_cast<int64_t>(item.line) + 1},
          {"url", EscapeBytes(item.url)}};
}

}  // namespace

std::string WriteJson(const ReportModel& model) {
  const RunSettings& s = model.settings;
  ordered_json report;
  report["schemaVersion"] = kJsonSchemaVersion;
  report["tool"] = {{"name", "vestrel-check"}, {"version", model.toolVersion}};
  report["rootPage"] = PathOf(model, model.rootPage);
  report["siteRoot"] = EscapeBytes(model.siteRoot);
  report["settings"] = {{"fragments", s.fragments},
                        {"orphans", s.orphans},
                        {"unused", s.listUnused},
                        {"external", s.listExternal},
                        {"verify", s.verify}};
  ordered_json summary = {{"completed", model.checkEnded},
                          {"pagesScanned", model.summary.pagesScanned},
                          {"brokenLinks", model.brokenLinks.size()},
                          {"fileUrlWarnings", model.fileUrlWarnings.size()},
                          {"externalLinks", model.summary.externalLinks}};
  if (s.fragments) summary["missingFragments"] = model.missingFragments.size();
  if (s.orphans) summary["orphanBrokenLinks"] = model.orphanBrokenLinks.size();
  if (s.listUnused) {
    summary["unusedFiles"] = model.unusedFiles.size();
    summary["unusedDirectories"] = model.unusedDirs.size();
  }
  if (model.verificationRan) {
    summary["verifiedLinks"] = model.verdicts.size();
    summary["unconfirmedLinks"] = model.UnconfirmedCount();
  }
  report["summary"] = summary;

  ordered_json pages = ordered_json::array();
  for (const std::string& page : model.scannedPages) pages.push_back(PathOf(model, page));
  report["pagesScanned"] = pages;
  report["brokenLinks"] = LinksOf(model, model.brokenLinks, true);
  report["fileUrlWarnings"] = LinksOf(model, model.fileUrlWarnings, false);
  ordered_json notes = ordered_json::array();
  for (const TableFullNote& note : model.tableFull) {
    notes.push_back({{"table", note.table == FullTable::kPageQueue ? "pageQueue" : "externalLinks"},
                     {"limit", note.limit}});
  }
  report["tableFull"] = notes;
  if (s.listUnused) {
    ordered_json files = ordered_json::array();
    for (const std::string& file : model.unusedFiles) files.push_back(PathOf(model, file));
    ordered_json dirs = ordered_json::array();
    for (const std::string& dir : model.unusedDirs) dirs.push_back(PathOf(model, dir));
    report["unusedFiles"] = files;
    report["unusedDirectories"] = dirs;
  }
  if (s.fragments) report["missingFragments"] = LinksOf(model, model.missingFragments, false);
  if (s.orphans) report["orphanBrokenLinks"] = LinksOf(model, model.orphanBrokenLinks, true);
  if (s.listExternal) {
    ordered_json links = ordered_json::array();
    for (const ExternalItem& item : model.externalLinks) links.push_back(ExternalOf(model, item));
    report["externalLinks"] = links;
  }
  if (model.verificationRan) {
    ordered_json verdicts = ordered_json::array();
    for (const ExternalItem& item : model.verdicts) {
      ordered_json verdict = ExternalOf(model, item);
      verdict["confirmed"] = item.confirmed;
      if (!item.confirmed) verdict["reason"] = EscapeBytes(item.reason);
      verdicts.push_back(verdict);
    }
    report["verification"] = {{"stopped", model.verificationStopped}, {"links", verdicts}};
  }
  return report.dump(2) + "\n";
}

}  // namespace vestrel::report
