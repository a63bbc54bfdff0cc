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

enum class ReportFormat { kText, kJson, kSarif, kJunit, kGithub, kMarkdown, kHtml };

/// The format named `name` ("text", "json", ...), or nullopt.
std::optional<ReportFormat> ParseReportFormat(std::string_view name);

/// The version of the JSON report's schema (docs/report-schema.json).
inline constexpr std::string_view kJsonSchemaVersion = "1.4";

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
std::string WriteMarkdown(const ReportModel& model);
std::string WriteHtml(const ReportModel& model);

/// What a writer takes from the run's environment, which the command line
/// reads once.
struct ReportInputs {
  /// The step's job summary file (GITHUB_STEP_SUMMARY), to which the github
  /// format appends; empty for none.
  std::string jobSummaryFile{};
};

/// Writes the report of `model` in `format` to `out`; not for kText, which
/// the engine's TextReport writes line by line. A write error is left in
/// `out`'s error indicator. Returns a problem to tell (the job summary could
/// not be appended), else an empty string.
std::string WriteReport(ReportFormat format, const ReportModel& model, std::FILE* out,
                        const ReportInputs& inputs = {});

}  // namespace vestrel::report
