// The report formats of vestrel-check: today's text report, and the formats
// for machines (CI systems, code-scanning tools, pull-request comments).
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "report/report_model.h"

namespace vestrel::report {

/// kPatch is no report but the patch of the suggestions and of the verified
/// links' new URLs (patch.h, url_rewrites.h), written where a report would go.
enum class ReportFormat { kText, kJson, kSarif, kJunit, kGithub, kMarkdown, kHtml, kLines, kPatch };

/// The format named `name` ("text", "json", ...), or nullopt.
std::optional<ReportFormat> ParseReportFormat(std::string_view name);

/// The version of the JSON report's schema (docs/report-schema.json).
inline constexpr std::string_view kJsonSchemaVersion = "1.5";

std::string WriteJson(const ReportModel& model);
/// The JSON report written to `out` as it is made, a piece at a time, so that
/// a large report is never held whole.
void WriteJson(const ReportModel& model, std::FILE* out);
std::string WriteSarif(const ReportModel& model);
std::string WriteJunit(const ReportModel& model);

/// GitHub's limit on the job summary of a step, in bytes.
inline constexpr size_t kJobSummaryLimit = 1024 * 1024;

/// What the job summary holds of a run's findings.
enum class JobSummary { kNone, kCut, kWhole };

/// The workflow commands: within GitHub's budget of annotations per step,
/// then a notice of those left out, which names where they are (`summary`).
std::string WriteGithub(const ReportModel& model, JobSummary summary);
inline std::string WriteGithub(const ReportModel& model) {
  return WriteGithub(model, JobSummary::kNone);
}
/// The job summary in Markdown: the counts, then the findings grouped by
/// target, within `limit` bytes, with a last line that says how many were
/// left out. Empty when not even that line fits.
std::string GithubJobSummary(const ReportModel& model, size_t limit, JobSummary& holds);
/// Appends the job summary to `path`, the runner's file, which it never
/// truncates, within what the file leaves of kJobSummaryLimit. kNone, with
/// `why` set, when the file cannot be written.
JobSummary AppendJobSummary(const ReportModel& model, const std::string& path, std::string& why);
/// The Markdown report in at most `maxBytes` bytes (0: no limit): the
/// findings that do not fit are left out, and its last line says which.
std::string WriteMarkdown(const ReportModel& model, size_t maxBytes = 0);
std::string WriteHtml(const ReportModel& model);
/// One finding per line, as compilers write them: "PATH:LINE:COLUMN: KIND:
/// message", lines from 1, in `language`; KIND in the colours of GCC when
/// `color`.
/// With `grouped`, each broken target once, at its first link, with the
/// number of links to it.
std::string WriteLines(const ReportModel& model, texts::Language language, bool color,
                       bool grouped = false);

/// GitHub takes a comment of up to 65,536 characters: the Markdown report's
/// default budget leaves room for what a workflow adds around it.
inline constexpr size_t kMarkdownMaxBytes = 60000;
/// The smallest budget, which always holds the summary and the last line.
inline constexpr size_t kMarkdownMinBytes = 4096;

/// What a writer takes from the run: the limits the options set, and what
/// the command line reads once of the environment.
struct ReportInputs {
  /// The step's job summary file (GITHUB_STEP_SUMMARY), to which the github
  /// format appends; empty for none.
  std::string jobSummaryFile{};
  size_t markdownBytes = 0;  ///< the Markdown report's budget; 0 for no limit
  /// The lines format's language, and whether it colours the kinds.
  texts::Language language = texts::Language::kEnglish;
  bool color = false;
  /// --group target: the lines format gives each broken target once.
  bool groupByTarget = false;
  /// --fix-https: the patch rewrites each http:// link whose https:// form
  /// was confirmed.
  bool fixHttps = false;
};

/// Writes the report of `model` in `format` to `out`; not for kText, which
/// the engine's TextReport writes line by line. A write error is left in
/// `out`'s error indicator. Returns a problem to tell (the job summary could
/// not be appended), else an empty string.
std::string WriteReport(ReportFormat format, const ReportModel& model, std::FILE* out,
                        const ReportInputs& inputs = {});

}  // namespace vestrel::report
