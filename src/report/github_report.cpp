// GitHub Actions workflow commands: an annotation per finding, on the page
// and line, named relative to the working directory (the repository's
// checkout in a workflow) when it lies under it, else by its full path.
#include "engine/text_position.h"
#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

/// A command's message: %, CR and LF percent-encoded.
std::string EscapeData(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '%')
      out += "%25";
    else if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out;
}

/// A command's property value: as a message, and ":" and "," too.
std::string EscapeProperty(std::string_view text) {
  std::string out;
  for (const char c : EscapeData(text)) {
    if (c == ':')
      out += "%3A";
    else if (c == ',')
      out += "%2C";
    else
      out += c;
  }
  return out;
}

/// The workflow command of an annotation at `level`.
std::string_view CommandOf(std::string_view level) {
  return level == "note" ? "notice" : level;
}

std::string_view AnnotationOf(const FindingKindText& text) {
  return text.annotation.empty() ? text.message : text.annotation;
}

class Commands {
 public:
  explicit Commands(const ReportModel& model) : model_(model) {}

  /// An annotation of a finding of `kind`, at its level.
  void Add(FindingKind kind, std::string_view path, std::optional<TextPosition> at,
           const FindingValues& values) {
    const FindingKindText& text = TextOf(kind);
    const std::string file = ShownPath(model_, path);
    text_ +=
        "::" + std::string(CommandOf(text.level)) + " file=" + EscapeProperty(EscapeBytes(file));
    if (at) text_ += ",line=" + ShownLineText(at->line) + ",col=" + std::to_string(at->column);
    text_ += ",title=" + EscapeProperty(text.title) +
             "::" + EscapeData(Fill(AnnotationOf(text), values)) + "\n";
  }
  /// A line that is no command, escaped as a message so that no value ends
  /// it. The runner also reads the older form of its commands, "##[name]",
  /// anywhere in such a line ("##[add-mask]...", "##[set-output ...]..."):
  /// the "[" of every "##[" is percent-encoded, so that a page or a link
  /// cannot give it one.
  void AddLine(std::string_view line) {
    for (const char c : EscapeData(line)) {
      if (c == '[' && text_.ends_with("##"))
        text_ += "%5B";
      else
        text_ += c;
    }
    text_ += '\n';
  }
  std::string Rel(std::string_view path) const {
    return EscapeBytes(RelativeTo(path, model_.siteRoot));
  }
  const std::string& text() const { return text_; }

 private:
  const ReportModel& model_;
  std::string text_;
};

}  // namespace

std::string WriteGithub(const ReportModel& model) {
  Commands c(model);
  const auto linkAnnotations = [&](FindingKind kind, const std::vector<LinkItem>& links) {
    for (const LinkItem& link : links) {
      const std::string target = c.Rel(link.target);
      c.Add(kind, link.page, TextPosition{link.line, link.column},
            {.link = EscapeBytes(link.asWritten), .target = target});
    }
  };
  linkAnnotations(FindingKind::kBrokenLink, model.brokenLinks);
  linkAnnotations(FindingKind::kMissingFragment, model.missingFragments);
  linkAnnotations(FindingKind::kOrphanBrokenLink, model.orphanBrokenLinks);
  linkAnnotations(FindingKind::kFileUrl, model.fileUrlWarnings);
  for (const UnreadableEntry& entry : model.unreadable) {
    c.Add(FindingKind::kUnreadable, entry.path, std::nullopt,
          {.path = c.Rel(entry.path), .reason = EscapeBytes(entry.reason)});
  }
  for (const ExternalItem& link : model.verdicts) {
    if (!link.confirmed) {
      c.Add(FindingKind::kUnconfirmedExternalLink, link.page, TextPosition{link.line, link.column},
            {.url = EscapeBytes(link.url), .reason = EscapeBytes(link.reason)});
    }
  }
  for (const std::string& file : model.unusedFiles)
    c.Add(FindingKind::kUnusedFile, file, std::nullopt, {.path = c.Rel(file)});
  for (const std::string& dir : model.unusedDirs)
    c.Add(FindingKind::kUnusedDirectory, dir, std::nullopt, {.path = c.Rel(dir)});
  for (const ExternalItem& link : model.externalLinks) {
    c.AddLine("external link: " + c.Rel(link.page) + ":" + ShownLineText(link.line) + ":" +
              std::to_string(link.column) + ": " + EscapeBytes(link.url));
  }
  for (const TableFullNote& note : model.tableFull) {
    const FindingKindText& text = TextOf(FullTableKind(note.table == FullTable::kPageQueue));
    c.AddLine("::" + std::string(CommandOf(text.level)) + " title=" + std::string(text.title) +
              "::" + Fill(text.annotation, {.limit = std::to_string(note.limit)}));
  }
  std::string summary = "vestrel-check " + model.toolVersion + ": " +
                        std::to_string(model.summary.pagesScanned) + " pages scanned, " +
                        std::to_string(model.brokenLinks.size()) + " broken links";
  if (model.ChecksFragments())
    summary += ", " + std::to_string(model.missingFragments.size()) + " missing fragments";
  if (model.check.orphans)
    summary += ", " + std::to_string(model.orphanBrokenLinks.size()) + " in orphan pages";
  if (model.check.listUnused) {
    summary += ", " + std::to_string(model.unusedFiles.size()) + " unused files, " +
               std::to_string(model.unusedDirs.size()) + " unused directories";
  }
  if (model.verificationRan)
    summary += ", " + std::to_string(model.UnconfirmedCount()) + " unconfirmed external links";
  if (!model.unreadable.empty())
    summary += ", " + std::to_string(model.unreadable.size()) + " unreadable";
  c.AddLine(summary);
  return c.text();
}

}  // namespace vestrel::report
