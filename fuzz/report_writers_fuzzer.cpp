// Every machine-format writer of src/report on arbitrary findings, each
// report parsed back: JSON (against docs/report-schema.json) and SARIF with
// nlohmann-json, JUnit as XML and HTML by libxml2, GitHub workflow commands
// line by line, Markdown table cell by table cell. Every value must come back
// as the bytes the model holds, every line as the model's line counted from 1.
//
// The input is a header and then records until it runs out. Numbers are four
// bytes, little-endian, the sign bit dropped (lines and counts are never
// negative); a text is a length byte and that many bytes (or the rest). In a
// path, the length byte's top bit puts the site root in front of it.
//   header: settings byte (bits 0-4: fragments, orphans, unused, external,
//           the classic reading, which checks no fragment; 5: the check ended; 6: a verification
//           ran; 7: it was stopped), root page text, working directory text, pages-scanned number,
//           external-links number
//   record: kind byte (modulo 10), then
//     0 broken link         page path, line, target path, link text
//     1 file URL warning    page path, line, link text
//     2 table full          table byte (odd: external links), limit number
//     3 unused file         path
//     4 unused directory    path ("/" added when missing)
//     5 missing fragment    page path, line, target path, link text
//     6 orphan broken link  page path, line, target path, link text
//     7 external link       page path, line, url text, confirmed byte (odd)
//     8 verdict             page path, line, url text, confirmed byte (odd),
//                           and when not confirmed a reason text
//     9 scanned page        path
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/report_model.h"
#include "report/text_escape.h"

namespace {

using nlohmann::json;
using vestrel::CheckSummary;
using vestrel::ExternalLink;
using vestrel::FullTable;
using vestrel::LinkFinding;
using vestrel::report::EscapeBytes;
using vestrel::report::ExternalItem;
using vestrel::report::LineColumnText;
using vestrel::report::LinkItem;
using vestrel::report::RelativeTo;
using vestrel::report::ReportCollector;
using vestrel::report::ReportModel;
using vestrel::report::UnescapeBytes;

// ---------------------------------------------------------------------------
// The input, decoded into a model through the collector as a check run fills it.

class Input {
 public:
  Input(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return rest_.empty(); }

  uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }

  int32_t Number() {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(Byte()) << shift;
    return static_cast<int32_t>(value & 0x7fffffffu);
  }

  std::string Text() { return Take(Byte() & 0x7fu); }

  /// A path: the length byte's top bit puts `root` in front.
  std::string Path(std::string_view root) {
    const uint8_t head = Byte();
    const std::string tail = Take(head & 0x7fu);
    return (head & 0x80u) != 0 ? std::string(root) + tail : tail;
  }

 private:
  std::string Take(size_t length) {
    const std::string_view taken = rest_.substr(0, length);
    rest_.remove_prefix(taken.size());
    return std::string(taken);
  }

  std::string_view rest_;
};

ReportModel Decode(Input& in) {
  const uint8_t flags = in.Byte();
  // The check's options; fragments are checked in the full reading only.
  vestrel::CheckOptions check;
  check.scan = (flags & 0x10) != 0 ? vestrel::ScanMode::kClassic : vestrel::ScanMode::kFull;
  check.fragments = (flags & 0x01) != 0;
  check.orphans = (flags & 0x02) != 0;
  check.listUnused = (flags & 0x04) != 0;
  check.listExternal = (flags & 0x08) != 0;
  const std::string rootPage = in.Text();
  // As the command line gives it: empty, or a directory ending with "/".
  std::string pathBase = in.Text();
  if (!pathBase.empty() && pathBase.back() != '/') pathBase.push_back('/');
  // Pages are never read from disk: a page whose name has an odd length
  // declares Shift_JIS, so the decoding of page values is fuzzed too, and the
  // others declare nothing.
  const auto readHead = [](const std::string& page) -> std::optional<std::string> {
    if (page.size() % 2 == 0) return std::nullopt;
    return "<meta charset=\"Shift_JIS\">";
  };
  ReportCollector collector(rootPage, check, pathBase, readHead);
  const std::string root = collector.model().siteRoot;
  collector.CheckStarted();

  CheckSummary summary{.ran = true};
  summary.pagesScanned = in.Number();
  summary.externalLinks = in.Number();
  std::vector<std::string> unusedFiles;
  std::vector<std::string> unusedDirs;
  std::vector<LinkFinding> fragments;
  std::vector<LinkFinding> orphans;
  std::vector<ExternalLink> externals;
  std::vector<ExternalLink> verdicts;
  while (!in.empty()) {
    switch (const uint8_t kind = in.Byte() % 10; kind) {
      case 0: {
        const std::string page = in.Path(root);
        const int32_t line = in.Number();
        const int32_t column = std::max(1, in.Number());
        const std::string target = in.Path(root);
        collector.BrokenLink(page, line, column, target, in.Text());
        summary.brokenLinks++;
        break;
      }
      case 1: {
        const std::string page = in.Path(root);
        const int32_t line = in.Number();
        const int32_t column = std::max(1, in.Number());
        collector.FileUrlWarning(page, line, column, in.Text());
        break;
      }
      case 2: {
        const FullTable table =
            in.Byte() % 2 == 0 ? FullTable::kPageQueue : FullTable::kExternalLinks;
        collector.TableFull(table, in.Number());
        break;
      }
      case 3:
        unusedFiles.push_back(in.Path(root));
        break;
      case 4:
        unusedDirs.push_back(in.Path(root));
        if (!unusedDirs.back().ends_with('/')) unusedDirs.back().push_back('/');
        break;
      case 5:
      case 6: {
        LinkFinding link;
        link.page = in.Path(root);
        link.line = in.Number();
        link.column = std::max(1, in.Number());
        link.target = in.Path(root);
        link.asWritten = in.Text();
        (kind == 5 ? fragments : orphans).push_back(std::move(link));
        break;
      }
      case 7:
      case 8: {
        ExternalLink link;
        link.page = in.Path(root);
        link.line = in.Number();
        link.column = std::max(1, in.Number());
        link.url = in.Text();
        link.confirmed = in.Byte() % 2 != 0;
        if (kind == 8 && !link.confirmed) link.reason = in.Text();
        (kind == 7 ? externals : verdicts).push_back(std::move(link));
        break;
      }
      default:
        collector.PageRead(in.Path(root));
        break;
    }
  }
  collector.ScanEnded(summary);
  const std::vector<std::string_view> fileViews(unusedFiles.begin(), unusedFiles.end());
  const std::vector<std::string_view> dirViews(unusedDirs.begin(), unusedDirs.end());
  collector.UnusedEntries(fileViews, dirViews);
  collector.MissingFragments(fragments);
  collector.OrphanPageBrokenLinks(orphans);
  collector.ExternalLinksFound(externals);
  if ((flags & 0x20) != 0) collector.CheckEnded();
  if ((flags & 0x40) != 0) {
    collector.VerificationStarted();
    for (const ExternalLink& link : verdicts) collector.LinkVerified(link);
    collector.VerificationEnded((flags & 0x80) != 0);
  }
  return collector.model();
}

// ---------------------------------------------------------------------------
// Shared expectations.

/// True when `text` is valid UTF-8: EscapeBytes changes nothing in it but
/// doubling its backslashes.
bool IsUtf8(std::string_view text) {
  size_t backslashes = 0;
  for (const char c : text) backslashes += c == '\\' ? 1 : 0;
  return EscapeBytes(text).size() == text.size() + backslashes;
}

std::string Rel(const ReportModel& m, std::string_view path) {
  return RelativeTo(path, m.siteRoot);
}

int64_t LineOf(int32_t line) {
  return static_cast<int64_t>(line) + 1;
}

/// A row of the HTML and Markdown reports, in the order both write them.
struct Row {
  std::optional<std::string> page{};      ///< relative; the rows of unused entries have none
  std::optional<std::string> position{};  ///< "line:column"
  std::vector<std::string> values{};      ///< the link (and target), or the path
  std::optional<bool> confirmed{};        ///< verified links only
  std::string reason{};                   ///< why a verified link was not confirmed
};

std::vector<Row> RowsOf(const ReportModel& m) {
  const vestrel::CheckOptions& s = m.check;
  std::vector<Row> rows;
  const auto links = [&](const std::vector<LinkItem>& items, bool withTarget) {
    for (const LinkItem& item : items) {
      Row row{Rel(m, item.page), LineColumnText(item.line, item.column), {item.asWritten}};
      if (withTarget) row.values.push_back(Rel(m, item.target));
      rows.push_back(std::move(row));
    }
  };
  const auto paths = [&](const std::vector<std::string>& items) {
    for (const std::string& path : items)
      rows.push_back({std::nullopt, std::nullopt, {Rel(m, path)}});
  };
  const auto externals = [&](const std::vector<ExternalItem>& items, bool withVerdict) {
    for (const ExternalItem& item : items) {
      rows.push_back({Rel(m, item.page),
                      LineColumnText(item.line, item.column),
                      {item.url},
                      withVerdict ? std::optional<bool>(item.confirmed) : std::nullopt,
                      withVerdict && !item.confirmed ? item.reason : std::string()});
    }
  };
  links(m.brokenLinks, true);
  links(m.fileUrlWarnings, false);
  if (m.ChecksFragments()) links(m.missingFragments, false);
  if (s.orphans) links(m.orphanBrokenLinks, true);
  if (s.listUnused) {
    paths(m.unusedFiles);
    paths(m.unusedDirs);
  }
  if (s.listExternal) externals(m.externalLinks, false);
  if (m.verificationRan) externals(m.verdicts, true);
  return rows;
}

/// A located finding of the SARIF and GitHub reports: what, where, which line.
struct Located {
  std::string kind;
  std::string path;
  std::optional<int32_t> line;
  std::optional<int32_t> column;
  bool operator==(const Located&) const = default;
};

/// The findings SARIF gives a result and GitHub an annotation, in their
/// order: the two differ only in where the unused entries go.
std::vector<Located> LocatedOf(const ReportModel& m, bool unusedLast) {
  std::vector<Located> all;
  for (const LinkItem& l : m.brokenLinks) all.push_back({"broken-link", l.page, l.line, l.column});
  for (const LinkItem& l : m.missingFragments)
    all.push_back({"missing-fragment", l.page, l.line, l.column});
  for (const LinkItem& l : m.orphanBrokenLinks)
    all.push_back({"orphan-broken-link", l.page, l.line, l.column});
  for (const LinkItem& l : m.fileUrlWarnings) all.push_back({"file-url", l.page, l.line, l.column});
  std::vector<Located> unconfirmed;
  for (const ExternalItem& l : m.verdicts) {
    if (!l.confirmed)
      unconfirmed.push_back({"unconfirmed-external-link", l.page, l.line, l.column});
  }
  if (unusedLast) all.insert(all.end(), unconfirmed.begin(), unconfirmed.end());
  for (const std::string& f : m.unusedFiles)
    all.push_back({"unused-file", f, std::nullopt, std::nullopt});
  for (const std::string& d : m.unusedDirs)
    all.push_back({"unused-directory", d, std::nullopt, std::nullopt});
  if (!unusedLast) all.insert(all.end(), unconfirmed.begin(), unconfirmed.end());
  return all;
}

// ---------------------------------------------------------------------------
// JSON: the schema's rules, and every value back.

/// The schema of the JSON report, read once.
const json& Schema() {
  static const json schema = [] {
    std::ifstream in(VESTREL_REPORT_SCHEMA);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", VESTREL_REPORT_SCHEMA);
      std::abort();
    }
    return json::parse(in);
  }();
  return schema;
}

/// The value of `keyword` in `schema`, or null.
const json* Keyword(const json& schema, const char* keyword) {
  const auto it = schema.find(keyword);
  return it == schema.end() ? nullptr : &*it;
}

/// Whether `value` meets `schema`, for the keywords the report's schema uses
/// (its descriptions and the version's pattern aside). `seen` collects the
/// properties evaluated, for "unevaluatedProperties".
bool Conforms(const json& value, const json& schema, std::set<std::string>& seen) {
  if (const json* ref = Keyword(schema, "$ref")) {
    constexpr std::string_view kDefs = "#/$defs/";
    const std::string& name = ref->get_ref<const std::string&>();
    FUZZ_CHECK(name.starts_with(kDefs));
    if (!Conforms(value, Schema().at("$defs").at(name.substr(kDefs.size())), seen)) return false;
  }
  if (const json* type = Keyword(schema, "type")) {
    const bool ok = (*type == "object" && value.is_object()) ||
                    (*type == "array" && value.is_array()) ||
                    (*type == "string" && value.is_string()) ||
                    (*type == "integer" && value.is_number_integer()) ||
                    (*type == "boolean" && value.is_boolean());
    if (!ok) return false;
  }
  if (const json* only = Keyword(schema, "const"); only && value != *only) return false;
  if (const json* among = Keyword(schema, "enum");
      among && std::find(among->begin(), among->end(), value) == among->end())
    return false;
  if (const json* min = Keyword(schema, "minimum"); min && !(value.is_number() && value >= *min))
    return false;
  if (const json* items = Keyword(schema, "items"); items && value.is_array()) {
    for (const json& item : value) {
      std::set<std::string> itemSeen;
      if (!Conforms(item, *items, itemSeen)) return false;
    }
  }
  if (!value.is_object()) return true;
  if (const json* required = Keyword(schema, "required")) {
    for (const json& name : *required)
      if (!value.contains(name.get_ref<const std::string&>())) return false;
  }
  const json* properties = Keyword(schema, "properties");
  if (properties) {
    for (const auto& [name, sub] : properties->items()) {
      const auto it = value.find(name);
      if (it == value.end()) continue;
      std::set<std::string> subSeen;
      if (!Conforms(*it, sub, subSeen)) return false;
      seen.insert(name);
    }
  }
  if (const json* all = Keyword(schema, "allOf")) {
    for (const json& sub : *all)
      if (!Conforms(value, sub, seen)) return false;
  }
  if (const json* condition = Keyword(schema, "if")) {
    std::set<std::string> conditionSeen;
    const json* branch = Conforms(value, *condition, conditionSeen) ? Keyword(schema, "then")
                                                                    : Keyword(schema, "else");
    if (branch && !Conforms(value, *branch, seen)) return false;
  }
  if (const json* negated = Keyword(schema, "not")) {
    std::set<std::string> negatedSeen;
    if (Conforms(value, *negated, negatedSeen)) return false;
  }
  const json* additional = Keyword(schema, "additionalProperties");
  const json* unevaluated = Keyword(schema, "unevaluatedProperties");
  for (const auto& [name, unused] : value.items()) {
    if (additional && *additional == false && !(properties && properties->contains(name)))
      return false;
    if (unevaluated && *unevaluated == false && !seen.contains(name)) return false;
  }
  return true;
}

std::string Bytes(const json& text) {
  return UnescapeBytes(text.get<std::string>());
}

void CheckPath(const ReportModel& m, const json& path, std::string_view expected) {
  FUZZ_CHECK(Bytes(path["path"]) == expected);
  FUZZ_CHECK(Bytes(path["relative"]) == Rel(m, expected));
}

void CheckLinks(const ReportModel& m, const json& list, const std::vector<LinkItem>& items,
                bool resolved) {
  FUZZ_CHECK(list.size() == items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const json& link = list[i];
    CheckPath(m, link["page"], items[i].page);
    FUZZ_CHECK(link["line"] == LineOf(items[i].line));
    FUZZ_CHECK(link["column"] == items[i].column);
    FUZZ_CHECK(Bytes(link["link"]) == items[i].asWritten);
    FUZZ_CHECK(link.contains("target") == resolved);
    if (resolved) CheckPath(m, link["target"], items[i].target);
  }
}

void CheckExternals(const ReportModel& m, const json& list, const std::vector<ExternalItem>& items,
                    bool withVerdict) {
  FUZZ_CHECK(list.size() == items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    CheckPath(m, list[i]["page"], items[i].page);
    FUZZ_CHECK(list[i]["line"] == LineOf(items[i].line));
    FUZZ_CHECK(list[i]["column"] == items[i].column);
    FUZZ_CHECK(Bytes(list[i]["url"]) == items[i].url);
    FUZZ_CHECK(list[i].contains("confirmed") == withVerdict);
    if (withVerdict) FUZZ_CHECK(list[i]["confirmed"] == items[i].confirmed);
    FUZZ_CHECK(list[i].contains("reason") == (withVerdict && !items[i].confirmed));
    if (list[i].contains("reason")) FUZZ_CHECK(Bytes(list[i]["reason"]) == items[i].reason);
  }
}

void CheckPaths(const ReportModel& m, const json& list, const std::vector<std::string>& paths) {
  FUZZ_CHECK(list.size() == paths.size());
  for (size_t i = 0; i < paths.size(); ++i) CheckPath(m, list[i], paths[i]);
}

void CheckJson(const ReportModel& m) {
  const vestrel::CheckOptions& s = m.check;
  const std::string text = vestrel::report::WriteJson(m);
  const json report = json::parse(text, nullptr, false);
  FUZZ_CHECK(!report.is_discarded());
  // Laid out exactly as nlohmann-json lays out the same tree, members in order.
  FUZZ_CHECK(nlohmann::ordered_json::parse(text).dump(2) + "\n" == text);
  std::set<std::string> seen;
  FUZZ_CHECK(Conforms(report, Schema(), seen));
  CheckPath(m, report["rootPage"], m.rootPage);
  FUZZ_CHECK(Bytes(report["siteRoot"]) == m.siteRoot);
  const json& summary = report["summary"];
  FUZZ_CHECK(summary["completed"] == m.Completed());
  FUZZ_CHECK(summary["pagesScanned"] == m.summary.pagesScanned);
  FUZZ_CHECK(summary["brokenLinks"] == m.brokenLinks.size());
  FUZZ_CHECK(summary["externalLinks"] == m.summary.externalLinks);
  CheckPaths(m, report["pagesScanned"], m.scannedPages);
  CheckLinks(m, report["brokenLinks"], m.brokenLinks, true);
  CheckLinks(m, report["fileUrlWarnings"], m.fileUrlWarnings, false);
  FUZZ_CHECK(report["tableFull"].size() == m.tableFull.size());
  for (size_t i = 0; i < m.tableFull.size(); ++i)
    FUZZ_CHECK(report["tableFull"][i]["limit"] == m.tableFull[i].limit);
  FUZZ_CHECK(report.contains("unusedFiles") == s.listUnused);
  if (s.listUnused) {
    CheckPaths(m, report["unusedFiles"], m.unusedFiles);
    CheckPaths(m, report["unusedDirectories"], m.unusedDirs);
  }
  FUZZ_CHECK(report.contains("missingFragments") == m.ChecksFragments());
  if (m.ChecksFragments()) CheckLinks(m, report["missingFragments"], m.missingFragments, false);
  FUZZ_CHECK(report.contains("orphanBrokenLinks") == s.orphans);
  if (s.orphans) CheckLinks(m, report["orphanBrokenLinks"], m.orphanBrokenLinks, true);
  FUZZ_CHECK(report.contains("externalLinks") == s.listExternal);
  if (s.listExternal) CheckExternals(m, report["externalLinks"], m.externalLinks, false);
  FUZZ_CHECK(report.contains("verification") == m.verificationRan);
  if (m.verificationRan) {
    FUZZ_CHECK(report["verification"]["stopped"] == m.verificationStopped);
    CheckExternals(m, report["verification"]["links"], m.verdicts, true);
    FUZZ_CHECK(summary["unconfirmedLinks"] == m.UnconfirmedCount());
  }
}

// ---------------------------------------------------------------------------
// SARIF: a result per finding, located by a URI that is one.

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// The bytes a percent-encoded text stands for; nullopt for a "%" not
/// followed by two upper-case hex digits.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0)
      return std::nullopt;
    out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
    i += 2;
  }
  return out;
}

/// A URI reference made of unreserved characters, "/", ":" and percent escapes.
bool IsUriText(std::string_view uri) {
  for (const char c : uri) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum && std::string_view("-._~/%:").find(c) == std::string_view::npos) return false;
  }
  return true;
}

void CheckSarif(const ReportModel& m) {
  const json sarif = json::parse(vestrel::report::WriteSarif(m), nullptr, false);
  FUZZ_CHECK(!sarif.is_discarded());
  FUZZ_CHECK(sarif["version"] == "2.1.0");
  const json& run = sarif["runs"][0];
  const std::vector<Located> expected = LocatedOf(m, false);
  const json& results = run["results"];
  FUZZ_CHECK(results.size() == expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const json& result = results[i];
    FUZZ_CHECK(result["ruleId"] == expected[i].kind);
    FUZZ_CHECK(result["message"]["text"].is_string());
    const json& physical = result["locations"][0]["physicalLocation"];
    const json& artifact = physical["artifactLocation"];
    const std::string uri = artifact["uri"];
    FUZZ_CHECK(IsUriText(uri));
    // A URI decodeURIComponent takes: its escapes stand for UTF-8 text, the
    // path's bytes escaped, or its name decoded as the collector decoded it.
    const bool based = artifact.contains("uriBaseId");
    FUZZ_CHECK(based == (!m.pathBase.empty() && expected[i].path.starts_with(m.pathBase)));
    const std::optional<std::string> text =
        PercentDecoded(based ? std::string_view(uri) : std::string_view(uri).substr(7));
    FUZZ_CHECK(based ? artifact["uriBaseId"] == "%SRCROOT%" : uri.starts_with("file://"));
    FUZZ_CHECK(text && vestrel::IsValidUtf8(*text));
    const std::string shown = based ? expected[i].path.substr(m.pathBase.size()) : expected[i].path;
    const auto decoded = m.decodedPageNames.find(expected[i].path);
    if (decoded == m.decodedPageNames.end()) {
      FUZZ_CHECK(vestrel::report::UnescapeBytes(*text) == shown);
    } else {
      FUZZ_CHECK(text->ends_with(decoded->second));
    }
    FUZZ_CHECK(physical["region"]["startLine"] ==
               (expected[i].line ? LineOf(*expected[i].line) : 1));
    FUZZ_CHECK(physical["region"].contains("startColumn") == expected[i].line.has_value());
    if (expected[i].line) FUZZ_CHECK(physical["region"]["startColumn"] == *expected[i].column);
    FUZZ_CHECK(result["partialFingerprints"]["vestrelFinding/v1"].is_string());
  }
  FUZZ_CHECK(run["invocations"][0]["toolExecutionNotifications"].size() == m.tableFull.size());
  FUZZ_CHECK(run.contains("originalUriBaseIds") == !m.pathBase.empty());
  if (!m.pathBase.empty())
    FUZZ_CHECK(IsUriText(run["originalUriBaseIds"]["%SRCROOT%"]["uri"].get<std::string>()));
}

// ---------------------------------------------------------------------------
// JUnit: well-formed XML, a test case per finding with its one result, a
// passing case per page read without findings, totals that count the cases.

std::string AttributeOf(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  FUZZ_CHECK(value != nullptr);
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

std::string TextOf(xmlNode* node) {
  xmlChar* value = xmlNodeGetContent(node);
  std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

bool Named(const xmlNode* node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE && reinterpret_cast<const char*>(node->name) == name;
}

/// A test case as the report should have it.
struct JunitCase {
  std::string classname;  ///< the path relative to the path base
  std::string type{};     ///< the kind's id; empty for a passing case
  bool fails = false;
  std::optional<std::string> name{};  ///< checked when set
};

std::vector<JunitCase> JunitCasesOf(const ReportModel& m) {
  const auto shown = [&](std::string_view path) {
    return std::string(!m.pathBase.empty() && path.starts_with(m.pathBase)
                           ? path.substr(m.pathBase.size())
                           : path);
  };
  const auto linkCase = [&](const LinkItem& l, const char* type, bool fails) {
    JunitCase c{shown(l.page), type, fails};
    if (fails && std::string_view(type) != "missing-fragment")
      c.name = l.asWritten + " -> " + Rel(m, l.target);
    return c;
  };
  // The pages read, then those of findings, each with its findings.
  std::vector<std::pair<std::string, std::vector<JunitCase>>> pages;
  const auto pageOf = [&](const std::string& page) -> std::vector<JunitCase>& {
    for (auto& [name, cases] : pages)
      if (name == page) return cases;
    return pages.emplace_back(page, std::vector<JunitCase>{}).second;
  };
  for (const std::string& page : m.scannedPages) pageOf(page);
  for (const LinkItem& l : m.brokenLinks)
    pageOf(l.page).push_back(linkCase(l, "broken-link", true));
  for (const LinkItem& l : m.missingFragments)
    pageOf(l.page).push_back(linkCase(l, "missing-fragment", true));
  for (const LinkItem& l : m.fileUrlWarnings)
    pageOf(l.page).push_back(linkCase(l, "file-url", false));
  std::vector<JunitCase> cases;
  for (auto& [page, found] : pages) {
    if (found.empty()) cases.push_back({shown(page), "", false, "links"});
    cases.insert(cases.end(), found.begin(), found.end());
  }
  for (const LinkItem& l : m.orphanBrokenLinks)
    cases.push_back(linkCase(l, "orphan-broken-link", true));
  for (const vestrel::UnreadableEntry& e : m.unreadable)
    cases.push_back({shown(e.path), "unreadable"});
  for (const std::string& f : m.unusedFiles) cases.push_back({shown(f), "unused-file"});
  for (const std::string& d : m.unusedDirs) cases.push_back({shown(d), "unused-directory"});
  for (const ExternalItem& v : m.verdicts) {
    cases.push_back(v.confirmed ? JunitCase{shown(v.page), "", false, v.url}
                                : JunitCase{shown(v.page), "unconfirmed-external-link", true});
  }
  return cases;
}

void CheckJunit(const ReportModel& m) {
  const std::vector<JunitCase> expected = JunitCasesOf(m);
  const std::string text = vestrel::report::WriteJunit(m);
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "report.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  FUZZ_CHECK(doc != nullptr);
  xmlNode* suites = xmlDocGetRootElement(doc);
  FUZZ_CHECK(Named(suites, "testsuites"));
  size_t cases = 0;
  size_t failures = 0;
  for (xmlNode* suite = xmlFirstElementChild(suites); suite; suite = xmlNextElementSibling(suite)) {
    FUZZ_CHECK(Named(suite, "testsuite"));
    size_t inSuite = 0;
    size_t failing = 0;
    size_t skipped = 0;
    for (xmlNode* node = xmlFirstElementChild(suite); node; node = xmlNextElementSibling(node)) {
      if (!Named(node, "testcase")) continue;
      FUZZ_CHECK(cases < expected.size());
      const JunitCase& want = expected[cases++];
      ++inSuite;
      FUZZ_CHECK(UnescapeBytes(AttributeOf(node, "classname")) == want.classname);
      if (want.name) FUZZ_CHECK(UnescapeBytes(AttributeOf(node, "name")) == *want.name);
      FUZZ_CHECK(AttributeOf(node, "time") == "0");
      xmlNode* result = xmlFirstElementChild(node);
      if (want.type.empty()) {
        FUZZ_CHECK(result == nullptr);
        continue;
      }
      FUZZ_CHECK(result != nullptr && xmlNextElementSibling(result) == nullptr);
      FUZZ_CHECK(Named(result, want.fails ? "failure" : "skipped"));
      FUZZ_CHECK(AttributeOf(result, "type") == want.type);
      ++(want.fails ? failing : skipped);
    }
    FUZZ_CHECK(AttributeOf(suite, "tests") == std::to_string(inSuite));
    FUZZ_CHECK(AttributeOf(suite, "failures") == std::to_string(failing));
    FUZZ_CHECK(AttributeOf(suite, "skipped") == std::to_string(skipped));
    failures += failing;
  }
  FUZZ_CHECK(cases == expected.size());
  FUZZ_CHECK(AttributeOf(suites, "tests") == std::to_string(cases));
  FUZZ_CHECK(AttributeOf(suites, "failures") == std::to_string(failures));
  xmlFreeDoc(doc);
}

// ---------------------------------------------------------------------------
// HTML: its own script only, nothing fetched, every row's values back.

struct HtmlWalk {
  size_t scripts = 0;
  std::vector<std::string> outside{};  ///< src values, and href values but file URIs
  std::string heading{};               ///< the name of the group (its summary's code)
  std::vector<Row> rows{};             ///< in the view by page
  size_t targetViewRows = 0;           ///< in the view by target
};

bool HasClass(xmlNode* node, std::string_view name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("class"));
  const bool has = value != nullptr && reinterpret_cast<const char*>(value) == name;
  xmlFree(value);
  return has;
}

void CodesOf(xmlNode* node, std::vector<std::string>& codes) {
  for (xmlNode* child = node->children; child; child = child->next) {
    if (Named(child, "code"))
      codes.push_back(UnescapeBytes(TextOf(child)));
    else
      CodesOf(child, codes);
  }
}

/// A finding's row: the line, the values in <code>, and a verdict, the one
/// cell of plain text.
Row RowOf(xmlNode* tr, const std::string& heading) {
  Row row;
  for (xmlNode* td = xmlFirstElementChild(tr); td; td = xmlNextElementSibling(td)) {
    const size_t values = row.values.size();
    if (HasClass(td, "num")) {
      row.position = TextOf(td);
      row.page = heading;
    } else if (CodesOf(td, row.values); row.values.size() == values) {
      const std::string verdict = TextOf(td);
      constexpr std::string_view kUnconfirmed = "unconfirmed: ";
      FUZZ_CHECK(verdict == "confirmed" || verdict.starts_with(kUnconfirmed));
      row.confirmed = verdict == "confirmed";
      if (!*row.confirmed) row.reason = UnescapeBytes(verdict.substr(kUnconfirmed.size()));
    }
  }
  return row;
}

size_t FindingRows(xmlNode* node) {
  size_t rows = 0;
  for (; node; node = node->next) {
    if (Named(node, "tr") && HasClass(node, "finding"))
      ++rows;
    else if (node->type == XML_ELEMENT_NODE)
      rows += FindingRows(node->children);
  }
  return rows;
}

void Walk(xmlNode* node, HtmlWalk& walk) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (Named(node, "script")) walk.scripts++;
    for (xmlAttr* a = node->properties; a; a = a->next) {
      const std::string_view name = reinterpret_cast<const char*>(a->name);
      const std::string value = AttributeOf(node, std::string(name).c_str());
      if (name == "src" || (name == "href" && !value.starts_with("file:///")))
        walk.outside.push_back(value);
    }
    if (Named(node, "h2")) walk.heading.clear();
    if (Named(node, "summary") && HasClass(node->parent, "group")) {
      std::vector<std::string> codes;
      CodesOf(node, codes);
      FUZZ_CHECK(codes.size() == 1);
      walk.heading = codes[0];
      continue;
    }
    if (Named(node, "div") && HasClass(node, "by-target")) {
      walk.targetViewRows += FindingRows(node->children);
      continue;
    }
    if (Named(node, "tr") && HasClass(node, "finding")) {
      walk.rows.push_back(RowOf(node, walk.heading));
      continue;
    }
    Walk(node->children, walk);
  }
}

void CheckHtml(const ReportModel& m) {
  const std::string text = vestrel::report::WriteHtml(m);
  FUZZ_CHECK(IsUtf8(text));
  htmlDocPtr doc =
      htmlReadMemory(text.data(), static_cast<int>(text.size()), "report.html", "UTF-8",
                     HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
  FUZZ_CHECK(doc != nullptr);
  HtmlWalk walk;
  Walk(xmlDocGetRootElement(doc), walk);
  xmlFreeDoc(doc);
  FUZZ_CHECK(walk.scripts == 1);
  FUZZ_CHECK(walk.outside.empty());
  FUZZ_CHECK(walk.targetViewRows ==
             m.brokenLinks.size() + (m.check.orphans ? m.orphanBrokenLinks.size() : 0));
  const std::vector<Row> expected = RowsOf(m);
  FUZZ_CHECK(walk.rows.size() == expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    FUZZ_CHECK(walk.rows[i].position == expected[i].position);
    FUZZ_CHECK(walk.rows[i].page == expected[i].page);
    FUZZ_CHECK(walk.rows[i].values == expected[i].values);
    FUZZ_CHECK(walk.rows[i].confirmed == expected[i].confirmed);
    FUZZ_CHECK(walk.rows[i].reason == expected[i].reason);
  }
}

// ---------------------------------------------------------------------------
// GitHub: every line a workflow command of the expected shape, or a plain
// line the runner does not read as one.

/// The value of a command property or message as GitHub decodes it.
std::string GithubDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string_view at = text.substr(i, 3);
    if (at == "%25" || at == "%0D" || at == "%0A" || at == "%3A" || at == "%2C") {
      out += static_cast<char>(HexValue(at[1]) * 16 + HexValue(at[2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string_view GithubCommandOf(std::string_view kind) {
  if (kind == "unused-file" || kind == "unused-directory") return "notice";
  if (kind == "file-url" || kind == "unconfirmed-external-link") return "warning";
  return "error";
}

void CheckGithub(const ReportModel& m) {
  const std::string text = vestrel::report::WriteGithub(m);
  FUZZ_CHECK(IsUtf8(text));
  FUZZ_CHECK(text.ends_with('\n'));
  FUZZ_CHECK(text.find('\r') == std::string::npos);
  std::vector<Located> expected = LocatedOf(m, true);
  for (Located& l : expected) {
    l.kind = GithubCommandOf(l.kind);
    if (!m.pathBase.empty() && l.path.starts_with(m.pathBase)) l.path.erase(0, m.pathBase.size());
  }
  size_t annotations = 0;
  size_t tableNotes = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(line.size() + 1);
    // The runner reads "##[command]" anywhere in a line that is no "::"
    // command (the older form of its commands).
    if (!line.starts_with("::")) {
      FUZZ_CHECK(line.find("##[") == std::string_view::npos);
      continue;
    }
    // ::COMMAND PROPERTIES::MESSAGE, properties key=value joined by ",",
    // none of them holding a raw ":" or ",".
    const size_t space = line.find(' ');
    const size_t end = line.find("::", 2);
    FUZZ_CHECK(space != std::string_view::npos && end != std::string_view::npos && space < end);
    const std::string_view command = line.substr(2, space - 2);
    std::string_view properties = line.substr(space + 1, end - space - 1);
    Located got{std::string(command), {}, std::nullopt, std::nullopt};
    bool hasFile = false;
    while (!properties.empty()) {
      const std::string_view property = properties.substr(0, properties.find(','));
      properties.remove_prefix(std::min(properties.size(), property.size() + 1));
      const size_t equals = property.find('=');
      FUZZ_CHECK(equals != std::string_view::npos);
      const std::string_view key = property.substr(0, equals);
      const std::string_view value = property.substr(equals + 1);
      FUZZ_CHECK(value.find(':') == std::string_view::npos);
      if (key == "file") {
        got.path = UnescapeBytes(GithubDecoded(value));
        hasFile = true;
      } else if (key == "line") {
        got.line = static_cast<int32_t>(std::stoll(std::string(value)) - 1);
      } else if (key == "col") {
        got.column = static_cast<int32_t>(std::stoll(std::string(value)));
      } else {
        FUZZ_CHECK(key == "title");
      }
    }
    if (!hasFile) {
      FUZZ_CHECK(command == "warning");
      tableNotes++;
      continue;
    }
    FUZZ_CHECK(annotations < expected.size());
    FUZZ_CHECK(got == expected[annotations]);
    annotations++;
  }
  FUZZ_CHECK(annotations == expected.size());
  FUZZ_CHECK(tableNotes == m.tableFull.size());
}

// ---------------------------------------------------------------------------
// Markdown: no line end or control character inside a value, every table
// row as many cells as its header, every value back from its code span.

/// The cells of a table row as GFM splits them, at the pipes no backslash
/// escapes, each with its `\|` read as a pipe.
std::vector<std::string> CellsOf(std::string_view row) {
  std::vector<std::string> cells;
  std::string cell;
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += '|';
      ++i;
    } else if (row[i] == '|') {
      cells.push_back(std::move(cell));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  FUZZ_CHECK(cell.empty());  // the row ends with a pipe
  return cells;
}

/// The value a code span shows, as CommonMark reads it: between fences of
/// the same length, one space stripped from each end when both have one and
/// it is not all spaces. Empty for no span.
std::string SpanValue(std::string_view span) {
  if (span.empty()) return {};
  const size_t fence = span.find_first_not_of('`');
  FUZZ_CHECK(fence != std::string_view::npos && fence > 0 && span.size() > 2 * fence);
  FUZZ_CHECK(span.substr(span.size() - fence) == std::string(fence, '`'));
  std::string_view content = span.substr(fence, span.size() - 2 * fence);
  if (content.size() >= 2 && content.front() == ' ' && content.back() == ' ' &&
      content.find_first_not_of(' ') != std::string_view::npos)
    content = content.substr(1, content.size() - 2);
  return UnescapeBytes(content);
}

/// A cell's value: its code span between the spaces that pad the cell.
std::string ValueOf(std::string_view cell) {
  FUZZ_CHECK(cell.size() >= 2 && cell.front() == ' ' && cell.back() == ' ');
  return SpanValue(cell.substr(1, cell.size() - 2));
}

/// A row as a key that sorts: the report groups the broken links by target.
std::string KeyOf(const Row& row) {
  std::string key = row.page.value_or("-") + '\0' + row.position.value_or("-");
  for (const std::string& value : row.values) key += '\0' + value;
  key += '\0' + std::to_string(row.confirmed ? int{*row.confirmed} : -1) + '\0' + row.reason;
  return key;
}

void CheckMarkdown(const ReportModel& m) {
  const std::string text = vestrel::report::WriteMarkdown(m);
  FUZZ_CHECK(IsUtf8(text));
  for (const char c : text) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\n');
  std::vector<std::string> keys;
  std::vector<std::string> header;
  bool inFindings = false;  // past the summary table
  std::optional<std::string> target;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    if (line.starts_with("### ")) {
      inFindings = true;
      target.reset();
    }
    if (line.starts_with("#### ")) {
      constexpr std::string_view kLinks = " — ";
      target = SpanValue(line.substr(5, line.rfind(kLinks) - 5));
    }
    if (line.starts_with("- ") && inFindings) {
      keys.push_back(KeyOf({std::nullopt, std::nullopt, {SpanValue(line.substr(2))}}));
      continue;
    }
    if (!line.starts_with("|")) {
      header.clear();
      continue;
    }
    const std::vector<std::string> cells = CellsOf(line);
    if (header.empty()) {
      header = cells;  // the delimiter row follows
      continue;
    }
    FUZZ_CHECK(cells.size() == header.size());
    if (!inFindings || line.starts_with("|---") || header[0] == " Path ") continue;
    Row row{ValueOf(cells[0]),
            std::string(cells[1].substr(1, cells[1].size() - 2)),
            {ValueOf(cells[2])}};
    if (target) row.values.push_back(*target);
    if (header.size() == 5) {
      FUZZ_CHECK(cells[3] == " confirmed " || cells[3] == " **unconfirmed** ");
      row.confirmed = cells[3] == " confirmed ";
      if (*row.confirmed)
        FUZZ_CHECK(cells[4] == " ");
      else
        row.reason = ValueOf(cells[4]);
    }
    keys.push_back(KeyOf(row));
  }
  std::vector<std::string> expected;
  for (const Row& row : RowsOf(m)) expected.push_back(KeyOf(row));
  std::sort(keys.begin(), keys.end());
  std::sort(expected.begin(), expected.end());
  FUZZ_CHECK(keys == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const ReportModel model = Decode(in);
  CheckJson(model);
  CheckSarif(model);
  CheckJunit(model);
  CheckHtml(model);
  CheckGithub(model);
  CheckMarkdown(model);
  return 0;
}
