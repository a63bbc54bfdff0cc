// The JSON report; its schema is docs/report-schema.json. It is written as it
// goes rather than built as a tree first, and to a file a piece at a time:
// a report of thousands of findings would otherwise cost as much as the
// check itself, and hold megabytes of fresh memory.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extract/ascii.h"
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
    json_.Key("path");
    json_.Bytes(path);
    json_.Key("relative");
    // Under the site root, RelativeTo gives the rest of the path: no copy.
    const std::string_view root = model_.siteRoot;
    if (path.size() > root.size() && path.starts_with(root))
      json_.Bytes(path.substr(root.size()));
    else
      json_.Bytes(RelativeTo(path, root));
    json_.EndObject();
  }
  void Paths(std::string_view key, const std::vector<std::string>& paths) {
    json_.Key(key);
    json_.BeginArray();
    for (const std::string& path : paths) Path(path);
    json_.EndArray();
  }
  void Links(std::string_view key, const std::vector<LinkItem>& items, bool resolved) {
    json_.Key(key);
    json_.BeginArray();
    for (const LinkItem& item : items) {
      json_.BeginObject();
      PageLineColumn(item.page, item.line, item.column);
      json_.Key("link");
      json_.Bytes(item.asWritten);
      if (resolved) {
        json_.Key("target");
        Path(item.target);
      }
      Encoding(item.encoding);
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
    for (const ExternalItem& item : items) {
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
        Streak(item);
      }
      Encoding(item.encoding);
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

/// The whole report but its final line end, through `json`.
void Write(const ReportModel& model, JsonWriter& json) {
  const CheckOptions& check = model.check;
  const bool fragments = model.ChecksFragments();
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
  if (fragments) r.Count("missingFragments", SizeOf(model.missingFragments));
  if (check.orphans) r.Count("orphanBrokenLinks", SizeOf(model.orphanBrokenLinks));
  if (check.listUnused) {
    r.Count("unusedFiles", SizeOf(model.unusedFiles));
    r.Count("unusedDirectories", SizeOf(model.unusedDirs));
  }
  if (model.verificationRan) {
    r.Count("verifiedLinks", SizeOf(model.verdicts));
    r.Count("unconfirmedLinks", model.UnconfirmedCount());
    r.Count("blockedLinks", model.BlockedCount());
  }
  json.EndObject();

  r.Paths("pagesScanned", model.scannedPages);
  r.Links("brokenLinks", model.brokenLinks, true);
  r.Links("fileUrlWarnings", model.fileUrlWarnings, false);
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
  for (const UnreadableEntry& entry : model.unreadable) {
    json.BeginObject();
    json.Key("path");
    r.Path(entry.path);
    json.Key("reason");
    json.Bytes(entry.reason);
    json.EndObject();
  }
  json.EndArray();
  if (check.listUnused) {
    r.Paths("unusedFiles", model.unusedFiles);
    r.Paths("unusedDirectories", model.unusedDirs);
  }
  if (fragments) r.Links("missingFragments", model.missingFragments, false);
  if (check.orphans) r.Links("orphanBrokenLinks", model.orphanBrokenLinks, true);
  if (check.listExternal) r.Externals("externalLinks", model.externalLinks, false);
  if (model.verificationRan) {
    json.Key("verification");
    json.BeginObject();
    r.Flag("stopped", model.verificationStopped);
    r.Externals("links", model.verdicts, true);
    json.EndObject();
  }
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
