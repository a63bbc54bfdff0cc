// The HTML report: one self-contained page (inline style and script, nothing
// fetched) to open from a CI artifact. The summary comes first, then the
// findings by kind and, within a kind, by page; a filter box hides the rows
// that do not contain its text.
#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

/// Text for HTML: valid UTF-8 without control characters, markup escaped.
std::string H(std::string_view bytes) {
  return EscapeMarkup(EscapeBytes(bytes, Escape::kXml));
}

constexpr std::string_view kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>vestrel-check report</title>
<style>
body { font-family: sans-serif; margin: 1.5em; color: #222; }
table { border-collapse: collapse; margin: 0.5em 0 1em; }
th, td { border: 1px solid #ccc; padding: 0.2em 0.6em; text-align: left; vertical-align: top; }
td.num, th.num { text-align: right; }
code { word-break: break-all; }
h3 { font-size: 1em; margin: 0.8em 0 0.2em; }
.error { color: #b00; }
.note { background: #fff6d6; padding: 0.4em; }
#filter { width: 30em; max-width: 100%; padding: 0.3em; }
</style>
</head>
<body>
)";

constexpr std::string_view kScript = R"(<script>
(function () {
  var box = document.getElementById('filter');
  box.addEventListener('input', function () {
    var query = box.value.toLowerCase();
    document.querySelectorAll('.finding').forEach(function (row) {
      row.hidden = query !== '' && row.textContent.toLowerCase().indexOf(query) < 0;
    });
    document.querySelectorAll('.group').forEach(function (group) {
      group.hidden = group.querySelector('.finding:not([hidden])') === null;
    });
  });
})();
</script>
)";

class Page {
 public:
  explicit Page(const ReportModel& model) : model_(model) {}

  std::string Rel(std::string_view path) const { return H(RelativeTo(path, model_.siteRoot)); }

  /// A section of links grouped by page, each row its line, link and target.
  void LinkSection(std::string_view id, std::string_view heading,
                   const std::vector<LinkItem>& links, bool withTarget) {
    Heading(id, heading, links.size());
    std::string page;
    bool open = false;
    for (const LinkItem& link : links) {
      if (!open || link.page != page) {
        if (open) html_ += "</table></div>\n";
        page = link.page;
        open = true;
        html_ += "<div class=\"group\"><h3><code>" + Rel(page) + "</code></h3>\n<table><tr>" +
                 "<th class=\"num\">Line</th><th>Link</th>" +
                 (withTarget ? "<th>Target</th>" : "") + "</tr>\n";
      }
      html_ += "<tr class=\"finding\"><td class=\"num\">" + LineColumnText(link.line, link.column) +
               "</td><td><code>" + H(link.asWritten) + "</code></td>";
      if (withTarget) html_ += "<td><code>" + Rel(link.target) + "</code></td>";
      html_ += "</tr>\n";
    }
    if (open) html_ += "</table></div>\n";
  }

  void PathSection(std::string_view id, std::string_view heading,
                   const std::vector<std::string>& paths) {
    Heading(id, heading, paths.size());
    if (paths.empty()) return;
    html_ += "<div class=\"group\"><table>\n";
    for (const std::string& path : paths)
      html_ += "<tr class=\"finding\"><td><code>" + Rel(path) + "</code></td></tr>\n";
    html_ += "</table></div>\n";
  }

  void UnreadableSection(const std::vector<UnreadableEntry>& entries) {
    Heading("unreadable", TextOf(FindingKind::kUnreadable).heading, entries.size());
    html_ += "<div class=\"group\"><table><tr><th>Path</th><th>Reason</th></tr>\n";
    for (const UnreadableEntry& entry : entries) {
      html_ += "<tr class=\"finding\"><td><code>" + Rel(entry.path) +
               "</code></td><td class=\"error\">" + H(entry.reason) + "</td></tr>\n";
    }
    html_ += "</table></div>\n";
  }

  void ExternalSection(std::string_view id, std::string_view heading,
                       const std::vector<ExternalItem>& links, bool withVerdict) {
    Heading(id, heading, links.size());
    std::string page;
    bool open = false;
    for (const ExternalItem& link : links) {
      if (!open || link.page != page) {
        if (open) html_ += "</table></div>\n";
        page = link.page;
        open = true;
        html_ += "<div class=\"group\"><h3><code>" + Rel(page) +
                 "</code></h3>\n<table><tr><th class=\"num\">Line</th><th>Link</th>" +
                 (withVerdict ? "<th>Verdict</th>" : "") + "</tr>\n";
      }
      html_ += "<tr class=\"finding\"><td class=\"num\">" + LineColumnText(link.line, link.column) +
               "</td><td><code>" + H(link.url) + "</code></td>";
      if (withVerdict) {
        html_ += link.confirmed ? "<td>confirmed</td>"
                                : "<td class=\"error\">unconfirmed: " + H(link.reason) + "</td>";
      }
      html_ += "</tr>\n";
    }
    if (open) html_ += "</table></div>\n";
  }

  std::string& html() { return html_; }

 private:
  void Heading(std::string_view id, std::string_view heading, size_t count) {
    html_ += "<h2 id=\"" + std::string(id) + "\">" + std::string(heading) + " (" +
             std::to_string(count) + ")</h2>\n";
    if (count == 0) html_ += "<p>None.</p>\n";
  }

  const ReportModel& model_;
  std::string html_;
};

}  // namespace

std::string WriteHtml(const ReportModel& model) {
  const CheckOptions& check = model.check;
  const bool fragments = model.ChecksFragments();
  Page page(model);
  std::string& html = page.html();
  html += kHead;
  html += "<h1>vestrel-check report</h1>\n";
  html += "<p>Site root <code>" + H(model.siteRoot) + "</code>, root page <code>" +
          page.Rel(model.rootPage) + "</code>; vestrel-check " + H(model.toolVersion) + ".</p>\n";
  html += "<table id=\"summary\">\n";
  const auto row = [&](std::string_view name, size_t count, bool bad) {
    html += "<tr><th>" + std::string(name) + "</th><td class=\"num" +
            std::string(bad && count > 0 ? " error" : "") + "\">" + std::to_string(count) +
            "</td></tr>\n";
  };
  row("Pages scanned", static_cast<size_t>(model.summary.pagesScanned), false);
  row(TextOf(FindingKind::kBrokenLink).countName, model.brokenLinks.size(), true);
  row(TextOf(FindingKind::kFileUrl).countName, model.fileUrlWarnings.size(), true);
  if (!model.unreadable.empty())
    row(TextOf(FindingKind::kUnreadable).countName, model.unreadable.size(), true);
  if (fragments)
    row(TextOf(FindingKind::kMissingFragment).countName, model.missingFragments.size(), true);
  if (check.orphans)
    row(TextOf(FindingKind::kOrphanBrokenLink).countName, model.orphanBrokenLinks.size(), true);
  if (check.listUnused) {
    row(TextOf(FindingKind::kUnusedFile).countName, model.unusedFiles.size(), false);
    row(TextOf(FindingKind::kUnusedDirectory).countName, model.unusedDirs.size(), false);
  }
  row("External links", static_cast<size_t>(model.summary.externalLinks), false);
  if (model.verificationRan)
    row(TextOf(FindingKind::kUnconfirmedExternalLink).countName,
        static_cast<size_t>(model.UnconfirmedCount()), true);
  html += "</table>\n";
  for (const TableFullNote& note : model.tableFull) {
    html += "<p class=\"note\">" +
            FullTableNote(FullTableKind(note.table == FullTable::kPageQueue), note.limit) +
            ".</p>\n";
  }
  html +=
      "<p><label for=\"filter\">Filter: </label><input id=\"filter\" type=\"search\" "
      "placeholder=\"page, link or target\"></p>\n";

  page.LinkSection("broken-links", TextOf(FindingKind::kBrokenLink).heading, model.brokenLinks,
                   true);
  page.LinkSection("file-urls", TextOf(FindingKind::kFileUrl).heading, model.fileUrlWarnings,
                   false);
  if (!model.unreadable.empty()) page.UnreadableSection(model.unreadable);
  if (fragments)
    page.LinkSection("missing-fragments", TextOf(FindingKind::kMissingFragment).heading,
                     model.missingFragments, false);
  if (check.orphans) {
    page.LinkSection("orphan-broken-links", TextOf(FindingKind::kOrphanBrokenLink).heading,
                     model.orphanBrokenLinks, true);
  }
  if (check.listUnused) {
    page.PathSection("unused-files", TextOf(FindingKind::kUnusedFile).heading, model.unusedFiles);
    page.PathSection("unused-directories", TextOf(FindingKind::kUnusedDirectory).heading,
                     model.unusedDirs);
  }
  if (check.listExternal)
    page.ExternalSection("external-links", "External links", model.externalLinks, false);
  if (model.verificationRan) {
    page.ExternalSection("verified-links", "Verified external links", model.verdicts, true);
  }
  html += kScript;
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace vestrel::report
