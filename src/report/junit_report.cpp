// The JUnit XML report, for CI systems that show test results: one test case
// per page, a failure per broken link or missing fragment in it.
#include <map>

#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

/// Text for an XML attribute or element: valid UTF-8 without the characters
/// XML forbids, markup escaped.
std::string Xml(std::string_view bytes) {
  return EscapeMarkup(EscapeBytes(bytes, Escape::kXml));
}

struct PageCase {
  std::string page{};
  bool orphan = false;
  std::string failures{};  ///< the <failure> elements
  int32_t failureCount = 0;
  std::string output{};  ///< lines of <system-out>
};

class Cases {
 public:
  PageCase& Of(const std::string& page, bool orphan) {
    const auto [it, added] = index_.try_emplace(page, cases_.size());
    if (added) cases_.push_back({.page = page, .orphan = orphan});
    return cases_[it->second];
  }
  const std::vector<PageCase>& all() const { return cases_; }

 private:
  std::vector<PageCase> cases_;
  std::map<std::string, size_t> index_;
};

/// A failure of `kind` at `line`, its message and detail in plain words.
void AddFailure(PageCase& pageCase, FindingKind kind, int32_t line, int32_t column,
                const FindingValues& values) {
  const FindingKindText& text = TextOf(kind);
  const std::string at = "line " + LineColumnText(line, column) + ": ";
  pageCase.failures += "      <failure type=\"" + std::string(text.id) + "\" message=\"" +
                       Xml(at + Fill(text.plainTitle, values)) + "\">" +
                       Xml(at + Fill(text.plain, values)) + "</failure>\n";
  ++pageCase.failureCount;
}

}  // namespace

std::string WriteJunit(const ReportModel& model) {
  const auto rel = [&](std::string_view path) { return RelativeTo(path, model.siteRoot); };
  Cases cases;
  for (const std::string& page : model.scannedPages) cases.Of(page, false);
  const auto addFailures = [&](FindingKind kind, const std::vector<LinkItem>& links, bool orphan) {
    for (const LinkItem& link : links) {
      AddFailure(cases.Of(link.page, orphan), kind, link.line, link.column,
                 {.link = link.asWritten, .target = rel(link.target), .fullTarget = link.target});
    }
  };
  addFailures(FindingKind::kBrokenLink, model.brokenLinks, false);
  addFailures(FindingKind::kMissingFragment, model.missingFragments, false);
  addFailures(FindingKind::kOrphanBrokenLink, model.orphanBrokenLinks, true);
  for (const LinkItem& link : model.fileUrlWarnings) {
    cases.Of(link.page, false).output +=
        "line " + LineColumnText(link.line, link.column) + ": " +
        Fill(TextOf(FindingKind::kFileUrl).plain, {.link = link.asWritten}) + "\n";
  }
  for (const ExternalItem& link : model.verdicts) {
    cases.Of(link.page, false).output +=
        "line " + LineColumnText(link.line, link.column) + ": " +
        (link.confirmed ? "confirmed: " + link.url
                        : Fill(TextOf(FindingKind::kUnconfirmedExternalLink).plain,
                               {.url = link.url, .reason = link.reason})) +
        "\n";
  }

  int32_t tests = 0;
  int32_t failures = 0;
  std::string body;
  for (const PageCase& pageCase : cases.all()) {
    ++tests;
    failures += pageCase.failureCount;
    body += "    <testcase classname=\"" +
            std::string(pageCase.orphan ? "vestrel.orphan-pages" : "vestrel.pages") + "\" name=\"" +
            Xml(rel(pageCase.page)) + "\" file=\"" + Xml(pageCase.page) + "\"";
    if (pageCase.failures.empty() && pageCase.output.empty()) {
      body += "/>\n";
      continue;
    }
    body += ">\n" + pageCase.failures;
    if (!pageCase.output.empty())
      body += "      <system-out>" + Xml(pageCase.output) + "</system-out>\n";
    body += "    </testcase>\n";
  }

  std::string out;
  const auto addLine = [&](FindingKind kind, const FindingValues& values) {
    out += Fill(TextOf(kind).plain, values) + "\n";
  };
  for (const UnreadableEntry& entry : model.unreadable)
    addLine(FindingKind::kUnreadable, {.path = rel(entry.path), .reason = entry.reason});
  for (const std::string& file : model.unusedFiles)
    addLine(FindingKind::kUnusedFile, {.path = rel(file)});
  for (const std::string& dir : model.unusedDirs)
    addLine(FindingKind::kUnusedDirectory, {.path = rel(dir)});
  for (const ExternalItem& link : model.externalLinks) {
    out += "external link: " + rel(link.page) + ":" + LineColumnText(link.line, link.column) +
           ": " + link.url + "\n";
  }
  for (const TableFullNote& note : model.tableFull) {
    addLine(FullTableKind(note.table == FullTable::kPageQueue),
            {.limit = std::to_string(note.limit)});
  }

  const auto property = [](std::string_view name, const std::string& value) {
    return "      <property name=\"" + std::string(name) + "\" value=\"" + Xml(value) + "\"/>\n";
  };
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<testsuites name=\"vestrel-check\" tests=\"" + std::to_string(tests) + "\" failures=\"" +
         std::to_string(failures) + "\" errors=\"0\">\n";
  xml += "  <testsuite name=\"" + Xml(rel(model.rootPage)) + "\" tests=\"" + std::to_string(tests) +
         "\" failures=\"" + std::to_string(failures) + "\" errors=\"0\" skipped=\"0\">\n";
  xml += "    <properties>\n";
  xml += property("vestrel.version", model.toolVersion);
  xml += property("vestrel.rootPage", model.rootPage);
  xml += property("vestrel.siteRoot", model.siteRoot);
  xml += property("vestrel.pagesScanned", std::to_string(model.summary.pagesScanned));
  xml += property("vestrel.brokenLinks", std::to_string(model.brokenLinks.size()));
  xml += property("vestrel.missingFragments", std::to_string(model.missingFragments.size()));
  xml += property("vestrel.orphanBrokenLinks", std::to_string(model.orphanBrokenLinks.size()));
  xml += property("vestrel.fileUrlWarnings", std::to_string(model.fileUrlWarnings.size()));
  xml += property("vestrel.externalLinks", std::to_string(model.summary.externalLinks));
  xml += property("vestrel.unreadable", std::to_string(model.unreadable.size()));
  xml += property("vestrel.unusedFiles", std::to_string(model.unusedFiles.size()));
  xml += property("vestrel.unusedDirectories", std::to_string(model.unusedDirs.size()));
  if (model.verificationRan)
    xml += property("vestrel.unconfirmedLinks", std::to_string(model.UnconfirmedCount()));
  xml += "    </properties>\n";
  xml += body;
  if (!out.empty()) xml += "    <system-out>" + Xml(out) + "</system-out>\n";
  xml += "  </testsuite>\n</testsuites>\n";
  return xml;
}

}  // namespace vestrel::report
