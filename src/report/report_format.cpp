/*
 * Maps format names to ReportFormat values and hands a model to the writer of the chosen format.
 * Most writers return the whole report as a string, written to `out` by the one fwrite at the end;
 * JSON goes to `out` piece by piece and returns early, and text writes nothing here.
 */
#include "report/report_format.h"

#include "report/patch.h"
#include "report/url_rewrites.h"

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
  if (name == "patch") return ReportFormat::kPatch;
  return std::nullopt;
}

std::string WriteReport(ReportFormat format, const ReportModel& model, std::FILE* out,
                        const ReportInputs& inputs) {
  std::string report;
  std::string problem;
  switch (format) {
    case ReportFormat::kJson:
      WriteJson(model, out);
      return problem;
    case ReportFormat::kSarif:
      report = WriteSarif(model);
      break;
    case ReportFormat::kJunit:
      report = WriteJunit(model);
      break;
    case ReportFormat::kGithub: {
      JobSummary summary = JobSummary::kNone;
      // The append has to come first, because WriteGithub is told how much of the findings the job
      // summary took.
      if (!inputs.jobSummaryFile.empty())
        summary = AppendJobSummary(model, inputs.jobSummaryFile, problem);
      report = WriteGithub(model, summary);
      break;
    }
    case ReportFormat::kMarkdown:
      report = WriteMarkdown(model, inputs.markdownBytes);
      break;
    case ReportFormat::kHtml:
      report = WriteHtml(model);
      break;
    case ReportFormat::kLines:
      report = WriteLines(model, inputs.language, inputs.color, inputs.groupByTarget);
      break;
    case ReportFormat::kPatch: {
      std::vector<std::string> skipped;
      std::vector<Rewrite> rewrites = UrlRewrites(model, inputs.fixHttps, skipped);
      // The model's own rewrites go in front: where one of them and a URL rewrite replace the same
      // bytes, WritePatch keeps the earlier and lists the later in `skipped`.
      rewrites.insert(rewrites.begin(), model.rewrites.begin(), model.rewrites.end());
      report = WritePatch(rewrites, model.siteRoot, skipped);
      for (const std::string& why : skipped)
        problem += (problem.empty() ? "--fix: left out " : "\n--fix: left out ") + why;
      break;
    }
    case ReportFormat::kText:
      return problem;
  }
  std::fwrite(report.data(), 1, report.size(), out);
  return problem;
}

}  // namespace vestrel::report
