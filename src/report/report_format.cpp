/*
 * Turns a format name into a ReportFormat and hands the model to the writer for that format, which
 * returns the whole report as one string.
 */
#include "report/report_format.h"

namespace vestrel::report {

// The match is exact, so "JSON" or an empty name gives nullopt.
std::optional<ReportFormat> ParseReportFormat(std::string_view name) {
  if (name == "text") return ReportFormat::kText;
  if (name == "json") return ReportFormat::kJson;
  if (name == "sarif") return ReportFormat::kSarif;
  if (name == "junit") return ReportFormat::kJunit;
  if (name == "github") return ReportFormat::kGithub;
  if (name == "markdown") return ReportFormat::kMarkdown;
  if (name == "html") return ReportFormat::kHtml;
  return std::nullopt;
}

std::string WriteReport(ReportFormat format, const ReportModel& model) {
  switch (format) {
    case ReportFormat::kJson:
      return WriteJson(model);
    case ReportFormat::kSarif:
      return WriteSarif(model);
    case ReportFormat::kJunit:
      return WriteJunit(model);
    case ReportFormat::kGithub:
      return WriteGithub(model);
    case ReportFormat::kMarkdown:
      return WriteMarkdown(model);
    case ReportFormat::kHtml:
      return WriteHtml(model);
    case ReportFormat::kText:
      // kText leaves the switch and yields an empty string. With no default label, compilers can
      // warn when a new format lacks a case.
      break;
  }
  return {};
}

}  // namespace vestrel::report
