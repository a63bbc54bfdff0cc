// The SARIF 2.1.0 report, for code-scanning tools: one result per finding,
// located by a URI relative to the site root (uriBaseId SITEROOT).
#include <nlohmann/json.hpp>

#include "engine/text_position.h"
#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

using nlohmann::ordered_json;

constexpr std::string_view kBaseId = "SITEROOT";

/// `path` as a URI path: unreserved characters and "/" as they are, every
/// other byte percent-encoded (which also carries bytes that are not UTF-8).
std::string UriPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri;
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_' || b == '~' || b == '/') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[b >> 4];
      uri += kHex[b & 0x0F];
    }
  }
  return uri;
}

ordered_json ArtifactOf(const ReportModel& model, std::string_view path) {
  if (path.starts_with(model.siteRoot))
    return {{"uri", UriPath(path.substr(model.siteRoot.size()))}, {"uriBaseId", kBaseId}};
  return {{"uri", "file://" + UriPath(path)}};
}

ordered_json LocationOf(const ReportModel& model, std::string_view path,
                        std::optional<TextPosition> at) {
  ordered_json physical = {{"artifactLocation", ArtifactOf(model, path)}};
  if (at) physical["region"] = {{"startLine", ShownLine(at->line)}, {"startColumn", at->column}};
  return ordered_json::array({{{"physicalLocation", physical}}});
}

/// A result; `encoding` names the encoding its link values were decoded
/// from, if any.
ordered_json Result(FindingKind kind, const FindingValues& values, ordered_json locations,
                    std::string_view encoding = {}) {
  const FindingKindText& text = TextOf(kind);
  ordered_json result = {{"ruleId", text.id},
                         {"level", text.level},
                         {"message", {{"text", Fill(text.message, values) + "."}}},
                         {"locations", std::move(locations)}};
  if (!encoding.empty()) result["properties"] = {{"encoding", encoding}};
  return result;
}

std::string Relative(const ReportModel& model, std::string_view path) {
  return EscapeBytes(RelativeTo(path, model.siteRoot));
}

}  // namespace

std::string WriteSarif(const ReportModel& model) {
  ordered_json rules = ordered_json::array();
  for (const FindingKindText& rule : RuleKinds()) {
    rules.push_back({{"id", rule.id},
                     {"name", rule.name},
                     {"shortDescription", {{"text", rule.description}}},
                     {"defaultConfiguration", {{"level", rule.level}}}});
  }
  ordered_json results = ordered_json::array();
  const auto linkResults = [&](FindingKind kind, const std::vector<LinkItem>& links) {
    for (const LinkItem& link : links) {
      const std::string target = Relative(model, link.target);
      results.push_back(Result(kind, {.link = EscapeBytes(link.asWritten), .target = target},
                               LocationOf(model, link.page, TextPosition{link.line, link.column}),
                               link.encoding));
    }
  };
  linkResults(FindingKind::kBrokenLink, model.brokenLinks);
  linkResults(FindingKind::kMissingFragment, model.missingFragments);
  linkResults(FindingKind::kOrphanBrokenLink, model.orphanBrokenLinks);
  linkResults(FindingKind::kFileUrl, model.fileUrlWarnings);
  for (const std::string& file : model.unusedFiles) {
    results.push_back(Result(FindingKind::kUnusedFile, {.path = Relative(model, file)},
                             LocationOf(model, file, std::nullopt)));
  }
  for (const std::string& dir : model.unusedDirs) {
    results.push_back(Result(FindingKind::kUnusedDirectory, {.path = Relative(model, dir)},
                             LocationOf(model, dir, std::nullopt)));
  }
  for (const UnreadableEntry& entry : model.unreadable) {
    results.push_back(
        Result(FindingKind::kUnreadable,
               {.path = Relative(model, entry.path), .reason = EscapeBytes(entry.reason)},
               LocationOf(model, entry.path, std::nullopt)));
  }
  for (const ExternalItem& link : model.verdicts) {
    if (link.confirmed) continue;
    results.push_back(Result(FindingKind::kUnconfirmedExternalLink,
                             {.url = EscapeBytes(link.url), .reason = EscapeBytes(link.reason)},
                             LocationOf(model, link.page, TextPosition{link.line, link.column}),
                             link.encoding));
  }

  ordered_json notifications = ordered_json::array();
  for (const TableFullNote& note : model.tableFull) {
    const FindingKindText& text = TextOf(FullTableKind(note.table == FullTable::kPageQueue));
    notifications.push_back(
        {{"level", text.level},
         {"message", {{"text", Fill(text.message, {.limit = std::to_string(note.limit)}) + "."}}}});
  }
  ordered_json invocation = {{"executionSuccessful", model.Completed()},
                             {"toolExecutionNotifications", notifications}};

  ordered_json run;
  run["tool"] = {{"driver",
                  {{"name", "vestrel-check"},
                   {"version", model.toolVersion},
                   {"semanticVersion", model.toolVersion},
                   {"rules", rules}}}};
  run["originalUriBaseIds"] = {
      {kBaseId,
       {{"uri", "file://" + UriPath(model.siteRoot)},
        {"description", {{"text", "The site root: the root page's directory."}}}}}};
  run["invocations"] = ordered_json::array({invocation});
  run["results"] = results;
  run["properties"] = {{"rootPage", Relative(model, model.rootPage)},
                       {"pagesScanned", model.summary.pagesScanned},
                       {"brokenLinks", model.brokenLinks.size()},
                       {"missingFragments", model.missingFragments.size()},
                       {"orphanBrokenLinks", model.orphanBrokenLinks.size()},
                       {"fileUrlWarnings", model.fileUrlWarnings.size()},
                       {"externalLinks", model.summary.externalLinks},
                       {"unreadable", model.unreadable.size()},
                       {"unusedFiles", model.unusedFiles.size()},
                       {"unusedDirectories", model.unusedDirs.size()}};
  if (model.verificationRan) {
    run["properties"]["verifiedLinks"] = model.verdicts.size();
    run["properties"]["unconfirmedLinks"] = model.UnconfirmedCount();
  }
  if (model.check.listExternal) {
    ordered_json links = ordered_json::array();
    for (const ExternalItem& link : model.externalLinks) {
      links.push_back({{"page", Relative(model, link.page)},
                       {"line", ShownLine(link.line)},
                       {"column", link.column},
                       {"url", EscapeBytes(link.url)}});
      if (!link.encoding.empty()) links.back()["encoding"] = link.encoding;
    }
    run["properties"]["externalLinkList"] = links;
  }

  const ordered_json sarif = {
      {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
      {"version", "2.1.0"},
      {"runs", ordered_json::array({run})},
  };
  return sarif.dump(2) + "\n";
}

}  // namespace vestrel::report
