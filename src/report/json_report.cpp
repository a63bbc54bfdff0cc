// The JSON report; its schema is docs/report-schema.json. It is written as it
// goes rather than built as a tree first, and to a file a piece at a time:
// a report of thousands of findings would otherwise cost as much as the
// check itself, and hold megabytes of fresh memory.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extract/ascii.h"
#include "engine/target_groups.h"
#include "report/baseline.h"
#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

/// Writes JSON laid out as nlohmann-json's dump(2) lays it out: two spaces per
/// level, one member or element per line, an empty object or array as {} or
/// [], strings escaped as it escapes them.
class JsonWriter {
 public:
  /// Into `out`, or with `file` through `out` into `file`, a piece at a time.
  explicit JsonWriter(std::string& out, std::FILE* file = nullptr) : out_(out), file_(file) {}

  /// Writes what `out` holds to the file.
  void Flush() {
    std::fwrite(out_.data(), 1, out_.size(), file_);
    out_.clear();
  }

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }

  /// A member's name: one of the report's own, which need no escaping.
  void Key(std::string_view name) {
    Separate();
    out_ += '"';
    out_ += name;
    out_ += "\": ";
    afterKey_ = true;
  }

  /// A text that is valid UTF-8 already.
  void String(std::string_view text) {
    BeforeValue();
    Quoted(text);
  }
  /// Bytes as EscapeBytes gives them.
  void Bytes(std::string_view bytes) {
    BeforeValue();
    if (IsPlainAscii(bytes)) {
      out_ += '"';
      out_ += bytes;
      out_ += '"';
    } else {
      Quoted(EscapeBytes(bytes));
    }
  }
  void Number(int64_t value) {
    BeforeValue();
    out_ += std::to_string(value);
  }
  void Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
  }

 private:
  /// Printable ASCII without a quote or backslash: the same in EscapeBytes,
  /// in JSON and in the text, which is what almost every path and link is.
  static bool IsPlainAscii(std::string_view bytes) {
    static constexpr auto kPlain = [] {
      std::array<bool, 256> plain{};
      for (int c = 0x20; c < 0x7f; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
      return plain;
    }();
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return kPlain[static_cast<unsigned char>(c)]; });
  }

  void Quoted(std::string_view text) {
    out_ += '"';
    for (const char c : text) {
      switch (c) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\b':
          out_ += "\\b";
          break;
        case '\f':
          out_ += "\\f";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\r':
          out_ += "\\r";
          break;
        case '\t':
          out_ += "\\t";
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            out_ += "\\u00";
            out_ += AsciiLower(HexDigit(static_cast<unsigned char>(c) >> 4));
            out_ += AsciiLower(HexDigit(static_cast<unsigned char>(c)));
          } else {
            out_ += c;
          }
      }
    }
    out_ += '"';
  }

  void Open(char bracket) {
    BeforeValue();
    out_ += bracket;
    counts_.push_back(0);
  }
  void Close(char bracket) {
    const bool empty = counts_.back() == 0;
    counts_.pop_back();
    if (!empty) NewLine();
    out_ += bracket;
  }
  /// After a key the value follows on its line; in an array each element
  /// starts a line of its own.
  void BeforeValue() {
    if (afterKey_)
      afterKey_ = false;
    else if (!counts_.empty())
      Separate();
  }
  void Separate() {
    if (file_ != nullptr && out_.size() >= kPiece) Flush();
    if (counts_.back()++ > 0) out_ += ',';
    NewLine();
  }
  void NewLine() {
    out_ += '\n';
    out_.append(2 * counts_.size(), ' ');
  }

  static constexpr size_t kPiece = 64 * 1024;

  std::string& out_;
  std::FILE* file_;
  std::vector<size_t> counts_;  ///< members or elements so far, per open level
  bool afterKey_ = false;
};

class JsonReport {
 public:
  JsonReport(const ReportModel& model, JsonWriter& json) : model_(model), json_(json) {}

  void Path(std::string_view path) {
    json_.BeginObject();
    PathMembers(path);
    json_.EndObject();
  }
  void PathMembers(std::string_view path) {
    json_.Key("path");
    json_.Bytes(path);
    json_.Key("relative");
    // Under the site root, RelativeTo gives the rest of the path: no copy.
    const std::string_view root = model_.siteRoot;
    if (path.size() > root.size() && path.starts_with(root))
      json_.Bytes(path.substr(root.size()));
    else
      json_.Bytes(RelativeTo(path, root));
  }
  /// A finding's state against the baseline.
  void State(bool known) {
    json_.Key("baseline");
    json_.String(StateWord(known));
  }
  /// A verdict's state, when it holds findings: known when the baseline has
  /// every one of them.
  void VerdictState(const ExternalItem& item, size_t index) {
    if (!model_.baseline) return;
    bool any = false;
    bool known = true;
    const auto finding = [&](bool holds, FindingKind kind) {
      if (!holds) return;
      any = true;
      known = known && model_.Known(kind, index);
    };
    finding(!item.confirmed, FindingKind::kUnconfirmedExternalLink);
    finding(!item.movedTo.empty(), FindingKind::kMovedLink);
    finding(!item.httpsUrl.empty(), FindingKind::kHttpsAvailable);
    if (any) State(known);
  }
  void Url(std::string_view key, std::string_view url) {
    if (url.empty()) return;
    json_.Key(key);
    json_.Bytes(url);
  }
  /// A list of paths that are findings of `kind`: with a baseline, each an
  /// object with its state.
  void Paths(std::string_view key, const std::vector<std::string>& paths,
             std::optional<FindingKind> kind = std::nullopt) {
    json_.Key(key);
    json_.BeginArray();
    for (size_t i = 0; i < paths.size(); ++i) {
      if (!kind || !model_.baseline) {
        Path(paths[i]);
        continue;
      }
      json_.BeginObject();
      PathMembers(paths[i]);
      State(model_.Known(*kind, i));
      json_.EndObject();
    }
    json_.EndArray();
  }
  /// Each topmost unused directory, with the unused files and directories
  /// beneath it in full.
  void UnusedDirectories(std::string_view key, const std::vector<UnusedDirectoryItem>& dirs) {
    json_.Key(key);
    json_.BeginArray();
    for (const UnusedDirectoryItem& dir : dirs) {
      json_.BeginObject();
      PathMembers(dir.path);
      Count("fileCount", static_cast<int64_t>(dir.files.size()));
      Paths("files", dir.files);
      Paths("directories", dir.dirs);
      if (model_.baseline) State(model_.Known(FindingKind::kUnusedDirectory, dir.index));
      json_.EndObject();
    }
    json_.EndArray();
  }
  /// The unused files beneath no unused directory; with a baseline, each an
  /// object with its state.
  void UnusedFiles(std::string_view key, const UnusedListing& unused) {
    json_.Key(key);
    json_.BeginArray();
    for (size_t i = 0; i < unused.files.size(); ++i) {
      if (!model_.baseline) {
        Path(unused.files[i]);
        continue;
      }
      json_.BeginObject();
      PathMembers(unused.files[i]);
      State(model_.Known(FindingKind::kUnusedFile, unused.fileIndexes[i]));
      json_.EndObject();
    }
    json_.EndArray();
  }
  void Links(std::string_view key, FindingKind kind, const std::vector<LinkItem>& items,
             bool resolved) {
    json_.Key(key);
    json_.BeginArray();
    for (size_t i = 0; i < items.size(); ++i) {
      const LinkItem& item = items[i];
      json_.BeginObject();
      PageLineColumn(item.page, item.line, item.column);
      json_.Key("link");
      json_.Bytes(item.asWritten);
      if (resolved) {
        json_.Key("target");
        Path(item.target);
      }
      Encoding(item.encoding);
      PageAliases(item.page);
      if (item.suggestion) Suggested(*item.suggestion, resolved);
      if (model_.baseline) State(model_.Known(kind, i));
      json_.EndObject();
    }
    json_.EndArray();
  }
  /// A finding's likely fix: why, the link to write, and the file (or, for a
  /// fragment, the anchor) it names.
  void Suggested(const Suggestion& suggestion, bool file) {
    json_.Key("suggestion");
    json_.BeginObject();
    json_.Key("reason");
    json_.String(SuggestionReasonId(suggestion.reason));
    json_.Key("link");
    json_.Bytes(suggestion.value);
    json_.Key(file ? "target" : "anchor");
    if (file) {
      Path(suggestion.target);
    } else {
      json_.Bytes(suggestion.target);
    }
    json_.Key("fixes");
    json_.Bool(suggestion.rewrites);
    json_.EndObject();
  }
  /// The broken links grouped by target: each target once, with its likely
  /// fix and every link to it.
  void TargetGroups(std::string_view key, const std::vector<LinkItem>& items) {
    json_.Key(key);
    json_.BeginArray();
    for (const std::vector<const LinkItem*>& group :
         GroupsByTarget(std::span<const LinkItem>(items))) {
      const LinkItem& first = *group.front();
      json_.BeginObject();
      json_.Key("target");
      Path(first.target);
      Count("links", static_cast<int64_t>(group.size()));
      if (first.suggestion) {
        json_.Key("suggestion");
        json_.BeginObject();
        json_.Key("reason");
        json_.String(SuggestionReasonId(first.suggestion->reason));
        json_.Key("target");
        Path(first.suggestion->target);
        json_.EndObject();
      }
      json_.Key("occurrences");
      json_.BeginArray();
      for (const LinkItem* link : group) {
        json_.BeginObject();
        PageLineColumn(link->page, link->line, link->column);
        json_.EndObject();
      }
      json_.EndArray();
      json_.EndObject();
    }
    json_.EndArray();
  }
  /// Whether a wall against robots answered an unconfirmed link, and its
  /// failing streak when the cache keeps one.
  void Streak(const ExternalItem& item) {
    if (item.blocked) {
      json_.Key("blocked");
      json_.Bool(true);
    }
    if (item.failingRuns > 0) {
      json_.Key("failingRuns");
      json_.Number(item.failingRuns);
      json_.Key("failingSince");
      json_.Number(item.failingSince);
    }
  }

  /// External links, and with `withVerdict` whether each was confirmed, or
  /// why not.
  void Externals(std::string_view key, const std::vector<ExternalItem>& items, bool withVerdict) {
    json_.Key(key);
    json_.BeginArray();
    for (size_t i = 0; i < items.size(); ++i) {
      const ExternalItem& item = items[i];
      json_.BeginObject();
      PageLineColumn(item.page, item.line, item.column);
      json_.Key("url");
      json_.Bytes(item.url);
      if (withVerdict) {
        json_.Key("confirmed");
        json_.Bool(item.confirmed);
        if (!item.confirmed) {
          json_.Key("reason");
          json_.Bytes(item.reason);
        }
        Url("movedTo", item.movedTo);
        Url("httpsUrl", item.httpsUrl);
        Streak(item);
      }
      Encoding(item.encoding);
      if (withVerdict) VerdictState(item, i);
      json_.EndObject();
    }
    json_.EndArray();
  }
  /// The other names of a finding's page, when symbolic links give it any.
  void PageAliases(std::string_view page) {
    const auto aliases = model_.pageAliases.find(page);
    if (aliases == model_.pageAliases.end()) return;
    json_.Key("aliases");
    json_.BeginArray();
    for (const std::string& alias : aliases->second) Path(alias);
    json_.EndArray();
  }
  /// The other names no link used of files in use, each with its file's
  /// preferred name; written only when there are any.
  void UnusedAliases() {
    if (model_.unusedAliases.empty()) return;
    json_.Key("unusedAliases");
    json_.BeginArray();
    for (const auto& [alias, aliasOf] : model_.unusedAliases) {
      json_.BeginObject();
      PathMembers(alias);
      json_.Key("aliasOf");
      Path(aliasOf);
      json_.EndObject();
    }
    json_.EndArray();
  }
  void Count(std::string_view key, int64_t count) {
    json_.Key(key);
    json_.Number(count);
  }
  void Flag(std::string_view key, bool value) {
    json_.Key(key);
    json_.Bool(value);
  }

 private:
  /// The encoding a finding's link values were decoded from, if any.
  void Encoding(std::string_view name) {
    if (name.empty()) return;
    json_.Key("encoding");
    json_.String(name);
  }
  void PageLineColumn(std::string_view page, int32_t line, int32_t column) {
    json_.Key("page");
    Path(page);
    Count("line", ShownLine(line));
    Count("column", column);
  }

  const ReportModel& model_;
  JsonWriter& json_;
};

int64_t SizeOf(const auto& list) {
  return static_cast<int64_t>(list.size());
}

/// The comparison with a baseline: its file and the findings it had that
/// this run no longer has, with their values as the baseline gave them.
void WriteBaseline(const BaselineMarks& marks, JsonWriter& json) {
  json.Key("baseline");
  json.BeginObject();
  json.Key("file");
  json.Bytes(marks.file);
  json.Key("fixed");
  json.BeginArray();
  for (const FixedFinding& fixed : marks.fixed) {
    json.BeginObject();
    json.Key("kind");
    json.String(TextOf(fixed.kind).id);
    json.Key("page");
    json.String(fixed.page);
    if (!fixed.value.empty()) {
      json.Key("value");
      json.String(fixed.value);
    }
    if (!fixed.target.empty()) {
      json.Key("target");
      json.String(fixed.target);
    }
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

/// The whole report but its final line end, through `json`.
void Write(const ReportModel& model, JsonWriter& json) {
  const CheckOptions& check = model.check;
  const bool fragments = model.ChecksFragments();
  const bool sitemaps = !check.siteUrls.empty();
  JsonReport r(model, json);
  json.BeginObject();
  json.Key("schemaVersion");
  json.String(kJsonSchemaVersion);
  json.Key("tool");
  json.BeginObject();
  json.Key("name");
  json.String("vestrel-check");
  json.Key("version");
  json.String(model.toolVersion);
  json.EndObject();
  json.Key("rootPage");
  r.Path(model.rootPage);
  json.Key("siteRoot");
  json.Bytes(model.siteRoot);
  json.Key("settings");
  json.BeginObject();
  r.Flag("fragments", fragments);
  r.Flag("orphans", check.orphans);
  r.Flag("unused", check.listUnused);
  r.Flag("external", check.listExternal);
  r.Flag("verify", model.verificationRan);
  json.EndObject();

  json.Key("summary");
  json.BeginObject();
  r.Flag("completed", model.Completed());
  r.Count("pagesScanned", model.summary.pagesScanned);
  r.Count("brokenLinks", SizeOf(model.brokenLinks));
  r.Count("fileUrlWarnings", SizeOf(model.fileUrlWarnings));
  r.Count("externalLinks", model.summary.externalLinks);
  r.Count("unreadable", SizeOf(model.unreadable));
  r.Count("outsideLinks", SizeOf(model.outsideLinks));
  r.Count("badUrls", SizeOf(model.badUrls));
  if (fragments) r.Count("missingFragments", SizeOf(model.missingFragments));
  if (fragments) r.Count("routerFragments", model.summary.routerFragments);
  if (check.orphans) r.Count("orphanBrokenLinks", SizeOf(model.orphanBrokenLinks));
  if (sitemaps) r.Count("sitemapMissing", SizeOf(model.sitemapMissing));
  if (sitemaps && check.sitemapOrphans) r.Count("sitemapOrphans", SizeOf(model.sitemapOrphans));
  if (check.ignoreCase) r.Count("letterCaseLinks", SizeOf(model.letterCaseLinks));
  if (check.listUnused) {
    r.Count("unusedFiles", SizeOf(model.unusedFiles));
    r.Count("unusedDirectories", SizeOf(model.unusedDirs));
  }
  if (model.verificationRan) {
    r.Count("verifiedLinks", SizeOf(model.verdicts));
    r.Count("unconfirmedLinks", model.UnconfirmedCount());
    r.Count("blockedLinks", model.BlockedCount());
    r.Count("movedLinks", static_cast<int64_t>(CountOf(model, FindingKind::kMovedLink, true)));
    if (model.httpsForms)
      r.Count("httpsAvailable",
              static_cast<int64_t>(CountOf(model, FindingKind::kHttpsAvailable, true)));
  }
  if (model.baseline) {
    r.Count("newFindings", static_cast<int64_t>(model.baseline->newCount));
    r.Count("knownFindings", static_cast<int64_t>(model.baseline->knownCount));
    r.Count("fixedFindings", SizeOf(model.baseline->fixed));
  }
  json.EndObject();

  r.Paths("pagesScanned", model.scannedPages);
  r.Links("brokenLinks", FindingKind::kBrokenLink, model.brokenLinks, true);
  r.TargetGroups("brokenTargets", model.brokenLinks);
  r.Links("fileUrlWarnings", FindingKind::kFileUrl, model.fileUrlWarnings, false);
  r.Links("outsideLinks", FindingKind::kOutsideLink, model.outsideLinks, true);
  r.Links("badUrls", FindingKind::kBadUrl, model.badUrls, false);
  json.Key("tableFull");
  json.BeginArray();
  for (const TableFullNote& note : model.tableFull) {
    json.BeginObject();
    json.Key("table");
    json.String(note.table == FullTable::kPageQueue ? "pageQueue" : "externalLinks");
    r.Count("limit", note.limit);
    json.EndObject();
  }
  json.EndArray();
  json.Key("unreadable");
  json.BeginArray();
  for (size_t i = 0; i < model.unreadable.size(); ++i) {
    const UnreadableEntry& entry = model.unreadable[i];
    json.BeginObject();
    json.Key("path");
    r.Path(entry.path);
    json.Key("reason");
    json.Bytes(entry.reason);
    if (model.baseline) r.State(model.Known(FindingKind::kUnreadable, i));
    json.EndObject();
  }
  json.EndArray();
  if (check.listUnused) {
    const UnusedListing unused = ListUnused(model);
    r.UnusedFiles("unusedFiles", unused);
    r.UnusedDirectories("unusedDirectories", unused.dirs);
    r.UnusedAliases();
  }
  if (fragments)
    r.Links("missingFragments", FindingKind::kMissingFragment, model.missingFragments, false);
  if (check.orphans)
    r.Links("orphanBrokenLinks", FindingKind::kOrphanBrokenLink, model.orphanBrokenLinks, true);
  if (sitemaps) r.Links("sitemapMissing", FindingKind::kSitemapMissing, model.sitemapMissing, true);
  if (sitemaps && check.sitemapOrphans)
    r.Paths("sitemapOrphans", model.sitemapOrphans, FindingKind::kSitemapOrphan);
  // Notices, not failures: written only when a page has one.
  if (!model.baseOutside.empty())
    r.Links("baseOutsideSite", FindingKind::kBaseOutsideSite, model.baseOutside, false);
  if (!model.baseMissing.empty())
    r.Links("baseMissingDirectory", FindingKind::kBaseMissingDirectory, model.baseMissing, true);
  if (check.ignoreCase)
    r.Links("letterCaseLinks", FindingKind::kLetterCase, model.letterCaseLinks, true);
  if (check.listExternal) r.Externals("externalLinks", model.externalLinks, false);
  if (model.verificationRan) {
    json.Key("verification");
    json.BeginObject();
    r.Flag("stopped", model.verificationStopped);
    r.Externals("links", model.verdicts, true);
    json.EndObject();
  }
  if (model.baseline) WriteBaseline(*model.baseline, json);
  json.EndObject();
}

}  // namespace

std::string WriteJson(const ReportModel& model) {
  std::string out;
  JsonWriter json(out);
  Write(model, json);
  out += '\n';
  return out;
}

void WriteJson(const ReportModel& model, std::FILE* out) {
  std::string piece;
  JsonWriter json(piece, out);
  Write(model, json);
  piece += '\n';
  json.Flush();
}

}  // namespace vestrel::report
