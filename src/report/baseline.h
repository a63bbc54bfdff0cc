// A run compared with an earlier one: the findings of its JSON report read as
// a baseline, each finding of this run marked new or known, and those of the
// baseline it no longer has listed as fixed. A finding is matched by its kind,
// its page, the link as written (or the URL) and its target, never by its
// line, which moves as the page is edited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/finding_kinds.h"
#include "report/report_model.h"

namespace vestrel::report {

/// What a baseline matches a finding on, as the JSON report writes it: the
/// paths relative to the site root, every value escaped as EscapeBytes does.
struct FindingKey {
  FindingKind kind = FindingKind::kBrokenLink;
  std::string page{};
  std::string value{};
  std::string target{};

  auto operator<=>(const FindingKey&) const = default;
};

/// Calls `visit` with the kind, the index (as BaselineMarks::known counts
/// it) and the key of every finding of `model`, in the order of its lists.
void ForEachFinding(const ReportModel& model,
                    const std::function<void(FindingKind, size_t, FindingKey)>& visit);

/// Whether the run of `model` looked for findings of `kind` everywhere they
/// may be: a baseline finding of a kind it did not look for is neither known
/// nor fixed.
bool LooksFor(const ReportModel& model, FindingKind kind);

/// The findings of an earlier JSON report.
class Baseline {
 public:
  /// A larger file is no report of a site this program can check.
  static constexpr uint64_t kMaxFileSize = uint64_t{1} << 30;
  /// Deeper nesting than any report of this program has.
  static constexpr size_t kMaxDepth = 16;

  /// Reads the JSON report at `path` a piece at a time, keeping only the keys
  /// of its findings; nullopt, with `error` naming the file and saying why,
  /// when it is not one.
  static std::optional<Baseline> Load(const std::string& path, std::string& error);
  /// Reads the report `text`; nullopt with `error` saying why it is not one.
  static std::optional<Baseline> Parse(std::string_view text, std::string& error);

  /// Each finding's key, with how often the report has it.
  const std::map<FindingKey, size_t>& findings() const { return findings_; }

 private:
  friend class BaselineReader;
  std::map<FindingKey, size_t> findings_;
};

/// Marks each finding of `model` new or known against `baseline` (read from
/// `file`), and lists as fixed the findings of the baseline of kinds the run
/// looked for that it no longer has. A repeated finding is known as often as
/// the baseline has it. A run that did not end (a full page queue, a full
/// table of external links) lists no fixed findings of what it left out.
void CompareWithBaseline(const Baseline& baseline, std::string file, ReportModel& model);

/// Whether finding `index` of `kind` counts: every finding without a
/// baseline, or with `all`; else only the new ones.
inline bool Counts(const ReportModel& model, FindingKind kind, size_t index, bool all) {
  return all || !model.Known(kind, index);
}

/// How many findings of `kind` count (Counts).
size_t CountOf(const ReportModel& model, FindingKind kind, bool all);

/// `model` as a report for people lists it: in each list of findings the new
/// ones first, each part in the list's order, their marks moved with them
/// (a verdict is new when one of its findings is). Without a baseline, a copy.
ReportModel NewFirst(const ReportModel& model);

/// The words of a baseline state, as the JSON report and the markers of the
/// other formats name it.
inline std::string_view StateWord(bool known) {
  return known ? "known" : "new";
}

/// The lines that close the text report of a run with a baseline, in
/// `language`: the counts, then each new finding and each fixed one, in the
/// lines format.
std::vector<std::string> BaselineTextLines(const ReportModel& model, texts::Language language);

/// The values a fixed finding fills its kind's message with.
FindingValues ValuesOf(const FixedFinding& fixed);

}  // namespace vestrel::report
