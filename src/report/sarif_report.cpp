// The SARIF 2.1.0 report, for code-scanning tools: one result per finding,
// located by a URI relative to the path base (uriBaseId %SRCROOT%, as GitHub
// names a checkout), or by a file:// URI outside it.
#include <cstdint>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/extract/text_position.h"
#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

using nlohmann::ordered_json;

constexpr std::string_view kBaseId = "%SRCROOT%";
constexpr std::string_view kFingerprintKey = "vestrelFinding/v1";

/// `path` as text: a page's name decoded from its declared encoding where the
/// collector could, else its bytes escaped as EscapeBytes does (lossless, and
/// UTF-8, which a URI consumer's decoding takes).
std::string PathText(const ReportModel& model, std::string_view path, std::string_view shown) {
  const auto decoded = model.decodedPageNames.find(path);
  if (decoded == model.decodedPageNames.end()) return EscapeBytes(shown);
  const size_t undecoded = path.size() - model.siteRoot.size();
  return EscapeBytes(shown.substr(0, shown.size() - undecoded)) + decoded->second;
}

ordered_json ArtifactOf(const ReportModel& model, std::string_view path) {
  const std::string shown = ShownPath(model, path);
  const std::string uri = UriPath(PathText(model, path, shown));
  if (!model.pathBase.empty() && path.starts_with(model.pathBase))
    return {{"uri", uri}, {"uriBaseId", kBaseId}};
  return {{"uri", "file://" + uri}};
}

/// The region of a finding's link or URL in its page.
template <typename Item>
ordered_json RegionOf(const Item& item) {
  return {{"startLine", ShownLine(item.line)}, {"startColumn", item.column}};
}

/// A finding about a whole file or directory points at its start.
ordered_json WholeEntryRegion() {
  return {{"startLine", 1}};
}

ordered_json LocationOf(const ReportModel& model, std::string_view path, ordered_json region) {
  const ordered_json physical = {{"artifactLocation", ArtifactOf(model, path)},
                                 {"region", std::move(region)}};
  return ordered_json::array({{{"physicalLocation", physical}}});
}

/// Fingerprints that stay the same across runs while a finding stays: they
/// hash the kind, the page relative to the site root and the link (or URL)
/// as written, not the line, and count repeats of the same three so that two
/// equal links of a page stay two alerts.
class Fingerprints {
 public:
  explicit Fingerprints(const ReportModel& model) : model_(model) {}

  ordered_json Of(FindingKind kind, std::string_view path, std::string_view value) {
    const std::string page = RelativeTo(path, model_.siteRoot);
    uint64_t hash = kOffset;
    const auto mix = [&](unsigned char byte) { hash = (hash ^ byte) * kPrime; };
    for (const std::string_view part : {TextOf(kind).id, std::string_view(page), value}) {
      // Each part led by its length, so that no two triples hash the same bytes.
      for (size_t size = part.size(), i = 0; i < sizeof size; ++i, size >>= 8) mix(size & 0xFF);
      for (const char c : part) mix(static_cast<unsigned char>(c));
    }
    const int repeat = ++seen_[hash];
    char text[32];
    std::snprintf(text, sizeof text, "%016llx:%d", static_cast<unsigned long long>(hash), repeat);
    return {{kFingerprintKey, text}};
  }

 private:
  // 64-bit FNV-1a: simple, and the same on every machine.
  static constexpr uint64_t kOffset = 0xcbf29ce484222325ULL;
  static constexpr uint64_t kPrime = 0x100000001b3ULL;
  const ReportModel& model_;
  std::map<uint64_t, int> seen_;
};

/// A result; `encoding` names the encoding its link values were decoded
/// from, if any.
ordered_json Result(FindingKind kind, const FindingValues& values, ordered_json locations,
                    ordered_json fingerprints, std::string_view encoding = {}) {
  const FindingKindText& text = TextOf(kind);
  ordered_json result = {{"ruleId", text.id},
                         {"level", text.level},
                         {"message", {{"text", Fill(text.message, values) + "."}}},
                         {"locations", std::move(locations)},
                         {"partialFingerprints", std::move(fingerprints)}};
  if (!encoding.empty()) result["properties"] = {{"encoding", encoding}};
  return result;
}

ordered_json RuleOf(const FindingKindText& rule) {
  const std::string full = std::string(rule.description) + " " + std::string(rule.help);
  return {{"id", rule.id},
          {"name", rule.name},
          {"shortDescription", {{"text", rule.description}}},
          {"fullDescription", {{"text", full}}},
          {"help",
           {{"text", rule.help},
            {"markdown", "**" + std::string(rule.title) + "**\n\n" + std::string(rule.help)}}},
          {"defaultConfiguration", {{"level", rule.level}}}};
}

std::string Relative(const ReportModel& model, std::string_view path) {
  return EscapeBytes(RelativeTo(path, model.siteRoot));
}

}  // namespace

std::string WriteSarif(const ReportModel& model) {
  ordered_json rules = ordered_json::array();
  for (const FindingKindText& rule : RuleKinds()) rules.push_back(RuleOf(rule));
  ordered_json results = ordered_json::array();
  Fingerprints fingerprints(model);
  const auto linkResults = [&](FindingKind kind, const std::vector<LinkItem>& links) {
    for (const LinkItem& link : links) {
      const std::string target = Relative(model, link.target);
      results.push_back(Result(kind, {.link = EscapeBytes(link.asWritten), .target = target},
                               LocationOf(model, link.page, RegionOf(link)),
                               fingerprints.Of(kind, link.page, link.asWritten), link.encoding));
    }
  };
  linkResults(FindingKind::kBrokenLink, model.brokenLinks);
  linkResults(FindingKind::kMissingFragment, model.missingFragments);
  linkResults(FindingKind::kOrphanBrokenLink, model.orphanBrokenLinks);
  linkResults(FindingKind::kFileUrl, model.fileUrlWarnings);
  const auto entryResult = [&](FindingKind kind, const std::string& path,
                               std::string_view reason = {}) {
    results.push_back(Result(kind, {.path = Relative(model, path), .reason = EscapeBytes(reason)},
                             LocationOf(model, path, WholeEntryRegion()),
                             fingerprints.Of(kind, path, {})));
  };
  for (const std::string& file : model.unusedFiles) entryResult(FindingKind::kUnusedFile, file);
  for (const std::string& dir : model.unusedDirs) entryResult(FindingKind::kUnusedDirectory, dir);
  for (const UnreadableEntry& entry : model.unreadable)
    entryResult(FindingKind::kUnreadable, entry.path, entry.reason);
  for (const ExternalItem& link : model.verdicts) {
    if (link.confirmed) continue;
    // Not the reason: a server's answer may change from run to run.
    results.push_back(Result(
        VerdictKind(link), {.url = EscapeBytes(link.url), .reason = EscapeBytes(link.reason)},
        LocationOf(model, link.page, RegionOf(link)),
        fingerprints.Of(VerdictKind(link), link.page, link.url), link.encoding));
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
  if (!model.pathBase.empty()) {
    run["originalUriBaseIds"] = {
        {kBaseId,
         {{"uri", "file://" + UriPath(EscapeBytes(model.pathBase))},
          {"description",
           {{"text", "The path base: --path-base, or the working directory the check ran in."}}}}}};
  }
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
