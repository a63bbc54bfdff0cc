// The SARIF 2.1.0 report, for code-scanning tools: one result per finding,
// located by a URI relative to the path base (uriBaseId %SRCROOT%, as GitHub
// names a checkout), or by a file:// URI outside it.
#include <cstdint>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/extract/text_position.h"
#include "report/baseline.h"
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

/// The likely fix of a link finding: named in its message and, when it fixes
/// the link, as a replacement of the link's value.
void AddFix(ordered_json& result, const ReportModel& model, const LinkItem& link) {
  const Suggestion& fix = *link.suggestion;
  std::string text = result["message"]["text"].get<std::string>();
  if (text.ends_with('.')) text.pop_back();
  result["message"]["text"] = text + SuggestionNoteOf(fix) + ".";
  if (!fix.rewrites) return;
  const ordered_json region = {{"startLine", ShownLine(link.line)},
                               {"startColumn", link.column},
                               {"endColumn", static_cast<int64_t>(link.column) +
                                                 static_cast<int64_t>(link.asWritten.size())}};
  result["fixes"] = ordered_json::array(
      {{{"description",
         {{"text",
           std::string(texts::SuggestionReasonText(fix.reason, texts::Language::kEnglish))}}},
        {"artifactChanges",
         ordered_json::array(
             {{{"artifactLocation",
                LocationOf(model, link.page,
                           RegionOf(link))[0]["physicalLocation"]["artifactLocation"]},
               {"replacements",
                ordered_json::array(
                    {{{"deletedRegion", region},
                      {"insertedContent", {{"text", EscapeBytes(fix.value)}}}}})}}})}}});
}

/// The other names of a finding's page, when symbolic links give it any, as
/// related locations: viewers show them beside the result, and link them.
void AddPageAliases(ordered_json& result, const ReportModel& model, std::string_view page) {
  const auto aliases = model.pageAliases.find(page);
  if (aliases == model.pageAliases.end()) return;
  ordered_json related = ordered_json::array();
  for (const std::string& alias : aliases->second) {
    related.push_back(
        {{"id", related.size()},
         {"physicalLocation", {{"artifactLocation", ArtifactOf(model, alias)}}},
         {"message", {{"text", "Another name of this page (a symbolic link to it)."}}}});
  }
  result["relatedLocations"] = std::move(related);
}

// The form of a path for message texts and properties, where it is read rather than resolved:
// bytes that are not UTF-8 become "\xHH" instead of percent escapes.
std::string Relative(const ReportModel& model, std::string_view path) {
  return EscapeBytes(RelativeTo(path, model.siteRoot));
}

}  // namespace

std::string WriteSarif(const ReportModel& model) {
  ordered_json rules = ordered_json::array();
  for (const FindingKindText& rule : RuleKinds()) rules.push_back(RuleOf(rule));
  ordered_json results = ordered_json::array();
  Fingerprints fingerprints(model);
  // Compared with a baseline, each result says whether it is new.
  const auto state = [&](FindingKind kind, size_t index) {
    if (model.baseline)
      results.back()["baselineState"] = model.Known(kind, index) ? "unchanged" : "new";
  };
  const auto linkResults = [&](FindingKind kind, const std::vector<LinkItem>& links) {
    for (size_t i = 0; i < links.size(); ++i) {
      const LinkItem& link = links[i];
      const std::string target = Relative(model, link.target);
      const std::string full = EscapeBytes(link.target);
      results.push_back(
          Result(kind, {.link = EscapeBytes(link.asWritten), .target = target, .fullTarget = full},
                 LocationOf(model, link.page, RegionOf(link)),
                 fingerprints.Of(kind, link.page, link.asWritten), link.encoding));
      if (link.suggestion) AddFix(results.back(), model, link);
      AddPageAliases(results.back(), model, link.page);
      state(kind, i);
    }
  };
  linkResults(FindingKind::kBrokenLink, model.brokenLinks);
  linkResults(FindingKind::kMissingFragment, model.missingFragments);
  linkResults(FindingKind::kOrphanBrokenLink, model.orphanBrokenLinks);
  linkResults(FindingKind::kFileUrl, model.fileUrlWarnings);
  linkResults(FindingKind::kOutsideLink, model.outsideLinks);
  linkResults(FindingKind::kBadUrl, model.badUrls);
  linkResults(FindingKind::kSitemapMissing, model.sitemapMissing);
  linkResults(FindingKind::kBaseOutsideSite, model.baseOutside);
  linkResults(FindingKind::kBaseMissingDirectory, model.baseMissing);
  linkResults(FindingKind::kLetterCase, model.letterCaseLinks);
  const auto entryResult = [&](FindingKind kind, size_t index, const std::string& path,
                               std::string_view reason = {}, std::string_view count = {}) {
    results.push_back(
        Result(kind, {.path = Relative(model, path), .reason = EscapeBytes(reason), .count = count},
               LocationOf(model, path, WholeEntryRegion()), fingerprints.Of(kind, path, {})));
    state(kind, index);
  };
  const UnusedListing unused = ListUnused(model);
  for (size_t i = 0; i < unused.files.size(); ++i)
    entryResult(FindingKind::kUnusedFile, unused.fileIndexes[i], unused.files[i]);
  for (const UnusedDirectoryItem& dir : unused.dirs) {
    entryResult(FindingKind::kUnusedDirectory, dir.index, dir.path, {},
                std::to_string(dir.files.size()));
  }
  for (size_t i = 0; i < model.sitemapOrphans.size(); ++i)
    entryResult(FindingKind::kSitemapOrphan, i, model.sitemapOrphans[i]);
  for (size_t i = 0; i < model.unreadable.size(); ++i)
    entryResult(FindingKind::kUnreadable, i, model.unreadable[i].path, model.unreadable[i].reason);
  for (size_t i = 0; i < model.verdicts.size(); ++i) {
    const ExternalItem& link = model.verdicts[i];
    const auto verdictResult = [&](FindingKind kind, const FindingValues& values) {
      results.push_back(Result(kind, values, LocationOf(model, link.page, RegionOf(link)),
                               fingerprints.Of(kind, link.page, link.url), link.encoding));
      state(kind, i);
    };
    const std::string url = EscapeBytes(link.url);
    // Not the reason in the fingerprint: a server's answer may change from
    // run to run.
    if (!link.confirmed)
      verdictResult(VerdictKind(link), {.url = url, .reason = EscapeBytes(link.reason)});
    if (!link.movedTo.empty())
      verdictResult(FindingKind::kMovedLink, {.url = url, .newUrl = EscapeBytes(link.movedTo)});
    if (!link.httpsUrl.empty())
      verdictResult(FindingKind::kHttpsAvailable,
                    {.url = url, .newUrl = EscapeBytes(link.httpsUrl)});
  }
  // The baseline's findings that are gone, as SARIF lists them: absent, at
  // the page (or entry) they were in.
  if (model.baseline) {
    for (const FixedFinding& fixed : model.baseline->fixed) {
      const std::string path = model.siteRoot + fixed.page;
      results.push_back(Result(fixed.kind, ValuesOf(fixed),
                               LocationOf(model, path, WholeEntryRegion()),
                               fingerprints.Of(fixed.kind, path, fixed.value)));
      results.back()["baselineState"] = "absent";
    }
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
                       {"outsideLinks", model.outsideLinks.size()},
                       {"badUrls", model.badUrls.size()},
                       {"letterCaseLinks", model.letterCaseLinks.size()},
                       {"unusedFiles", model.unusedFiles.size()},
                       {"unusedDirectories", model.unusedDirs.size()}};
  if (model.verificationRan) {
    run["properties"]["verifiedLinks"] = model.verdicts.size();
    run["properties"]["unconfirmedLinks"] = model.UnconfirmedCount();
  }
  if (!model.unusedAliases.empty()) {
    // Not results: nothing is to be done about a name through which a file in
    // use is reached.
    ordered_json aliases = ordered_json::array();
    for (const auto& [alias, aliasOf] : model.unusedAliases)
      aliases.push_back({{"path", Relative(model, alias)}, {"aliasOf", Relative(model, aliasOf)}});
    run["properties"]["unusedAliases"] = std::move(aliases);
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
