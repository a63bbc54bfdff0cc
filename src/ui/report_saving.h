// Saving the window's report to a file in one of the formats the command
// line writes: the text as the report area shows it, or a machine format
// written from the findings the window's report was made of.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "report/report_format.h"

namespace vestrel {

/// The save dialog's filters, one per format, in the order offered.
QStringList SavedReportFilters();

/// The format a report saved as `path` is written in: by the file's
/// extension where it names one, else by the dialog's `filter`; nullopt
/// when neither does.
std::optional<report::ReportFormat> SavedReportFormat(const QString& path, const QString& filter);

/// `path` with the extension of `format` added when it has no extension.
QString WithReportExtension(const QString& path, report::ReportFormat format);

/// Writes `text` (kText) or `model` (the machine formats) to `path`, which
/// appears only complete; false with `why` set when it cannot be written.
bool SaveReport(const std::string& path, report::ReportFormat format,
                const report::ReportModel& model, const QString& text, std::string& why);

}  // namespace vestrel
