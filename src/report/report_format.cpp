#include "report/report_format.h"

namespace vestrel::report {

std::optional<ReportFormat> ParseReportFormat(std::string_view name) {
  if (name == "text") return ReportFormat::kText;
  if (name == "json") return ReportFormat::kJson;
  if (name == "sarif") return ReportFormat::kSarif;
  if (name == "junit") return ReportFormat::kJunit;
  if (name == "github") return ReportFormat::kGithub;
  if (name == "markdown") return ReportFormat::kMarkdown;
  if (name == "html") return ReportFormat::kHtml;
  if (name == "lines") return ReportFormat::kLines;
  return std::nullopt;
}

void WriteReport(ReportFormat format, const ReportModel& model, std::FILE* out,
                 texts::Language language, bool color) {
  std::string report;
  switch (format) {
    case ReportFormat::kJson:
      WriteJson(model, out);
      return;
    case ReportFormat::kSarif:
      report = WriteSarif(model);
      break;
    case ReportFormat::kJunit:
      report = WriteJunit(model);
      break;
    case ReportFormat::kGithub:
      report = WriteGithub(model);
      break;
    case ReportFormat::kMarkdown:
      report = WriteMarkdown(model);
      break;
    case ReportFormat::kHtml:
      report = WriteHtml(model);
      break;
    case ReportFormat::kLines:
      report = WriteLines(model, language, color);
      break;
    case ReportFormat::kText:
      return;
  }
  std::fwrite(report.data(), 1, report.size(), out);
}

}  // namespace vestrel::report
