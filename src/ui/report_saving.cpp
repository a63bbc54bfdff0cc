/*
 * Maps between report formats, dialog filters and file extensions, and writes a report out. One
 * table drives all three lookups, so a format added there is offered, recognised and given its
 * extension together. Writing goes through an output file that has to be committed at the end;
 * each failure returns before that step.
 */
#include "ui/report_saving.h"

#include <QFileInfo>
#include <array>
#include <cstdio>

#include "report/output_file.h"

namespace vestrel {

namespace {

struct SavedFormat {
  report::ReportFormat format;
  const char* filter;  ///< the dialog's filter, the first pattern the extension written
  std::array<const char*, 2> extensions;
};

constexpr SavedFormat kSavedFormats[] = {
    {report::ReportFormat::kHtml, "HTML (*.html *.htm)", {"html", "htm"}},
    {report::ReportFormat::kJson, "JSON (*.json)", {"json", nullptr}},
    {report::ReportFormat::kSarif, "SARIF (*.sarif)", {"sarif", nullptr}},
    {report::ReportFormat::kJunit, "JUnit XML (*.xml)", {"xml", nullptr}},
    {report::ReportFormat::kMarkdown, "Markdown (*.md)", {"md", nullptr}},
    {report::ReportFormat::kText, "テキスト (*.txt)", {"txt", nullptr}},
};

}  // namespace

QStringList SavedReportFilters() {
  QStringList filters;
  for (const SavedFormat& saved : kSavedFormats) filters << QString::fromUtf8(saved.filter);
  return filters;
}

// The extension is tried over the whole table before the filter is looked at, so "a.HTM" saved
// under the JSON filter is still HTML. The filter has to match a table entry's text exactly.
std::optional<report::ReportFormat> SavedReportFormat(const QString& path, const QString& filter) {
  const QString extension = QFileInfo(path).suffix().toLower();
  for (const SavedFormat& saved : kSavedFormats)
    for (const char* known : saved.extensions)
      if (known != nullptr && extension == QLatin1String(known)) return saved.format;
  for (const SavedFormat& saved : kSavedFormats)
    if (filter == QString::fromUtf8(saved.filter)) return saved.format;
  return std::nullopt;
}

// Whatever follows the last dot counts as an extension: "report" becomes "report.html" for HTML,
// but "report.v2" stays as it is.
QString WithReportExtension(const QString& path, report::ReportFormat format) {
  if (!QFileInfo(path).suffix().isEmpty()) return path;
  for (const SavedFormat& saved : kSavedFormats)
    if (saved.format == format) return path + QLatin1Char('.') + QLatin1String(saved.extensions[0]);
  return path;
}

bool SaveReport(const std::string& path, report::ReportFormat format,
                const report::ReportModel& model, const QString& text, std::string& why) {
  std::unique_ptr<report::OutputFile> file = report::OutputFile::Open(path, why);
  if (!file) return false;
  if (format == report::ReportFormat::kText) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file->stream());
  } else {
    // An empty string means success here, so this also clears any earlier text in `why`.
    why = report::WriteReport(format, model, file->stream());
    if (!why.empty()) return false;
  }
  // Buffered bytes may fail only when flushed, and the result of fwrite above is not looked at, so
  // both checks must come before Commit.
  if (std::fflush(file->stream()) != 0 || std::ferror(file->stream())) {
    why = path + ": could not write the report";
    return false;
  }
  return file->Commit(why);
}

}  // namespace vestrel
