// The SARIF 2.1.0 report, for code-scanning tools: one result per finding,
// located by a URI relative to the site root (uriBaseId SITEROOT).
#include <nlohmann/json.hpp>

#include "engine/text_position.h"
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
  if (at) {
    physical["region"] = {{"startLine", static_cast<int64_t>(at->line) + 1},
                          {"startColumn", at->column}};
  }
  return ordered_json::array({{{"physicalLocation", physical}}});
}

struct Rule {
  std::string_view id;
  std::string_view name;
  std::string_view description;
  std::string_view level;
};

constexpr Rule kRules[] = {
    {"broken-link", "BrokenLink", "A local link whose target is missing.", "error"},
    {"missing-fragment", "MissingFragment",
     "A link whose fragment names no anchor of its target page.", "error"},
    {"orphan-broken-link", "OrphanBrokenLink",
     "A broken local link in a page that no link reaches.", "error"},
    {"file-url", "FileUrl", "A link written as a local file URL.", "warning"},
    {"unused-file", "UnusedFile", "A file of the site that no link uses.", "note"},
    {"unused-directory", "UnusedDirectory", "A directory of the site that no link uses.", "note"},
    {"unconfirmed-external-link", "UnconfirmedExternalLink",
     "An external link that no request confirmed.", "warning"},
    {"unreadable", "Unreadable",
     "A page or directory that could not be read: its links were not checked.", "warning"},
};

/// A result; `encoding` names the encoding its link values were decoded
/// from, if any.
ordered_json Result(const Rule& rule, std::string message, ordered_json locations,
                    std::string_view encoding = {}) {
  ordered_json result = {{"ruleId", rule.id},
                         {"level", rule.level},
                         {"message", {{"text", std::move(message)}}},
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
  for (const Rule& rule : kRules) {
    rules.push_back({{"id", rule.id},
                     {"name", rule.name},
                     {"shortDescription", {{"text", rule.description}}},
                     {"defaultConfiguration", {{"level", rule.level}}}});
  }
  ordered_json results = ordered_json::array();
  for (const LinkItem& link : model.brokenLinks) {
    results.push_back(Result(kRules[0],
                             "Broken link '" + EscapeBytes(link.asWritten) +
                                 "': " + Relative(model, link.target) + " does not exist.",
                             LocationOf(model, link.page, TextPosition{link.line, link.column}),
                             link.encoding));
  }
  for (const LinkItem& link : model.missingFragments) {
    results.push_back(
        Result(kRules[1],
               "The fragment of '" + EscapeBytes(link.asWritten) + "' names no anchor of its page.",
               LocationOf(model, link.page, TextPosition{link.line, link.column}), link.encoding));
  }
  for (const LinkItem& link : model.orphanBrokenLinks) {
    results.push_back(Result(
        kRules[2],
        "Broken link '" + EscapeBytes(link.asWritten) +
            "' in a page no link reaches: " + Relative(model, link.target) + " does not exist.",
        LocationOf(model, link.page, TextPosition{link.line, link.column}), link.encoding));
  }
  for (const LinkItem& link : model.fileUrlWarnings) {
    results.push_back(Result(
        kRules[3], "Link written as a local file URL: '" + EscapeBytes(link.asWritten) + "'.",
        LocationOf(model, link.page, TextPosition{link.line, link.column}), link.encoding));
  }
  for (const std::string& file : model.unusedFiles) {
    results.push_back(Result(kRules[4], "No link uses " + Relative(model, file) + ".",
                             LocationOf(model, file, std::nullopt)));
  }
  for (const std::string& dir : model.unusedDirs) {
    results.push_back(Result(kRules[5], "No link uses the directory " + Relative(model, dir) + ".",
                             LocationOf(model, dir, std::nullopt)));
  }
  for (const UnreadableEntry& entry : model.unreadable) {
    results.push_back(Result(
        kRules[7],
        "Could not read " + Relative(model, entry.path) + ": " + EscapeBytes(entry.reason) + ".",
        LocationOf(model, entry.path, std::nullopt)));
  }
  for (const ExternalItem& link : model.verdicts) {
    if (link.confirmed) continue;
    results.push_back(Result(
        kRules[6],
        "No request confirmed '" + EscapeBytes(link.url) + "': " + EscapeBytes(link.reason) + ".",
        LocationOf(model, link.page, TextPosition{link.line, link.column}), link.encoding));
  }

  ordered_json notifications = ordered_json::array();
  for (const TableFullNote& note : model.tableFull) {
    notifications.push_back(
        {{"level", "warning"},
         {"message",
          {{"text", std::string(note.table == FullTable::kPageQueue
                                    ? "The page queue is full: pages past "
                                    : "The table of external links is full: links past ") +
                        std::to_string(note.limit) + " were not recorded."}}}});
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
  if (model.settings.listExternal) {
    ordered_json links = ordered_json::array();
    for (const ExternalItem& link : model.externalLinks) {
      links.push_back({{"page", Relative(model, link.page)},
                       {"line", static_cast<int64_t>(link.line) + 1},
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
