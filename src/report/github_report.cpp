// GitHub Actions workflow commands: an annotation per finding, on the page
// and line, named relative to the working directory (the repository's
// checkout in a workflow) when it lies under it, else by its full path.
#include "engine/text_position.h"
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

class Commands {
 public:
  explicit Commands(const ReportModel& model) : model_(model) {}

  void Add(std::string_view command, std::string_view path, std::optional<TextPosition> at,
           std::string_view title, std::string_view message) {
    // Outside the working directory a relative name would climb out of the
    // checkout: the full path is clearer.
    const std::string file = !model_.workDir.empty() && path.starts_with(model_.workDir)
                                 ? std::string(path.substr(model_.workDir.size()))
                                 : std::string(path);
    text_ += "::" + std::string(command) + " file=" + EscapeProperty(EscapeBytes(file));
    if (at) {
      text_ += ",line=" + std::to_string(static_cast<int64_t>(at->line) + 1) +
               ",col=" + std::to_string(at->column);
    }
    text_ += ",title=" + EscapeProperty(title) + "::" + EscapeData(message) + "\n";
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
  for (const LinkItem& link : model.brokenLinks) {
    c.Add("error", link.page, TextPosition{link.line, link.column}, "Broken link",
          "Broken link '" + EscapeBytes(link.asWritten) + "': " + c.Rel(link.target) +
              " does not exist");
  }
  for (const LinkItem& link : model.missingFragments) {
    c.Add("error", link.page, TextPosition{link.line, link.column}, "Missing fragment",
          "The fragment of '" + EscapeBytes(link.asWritten) + "' names no anchor of its page");
  }
  for (const LinkItem& link : model.orphanBrokenLinks) {
    c.Add("error", link.page, TextPosition{link.line, link.column}, "Broken link in an orphan page",
          "Broken link '" + EscapeBytes(link.asWritten) + "': " + c.Rel(link.target) +
              " does not exist (no link reaches this page)");
  }
  for (const LinkItem& link : model.fileUrlWarnings) {
    c.Add("warning", link.page, TextPosition{link.line, link.column}, "File URL",
          "Link written as a local file URL: '" + EscapeBytes(link.asWritten) + "'");
  }
  for (const UnreadableEntry& entry : model.unreadable) {
    c.Add("warning", entry.path, std::nullopt, "Unreadable",
          "Could not read " + c.Rel(entry.path) + ": " + EscapeBytes(entry.reason));
  }
  for (const ExternalItem& link : model.verdicts) {
    if (!link.confirmed) {
      c.Add("warning", link.page, TextPosition{link.line, link.column}, "Unconfirmed external link",
            "No request confirmed '" + EscapeBytes(link.url) + "': " + EscapeBytes(link.reason));
    }
  }
  for (const std::string& file : model.unusedFiles)
    c.Add("notice", file, std::nullopt, "Unused file", "No link uses " + c.Rel(file));
  for (const std::string& dir : model.unusedDirs)
    c.Add("notice", dir, std::nullopt, "Unused directory", "No link uses " + c.Rel(dir));
  for (const ExternalItem& link : model.externalLinks) {
    c.AddLine("external link: " + c.Rel(link.page) + ":" +
              std::to_string(static_cast<int64_t>(link.line) + 1) + ":" +
              std::to_string(link.column) + ": " + EscapeBytes(link.url));
  }
  for (const TableFullNote& note : model.tableFull) {
    c.AddLine("::warning title=Table full::" +
              std::string(note.table == FullTable::kPageQueue ? "The page queue"
                                                              : "The table of external links") +
              " is full at " + std::to_string(note.limit) + " entries");
  }
  std::string summary = "vestrel-check " + model.toolVersion + ": " +
                        std::to_string(model.summary.pagesScanned) + " pages scanned, " +
                        std::to_string(model.brokenLinks.size()) + " broken links";
  if (model.settings.fragments)
    summary += ", " + std::to_string(model.missingFragments.size()) + " missing fragments";
  if (model.settings.orphans)
    summary += ", " + std::to_string(model.orphanBrokenLinks.size()) + " in orphan pages";
  if (model.settings.listUnused) {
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
