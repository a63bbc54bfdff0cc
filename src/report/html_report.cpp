// The HTML report: one self-contained page (inline style and script, nothing
// fetched) to open from a CI artifact. The summary comes first, then the
// findings by kind, each kind a section that folds and, within it, by page;
// broken links can be shown by target instead. Every page and target links to
// its file. A filter box keeps the rows whose page, link or target contains its
// text, and the counts follow it.
#include <algorithm>
#include <map>

#include "engine/unused_listing.h"
#include "report/baseline.h"
#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

/// Text for HTML: valid UTF-8 without control characters, markup escaped.
std::string H(std::string_view bytes) {
  // Markup is escaped last, so that it also covers whatever EscapeBytes puts in place of a byte.
  return EscapeMarkup(EscapeBytes(bytes, Escape::kXml));
}

// The filter reads each row's text with that of its group's name once, at
// load; a keystroke then touches only the rows whose state changes, and only
// in the view shown (the other is brought up to date when it is shown).
constexpr std::string_view kScript = R"(
(function () {
  'use strict';
  var box = document.getElementById('filter');
  var byTarget = document.getElementById('view-target');
  var sections = [];
  document.querySelectorAll('details.section').forEach(function (el) {
    var section = { counts: document.querySelectorAll('[data-count="' + el.id + '"]'),
                    total: 0, groups: [] };
    el.querySelectorAll('.group').forEach(function (g) {
      // Its name and count from its summary, if any, found by hand: a
      // selector would search the whole group.
      var head = g.firstElementChild.tagName === 'SUMMARY' ? g.firstElementChild : null;
      var prefix = head ? head.getElementsByTagName('code')[0].textContent + '\n' : '';
      var view = g.closest('.by-target') ? 'target' : 'page';
      var rows = [];
      g.querySelectorAll('tr.finding').forEach(function (row) {
        rows.push({ el: row, text: (prefix + row.textContent).toLowerCase(), shown: true });
      });
      section.groups.push({ el: g, view: view, rows: rows, shown: rows.length, query: '',
                            countNode: head && head.getElementsByClassName('count')[0] });
      if (view === 'page') section.total += rows.length;
    });
    sections.push(section);
  });
  function label(shown, total, query) {
    return query === '' ? String(total) : shown + ' of ' + total;
  }
  function setText(el, text) {
    if (el.textContent !== text) el.textContent = text;
  }
  function filterGroup(group, query) {
    var shown = 0;
    group.rows.forEach(function (row) {
      var show = row.text.indexOf(query) >= 0;
      if (show !== row.shown) {
        row.shown = show;
        row.el.hidden = !show;
      }
      if (show) ++shown;
    });
    if ((shown === 0) !== (group.shown === 0)) group.el.hidden = shown === 0;
    group.shown = shown;
    group.query = query;
    if (group.countNode) setText(group.countNode, label(shown, group.rows.length, query));
  }
  function apply() {
    var query = box.value.toLowerCase();
    var view = byTarget && byTarget.checked ? 'target' : 'page';
    sections.forEach(function (section) {
      var shown = 0;
      section.groups.forEach(function (group) {
        if (group.view !== view) return;
        if (group.query !== query) filterGroup(group, query);
        shown += group.shown;
      });
      section.counts.forEach(function (el) { setText(el, label(shown, section.total, query)); });
    });
  }
  box.addEventListener('input', apply);
  document.querySelectorAll('input[name="view"]').forEach(function (radio) {
    radio.addEventListener('change', apply);
  });
  if (box.value !== '') apply();
})();
)";

// The hash by which the page's policy lets kScript run; a script that a
// value might smuggle in would not run, and nothing may be fetched.
// tests/report/check_reports.py checks that it is kScript's.
constexpr std::string_view kScriptHash = "sha256-UxZ5II5hx/flWDhM4ZvPPF05CXHpQVKq5FXbgWRNrzM=";

constexpr std::string_view kStyle = R"(
body { font-family: sans-serif; margin: 1.5em; color: #222; }
table { border-collapse: collapse; margin: 0.5em 0 1em; }
th, td { border: 1px solid #ccc; padding: 0.2em 0.6em; text-align: left; vertical-align: top; }
td.num, th.num { text-align: right; }
code { word-break: break-all; }
a { color: inherit; }
summary { cursor: pointer; }
details.section > summary > h2 { display: inline; font-size: 1.3em; }
details.section { margin: 1em 0; }
details.group { margin: 0.6em 0 0; content-visibility: auto; contain-intrinsic-size: auto 5em; }
details.group > table { margin-top: 0.2em; }
.error { color: #b00; }
.note { background: #fff6d6; padding: 0.4em; }
#filter { width: 30em; max-width: 100%; padding: 0.3em; }
.chunk { content-visibility: auto; contain-intrinsic-size: auto 50em; }
.by-target { display: none; }
#view-target:checked ~ details .by-target { display: block; }
#view-target:checked ~ details .by-page { display: none; }
)";

/// A group of rows under one name (a page, a target), in report order.
template <typename Item>
struct Group {
  std::string_view name{};
  std::vector<const Item*> items{};
  std::string note{};  ///< HTML after the name: a target's likely fix
};

/// A finding's likely fix, as HTML: "did you mean x? (why)"; empty for none.
std::string FixNote(const std::optional<Suggestion>& suggestion) {
  if (!suggestion) return {};
  return " <span class=\"fix\">did you mean <code>" + H(suggestion->value) + "</code>? (" +
         H(texts::SuggestionReasonText(suggestion->reason, texts::Language::kEnglish)) + ")</span>";
}

/// Items grouped by page as they come: a run of one page is one group.
template <typename Item>
std::vector<Group<Item>> ByPage(const std::vector<Item>& items) {
  std::vector<Group<Item>> groups;
  for (const Item& item : items) {
    if (groups.empty() || groups.back().name != item.page) groups.push_back({item.page, {}});
    groups.back().items.push_back(&item);
  }
  return groups;
}

/// Links grouped by target, the most linked targets first (ties in report
/// order), each group's links in report order.
std::vector<Group<LinkItem>> ByTarget(const std::vector<LinkItem>& links) {
  std::vector<Group<LinkItem>> groups;
  std::map<std::string_view, size_t> index;
  for (const LinkItem& link : links) {
    const auto [at, added] = index.try_emplace(link.target, groups.size());
    if (added) groups.push_back({link.target, {}, FixNote(link.suggestion)});
    groups[at->second].items.push_back(&link);
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.items.size() > b.items.size(); });
  return groups;
}

/// The HTML report being written, section by section.
class HtmlDocument {
 public:
  explicit HtmlDocument(const ReportModel& model) : model_(model) {}

  // Already escaped for HTML; passing the result through H again would escape it twice.
  std::string Rel(std::string_view path) const { return H(RelativeTo(path, model_.siteRoot)); }

  /// A path relative to the site root, linked to its file.
  std::string PathLink(std::string_view path) const {
    const std::string shown = "<code>" + Rel(path) + "</code>";
    if (!path.starts_with('/')) return shown;
    return "<a href=\"" + FileUri(path) + "\">" + shown + "</a>";
  }

  /// A section of links grouped by page, each row its line, link and target;
  /// with the target, a second view groups them by target.
  void LinkSection(std::string_view id, std::string_view heading,
                   const std::vector<LinkItem>& links, bool withTarget) {
    OpenSection(id, heading, links.size());
    const auto byPage = [&] {
      Groups(ByPage(links),
             withTarget ? "<th class=\"num\">Line</th><th>Link</th><th>Target</th>"
                        : "<th class=\"num\">Line</th><th>Link</th>",
             [&](const LinkItem& link) {
               html_ += "<td class=\"num\">" + LineColumnText(link.line, link.column) +
                        "</td><td><code>" + H(link.asWritten) + "</code>";
               if (!withTarget) html_ += FixNote(link.suggestion);
               html_ += "</td>";
               if (withTarget)
                 html_ += "<td>" + PathLink(link.target) + FixNote(link.suggestion) + "</td>";
             });
    };
    if (!withTarget || links.empty()) {
      byPage();
    } else {
      html_ += "<div class=\"by-page\">\n";
      byPage();
      html_ += "</div>\n<div class=\"by-target\">\n";
      Groups(ByTarget(links), "<th>Page</th><th class=\"num\">Line</th><th>Link</th>",
             [&](const LinkItem& link) {
               html_ += "<td>" + PathLink(link.page) + "</td><td class=\"num\">" +
                        LineColumnText(link.line, link.column) + "</td><td><code>" +
                        H(link.asWritten) + "</code></td>";
             });
      html_ += "</div>\n";
    }
    html_ += "</details>\n";
  }

  void PathSection(std::string_view id, std::string_view heading,
                   const std::vector<std::string>& paths) {
    OpenSection(id, heading, paths.size());
    if (!paths.empty()) {
      html_ += "<div class=\"group\"><table>\n";
      for (const std::string& path : paths)
        html_ += "<tr class=\"finding\"><td>" + PathLink(path) + "</td></tr>\n";
      html_ += "</table></div>\n";
    }
    html_ += "</details>\n";
  }

  /// The unused directories, each with the count of files beneath it.
  void DirectorySection(std::string_view id, std::string_view heading,
                        const std::vector<UnusedDirectoryItem>& dirs) {
    OpenSection(id, heading, dirs.size());
    if (!dirs.empty()) {
      html_ += "<div class=\"group\"><table>\n";
      for (const UnusedDirectoryItem& dir : dirs) {
        html_ += "<tr class=\"finding\"><td>" + PathLink(dir.path) + " " +
                 FilesBeneath(dir.files.size()) + "</td></tr>\n";
      }
      html_ += "</table></div>\n";
    }
    html_ += "</details>\n";
  }

  void UnreadableSection(const std::vector<UnreadableEntry>& entries) {
    OpenSection("unreadable", TextOf(FindingKind::kUnreadable).heading, entries.size());
    html_ += "<div class=\"group\"><table><tr><th>Path</th><th>Reason</th></tr>\n";
    for (const UnreadableEntry& entry : entries) {
      html_ += "<tr class=\"finding\"><td>" + PathLink(entry.path) + "</td><td class=\"error\">" +
               H(entry.reason) + "</td></tr>\n";
    }
    html_ += "</table></div>\n</details>\n";
  }

  void ExternalSection(std::string_view id, std::string_view heading,
                       const std::vector<ExternalItem>& links, bool withVerdict) {
    OpenSection(id, heading, links.size());
    Groups(ByPage(links),
           withVerdict ? "<th class=\"num\">Line</th><th>Link</th><th>Verdict</th>"
                       : "<th class=\"num\">Line</th><th>Link</th>",
           [&](const ExternalItem& link) {
             html_ += "<td class=\"num\">" + LineColumnText(link.line, link.column) +
                      "</td><td><code>" + H(link.url) + "</code></td>";
             if (withVerdict && !link.movedTo.empty()) {
               html_ += "<td>moved to <code>" + H(link.movedTo) + "</code></td>";
             } else if (withVerdict) {
               html_ += link.confirmed ? "<td>confirmed</td>"
                        : link.blocked
                            ? "<td>blocked: " + H(link.reason) + "</td>"
                            : "<td class=\"error\">unconfirmed: " + H(link.reason) + "</td>";
             }
           });
    html_ += "</details>\n";
  }

  /// Compared with a baseline: the findings it lacks, before the sections
  /// that list every finding, and those it has that are gone, after them.
  /// Each is named by the values a baseline matches it on.
  void BaselineSection(std::string_view id, std::string_view heading,
                       const std::vector<FindingKey>& keys) {
    OpenSection(id, heading, keys.size());
    if (!keys.empty()) {
      html_ +=
          "<div class=\"group\"><table><tr><th>Kind</th><th>Page</th><th>Link</th>"
          "<th>Target</th></tr>\n";
      for (const FindingKey& key : keys) {
        // The values are text already, as the JSON report gives them.
        html_ += "<tr class=\"finding\"><td>" + std::string(TextOf(key.kind).title) +
                 "</td><td><code>" + H(key.page) + "</code></td><td><code>" + H(key.value) +
                 "</code></td><td><code>" + H(key.target) + "</code></td></tr>\n";
      }
      html_ += "</table></div>\n";
    }
    html_ += "</details>\n";
  }

  // Gives write access to the buffer that the section methods append to, so text added by the
  // caller and sections interleave in call order.
  std::string& html() { return html_; }

 private:
  /// Opens a section that folds; its count follows the filter, as does every
  /// element with its `data-count`.
  void OpenSection(std::string_view id, std::string_view heading, size_t count) {
    html_ += "<details open class=\"section\" id=\"" + std::string(id) + "\"><summary><h2>" +
             std::string(heading) + " (<span data-count=\"" + std::string(id) + "\">" +
             std::to_string(count) + "</span>)</h2></summary>\n";
    if (count == 0) html_ += "<p>None.</p>\n";
  }

  /// Groups per chunk: the browser lays out a chunk out of sight as one box,
  /// so that a group the filter hides moves the chunks after it, not every
  /// group after it.
  static constexpr size_t kChunk = 100;

  /// Each group a table that folds under its name, linked to its file; `row`
  /// writes the cells of one item.
  template <typename Item, typename Row>
  void Groups(const std::vector<Group<Item>>& groups, std::string_view columns, Row row) {
    for (size_t i = 0; i < groups.size(); ++i) {
      const Group<Item>& group = groups[i];
      if (i % kChunk == 0)
        html_ += i == 0 ? "<div class=\"chunk\">\n" : "</div><div class=\"chunk\">\n";
      html_ += "<details open class=\"group\"><summary>" + PathLink(group.name) +
               " (<span class=\"count\">" + std::to_string(group.items.size()) + "</span>)" +
               group.note + "</summary>\n<table><tr>" + std::string(columns) + "</tr>\n";
      for (const Item* item : group.items) {
        html_ += "<tr class=\"finding\">";
        row(*item);
        html_ += "</tr>\n";
      }
      html_ += "</table></details>\n";
    }
    if (!groups.empty()) html_ += "</div>\n";
  }

  const ReportModel& model_;
  std::string html_;
};

}  // namespace

std::string WriteHtml(const ReportModel& model) {
  const CheckOptions& check = model.check;
  const bool fragments = model.ChecksFragments();
  HtmlDocument document(model);
  std::string& html = document.html();
  html +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'; script-src '" +
      std::string(kScriptHash) +
      "'; base-uri 'none'; form-action 'none'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>vestrel-check report</title>\n<style>" +
      std::string(kStyle) + "</style>\n</head>\n<body>\n";
  html += "<h1>vestrel-check report</h1>\n";
  html += "<p>Site root " + document.PathLink(model.siteRoot) + ", root page " +
          document.PathLink(model.rootPage) + "; vestrel-check " + H(model.toolVersion) + ".</p>\n";
  html += "<table id=\"summary\">\n";
  // `section` names the section whose shown count the row follows, if any.
  const auto row = [&](std::string_view name, size_t count, bool bad,
                       std::string_view section = {}) {
    html += "<tr><th>" + std::string(name) + "</th><td class=\"num" +
            std::string(bad && count > 0 ? " error" : "") + "\"" +
            (section.empty() ? "" : " data-count=\"" + std::string(section) + "\"") + ">" +
            std::to_string(count) + "</td></tr>\n";
  };
  row("Pages scanned", static_cast<size_t>(model.summary.pagesScanned), false);
  row(TextOf(FindingKind::kBrokenLink).countName, model.brokenLinks.size(), true, "broken-links");
  row(TextOf(FindingKind::kFileUrl).countName, model.fileUrlWarnings.size(), true, "file-urls");
  if (!model.unreadable.empty())
    row(TextOf(FindingKind::kUnreadable).countName, model.unreadable.size(), true, "unreadable");
  if (!model.outsideLinks.empty()) {
    row(TextOf(FindingKind::kOutsideLink).countName, model.outsideLinks.size(), true,
        "outside-links");
  }
  if (!model.badUrls.empty())
    row(TextOf(FindingKind::kBadUrl).countName, model.badUrls.size(), true, "bad-urls");
  if (!model.letterCaseLinks.empty()) {
    row(TextOf(FindingKind::kLetterCase).countName, model.letterCaseLinks.size(), true,
        "letter-case-links");
  }
  if (fragments) {
    row(TextOf(FindingKind::kMissingFragment).countName, model.missingFragments.size(), true,
        "missing-fragments");
  }
  if (check.orphans) {
    row(TextOf(FindingKind::kOrphanBrokenLink).countName, model.orphanBrokenLinks.size(), true,
        "orphan-broken-links");
  }
  if (check.listUnused) {
    row(TextOf(FindingKind::kUnusedFile).countName, model.unusedFiles.size(), false,
        "unused-files");
    row(TextOf(FindingKind::kUnusedDirectory).countName, model.unusedDirs.size(), false,
        "unused-directories");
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
  // The view's radio buttons are siblings of the sections, so that the style
  // picks the view shown without script; a :has() rule instead would make
  // the browser weigh it at every row the filter hides.
  html +=
      "<label for=\"filter\">Filter: </label><input id=\"filter\" type=\"search\" "
      "placeholder=\"page, link or target\"> &nbsp; Broken links by "
      "<input type=\"radio\" name=\"view\" id=\"view-page\" checked><label "
      "for=\"view-page\">page</label> <input type=\"radio\" name=\"view\" "
      "id=\"view-target\"><label for=\"view-target\">target</label>\n";

  if (model.baseline) {
    std::vector<FindingKey> fresh;
    ForEachFinding(model, [&](FindingKind kind, size_t index, FindingKey key) {
      if (!model.Known(kind, index)) fresh.push_back(std::move(key));
    });
    html += "<p>Against the baseline <code>" + H(model.baseline->file) +
            "</code>: " + std::to_string(model.baseline->newCount) + " new, " +
            std::to_string(model.baseline->knownCount) + " known, " +
            std::to_string(model.baseline->fixed.size()) + " fixed.</p>\n";
    document.BaselineSection("new-findings", "New findings", fresh);
  }
  document.LinkSection("broken-links", TextOf(FindingKind::kBrokenLink).heading, model.brokenLinks,
                       true);
  document.LinkSection("file-urls", TextOf(FindingKind::kFileUrl).heading, model.fileUrlWarnings,
                       false);
  if (!model.unreadable.empty()) document.UnreadableSection(model.unreadable);
  if (!model.outsideLinks.empty()) {
    document.LinkSection("outside-links", TextOf(FindingKind::kOutsideLink).heading,
                         model.outsideLinks, true);
  }
  if (!model.badUrls.empty())
    document.LinkSection("bad-urls", TextOf(FindingKind::kBadUrl).heading, model.badUrls, false);
  if (!model.letterCaseLinks.empty()) {
    document.LinkSection("letter-case-links", TextOf(FindingKind::kLetterCase).heading,
                         model.letterCaseLinks, true);
  }
  if (fragments)
    document.LinkSection("missing-fragments", TextOf(FindingKind::kMissingFragment).heading,
                         model.missingFragments, false);
  if (check.orphans) {
    document.LinkSection("orphan-broken-links", TextOf(FindingKind::kOrphanBrokenLink).heading,
                         model.orphanBrokenLinks, true);
  }
  if (!check.siteUrls.empty()) {
    document.LinkSection("sitemap-missing", TextOf(FindingKind::kSitemapMissing).heading,
                         model.sitemapMissing, true);
  }
  if (!check.siteUrls.empty() && check.sitemapOrphans) {
    document.PathSection("sitemap-orphans", TextOf(FindingKind::kSitemapOrphan).heading,
                         model.sitemapOrphans);
  }
  if (!model.baseOutside.empty()) {
    document.LinkSection("base-outside-site", TextOf(FindingKind::kBaseOutsideSite).heading,
                         model.baseOutside, false);
  }
  if (!model.baseMissing.empty()) {
    document.LinkSection("base-missing-directory",
                         TextOf(FindingKind::kBaseMissingDirectory).heading, model.baseMissing,
                         true);
  }
  if (check.listUnused) {
    const UnusedListing unused = ListUnused(model);
    document.PathSection("unused-files", TextOf(FindingKind::kUnusedFile).heading, unused.files);
    document.DirectorySection("unused-directories", TextOf(FindingKind::kUnusedDirectory).heading,
                              unused.dirs);
  }
  if (check.listExternal)
    document.ExternalSection("external-links", "External links", model.externalLinks, false);
  if (model.verificationRan) {
    document.ExternalSection("verified-links", "Verified external links", model.verdicts, true);
  }
  if (model.baseline) {
    std::vector<FindingKey> fixed;
    for (const FixedFinding& f : model.baseline->fixed)
      fixed.push_back({f.kind, f.page, f.value, f.target});
    document.BaselineSection("fixed-findings", "Fixed since the baseline", fixed);
  }
  html += "<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
  return html;
}

}  // namespace vestrel::report
