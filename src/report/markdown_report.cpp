// The Markdown report, for pull-request comments: a summary table, then a
// table per kind of finding.
#include <cctype>

#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

/// A value as Markdown text: valid UTF-8 without control characters (so that
/// it stays in its table cell), every ASCII punctuation character but "/"
/// backslash-escaped so that none of it is read as markup, pipes and
/// backticks included.
std::string Md(std::string_view bytes) {
  std::string out;
  for (const char c : EscapeBytes(bytes, Escape::kXml)) {
    if (c == '\t' || c == '\n' || c == '\r') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\\\x0";
      out += kHex[static_cast<unsigned char>(c)];
      continue;
    }
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80 && std::ispunct(b) && c != '/') out += '\\';
    out += c;
  }
  return out;
}

/// `text` with its first letter in lower case, to follow other words.
std::string LowerFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

void LinkTable(std::string& md, std::string_view heading, const ReportModel& model,
               const std::vector<LinkItem>& links, bool withTarget) {
  md += "\n### " + std::string(heading) + " (" + std::to_string(links.size()) + ")\n\n";
  if (links.empty()) {
    md += "None.\n";
    return;
  }
  md += withTarget ? "| Page | Line | Link | Target |\n|---|---:|---|---|\n"
                   : "| Page | Line | Link |\n|---|---:|---|\n";
  for (const LinkItem& link : links) {
    md += "| " + Md(RelativeTo(link.page, model.siteRoot)) + " | " +
          LineColumnText(link.line, link.column) + " | " + Md(link.asWritten) + " |";
    if (withTarget) md += " " + Md(RelativeTo(link.target, model.siteRoot)) + " |";
    md += "\n";
  }
}

void PathList(std::string& md, std::string_view heading, const ReportModel& model,
              const std::vector<std::string>& paths) {
  md += "\n### " + std::string(heading) + " (" + std::to_string(paths.size()) + ")\n\n";
  if (paths.empty()) {
    md += "None.\n";
    return;
  }
  for (const std::string& path : paths) md += "- " + Md(RelativeTo(path, model.siteRoot)) + "\n";
}

void ExternalTable(std::string& md, std::string_view heading, const ReportModel& model,
                   const std::vector<ExternalItem>& links, bool withVerdict) {
  md += "\n### " + std::string(heading) + " (" + std::to_string(links.size()) + ")\n\n";
  if (links.empty()) {
    md += "None.\n";
    return;
  }
  md += withVerdict ? "| Page | Line | Link | Verdict |\n|---|---:|---|---|\n"
                    : "| Page | Line | Link |\n|---|---:|---|\n";
  for (const ExternalItem& link : links) {
    md += "| " + Md(RelativeTo(link.page, model.siteRoot)) + " | " +
          LineColumnText(link.line, link.column) + " | " + Md(link.url) + " |";
    if (withVerdict)
      md += link.confirmed ? " confirmed |" : " **unconfirmed**: " + Md(link.reason) + " |";
    md += "\n";
  }
}

void UnreadableTable(std::string& md, const ReportModel& model) {
  md += "\n### " + std::string(TextOf(FindingKind::kUnreadable).heading) + " (" +
        std::to_string(model.unreadable.size()) + ")\n\n";
  md += "| Path | Reason |\n|---|---|\n";
  for (const UnreadableEntry& entry : model.unreadable)
    md += "| " + Md(RelativeTo(entry.path, model.siteRoot)) + " | " + Md(entry.reason) + " |\n";
}

}  // namespace

std::string WriteMarkdown(const ReportModel& model) {
  const CheckOptions& check = model.check;
  const bool fragments = model.ChecksFragments();
  std::string md = "## vestrel\\-check report\n\n";
  md += "Site: " + Md(model.siteRoot) + " — root page " +
        Md(RelativeTo(model.rootPage, model.siteRoot)) + " — vestrel\\-check " +
        Md(model.toolVersion) + "\n\n";
  md += "| | Count |\n|---|---:|\n";
  const auto row = [&](std::string_view name, size_t count) {
    md += "| " + std::string(name) + " | " + std::to_string(count) + " |\n";
  };
  row("Pages scanned", static_cast<size_t>(model.summary.pagesScanned));
  row(TextOf(FindingKind::kBrokenLink).countName, model.brokenLinks.size());
  row(TextOf(FindingKind::kFileUrl).countName, model.fileUrlWarnings.size());
  if (!model.unreadable.empty())
    row(TextOf(FindingKind::kUnreadable).countName, model.unreadable.size());
  if (fragments)
    row(TextOf(FindingKind::kMissingFragment).countName, model.missingFragments.size());
  if (check.orphans)
    row(TextOf(FindingKind::kOrphanBrokenLink).countName, model.orphanBrokenLinks.size());
  if (check.listUnused) {
    row(TextOf(FindingKind::kUnusedFile).countName, model.unusedFiles.size());
    row(TextOf(FindingKind::kUnusedDirectory).countName, model.unusedDirs.size());
  }
  row("External links", static_cast<size_t>(model.summary.externalLinks));
  if (model.verificationRan)
    row(TextOf(FindingKind::kUnconfirmedExternalLink).countName,
        static_cast<size_t>(model.UnconfirmedCount()));

  for (const TableFullNote& note : model.tableFull) {
    md +=
        "\n> **Note:** " +
        LowerFirst(FullTableNote(FullTableKind(note.table == FullTable::kPageQueue), note.limit)) +
        ".\n";
  }
  LinkTable(md, TextOf(FindingKind::kBrokenLink).heading, model, model.brokenLinks, true);
  if (!model.fileUrlWarnings.empty())
    LinkTable(md, TextOf(FindingKind::kFileUrl).heading, model, model.fileUrlWarnings, false);
  if (!model.unreadable.empty()) UnreadableTable(md, model);
  if (fragments)
    LinkTable(md, TextOf(FindingKind::kMissingFragment).heading, model, model.missingFragments,
              false);
  if (check.orphans)
    LinkTable(md, TextOf(FindingKind::kOrphanBrokenLink).heading, model, model.orphanBrokenLinks,
              true);
  if (check.listUnused) {
    PathList(md, TextOf(FindingKind::kUnusedFile).heading, model, model.unusedFiles);
    PathList(md, TextOf(FindingKind::kUnusedDirectory).heading, model, model.unusedDirs);
  }
  if (check.listExternal) ExternalTable(md, "External links", model, model.externalLinks, false);
  if (model.verificationRan)
    ExternalTable(md, "Verified external links", model, model.verdicts, true);
  return md;
}

}  // namespace vestrel::report
