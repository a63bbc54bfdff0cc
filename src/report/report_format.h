// The report formats of vestrel-check: today's text report, and the formats
// for machines (CI systems, code-scanning tools, pull-request comments).
#pragma once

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
std::string WriteGithub(const ReportModel& model);
std::string WriteMarkdown(const ReportModel& model);
std::string WriteHtml(const ReportModel& model);

/// Writes the report of `model` in `format` to `out`; not for kText, which
/// the engine's TextReport writes line by line. A write error is left in
/// `out`'s error indicator.
void WriteReport(ReportFormat format, const ReportModel& model, std::FILE* out);

}  // namespace vestrel::report
