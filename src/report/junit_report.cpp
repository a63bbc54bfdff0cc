// The JUnit XML report, for CI systems that show test results: one test case
// per page, a failure per broken link or missing fragment in it.
#include <map>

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

void AddFailure(PageCase& pageCase, std::string_view type, const std::string& message,
                const std::string& detail) {
  pageCase.failures += "      <failure type=\"" + std::string(type) + "\" message=\"" +
                       Xml(message) + "\">" + Xml(detail) + "</failure>\n";
  ++pageCase.failureCount;
}

}  // namespace

std::string WriteJunit(const ReportModel& model) {
  const auto rel = [&](std::string_view path) { return RelativeTo(path, model.siteRoot); };
  Cases cases;
  for (const std::string& page : model.scannedPages) cases.Of(page, false);
  for (const LinkItem& link : model.brokenLinks) {
    AddFailure(cases.Of(link.page, false), "broken-link",
               "line " + LineColumnText(link.line, link.column) + ": broken link " + link.asWritten,
               "line " + LineColumnText(link.line, link.column) + ": " + link.asWritten + " -> " +
                   rel(link.target) + " (" + link.target + ") does not exist");
  }
  for (const LinkItem& link : model.missingFragments) {
    AddFailure(
        cases.Of(link.page, false), "missing-fragment",
        "line " + LineColumnText(link.line, link.column) + ": missing fragment " + link.asWritten,
        "line " + LineColumnText(link.line, link.column) + ": the fragment of " + link.asWritten +
            " names no anchor of its page");
  }
  for (const LinkItem& link : model.orphanBrokenLinks) {
    AddFailure(cases.Of(link.page, true), "orphan-broken-link",
               "line " + LineColumnText(link.line, link.column) + ": broken link " + link.asWritten,
               "line " + LineColumnText(link.line, link.column) + ": " + link.asWritten + " -> " +
                   rel(link.target) + " (" + link.target +
                   ") does not exist; no link reaches this page");
  }
  for (const LinkItem& link : model.fileUrlWarnings) {
    cases.Of(link.page, false).output += "line " + LineColumnText(link.line, link.column) +
                                         ": link written as a local file URL: " + link.asWritten +
                                         "\n";
  }
  for (const ExternalItem& link : model.verdicts) {
    cases.Of(link.page, false).output += "line " + LineColumnText(link.line, link.column) + ": " +
                                         (link.confirmed ? "confirmed" : "unconfirmed") + ": " +
                                         link.url +
                                         (link.confirmed ? "" : " (" + link.reason + ")") + "\n";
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
  for (const UnreadableEntry& entry : model.unreadable)
    out += "unreadable: " + rel(entry.path) + ": " + entry.reason + "\n";
  for (const std::string& file : model.unusedFiles) out += "unused file: " + rel(file) + "\n";
  for (const std::string& dir : model.unusedDirs) out += "unused directory: " + rel(dir) + "\n";
  for (const ExternalItem& link : model.externalLinks) {
    out += "external link: " + rel(link.page) + ":" + LineColumnText(link.line, link.column) +
           ": " + link.url + "\n";
  }
  for (const TableFullNote& note : model.tableFull) {
    out += std::string(note.table == FullTable::kPageQueue ? "page queue" : "external links") +
           " table full at " + std::to_string(note.limit) + "\n";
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
