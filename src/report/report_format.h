// The report formats of vestrel-check: today's text report, and the formats
// for machines (CI systems, code-scanning tools, pull-request comments).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "report/report_model.h"

namespace vestrel::report {

enum class ReportFormat { kText, kJson, kSarif, kJunit, kGithub, kMarkdown, kHtml, kLines };

/// The format named `name` ("text", "json", ...), or nullopt.
std::optional<ReportFormat> ParseReportFormat(std::string_view name);

/// The version of the JSON report's schema (docs/report-schema.json).
inline constexpr std::string_view kJsonSchemaVersion = "1.3";

std::string WriteJson(const ReportModel& model);
/// The JSON report written to `out` as it is made, a piece at a time, so that
/// a large report is never held whole.
void WriteJson(const ReportModel& model, std::FILE* out);
std::string WriteSarif(const ReportModel& model);
std::string WriteJunit(const ReportModel& model);
std::string WriteGithub(const ReportModel& model);
std::string WriteMarkdown(const ReportModel& model);
std::string WriteHtml(const ReportModel& model);
/// One finding per line, as compilers write them: "PATH:LINE:COLUMN: KIND:
/// message", lines from 1, in `language`; KIND in the colours of GCC when
/// `color`.
std::string WriteLines(const ReportModel& model, texts::Language language, bool color);

/// Writes the report of `model` in `format` to `out`; not for kText, which
/// the engine's TextReport writes line by line. A write error is left in
/// `out`'s error indicator. `language` and `color` are the lines format's.
void WriteReport(ReportFormat format, const ReportModel& model, std::FILE* out,
                 texts::Language language = texts::Language::kEnglish, bool color = false);

}  // namespace vestrel::report
