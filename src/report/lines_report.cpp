// Compiler-style lines: "PATH:LINE:COLUMN: KIND: message", the GNU form that
// editors, terminals and problem matchers jump from. A finding without a line
// (an unused file, an unreadable entry) is "PATH: KIND: message"; a full
// table, which has no place, "vestrel-check: KIND: message".
#include "engine/control_bytes.h"
#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

/// GCC's colours of its diagnostics' kinds: bold red, magenta, cyan.
std::string_view ColorOf(std::string_view level) {
  if (level == "error") return "\x1b[1;31m";
  if (level == "warning") return "\x1b[1;35m";
  return "\x1b[1;36m";
}

class Lines {
 public:
  Lines(const ReportModel& model, texts::Language language, bool color)
      : model_(model), language_(language), color_(color) {}

  /// A finding of `kind` at `location` ("PATH:LINE:COLUMN", "PATH").
  /// The lines go to a terminal: a control byte of a name or a value is
  /// shown as "\xHH", not obeyed.
  void Add(FindingKind kind, const std::string& location, const FindingValues& values) {
    const FindingKindText& text = TextOf(kind);
    std::string room;
    text_ += ShowControls(location, room);
    text_ += ": ";
    if (color_) text_ += ColorOf(text.level);
    text_ += LevelWord(text.level, language_);
    if (color_) text_ += "\x1b[0m";
    text_ += ": ";
    text_ += ShowControls(Fill(MessageOf(text, language_), values), room);
    text_ += "\n";
  }
  /// The location of a page's line.
  std::string At(std::string_view page, int32_t line, int32_t column) const {
    return Path(page) + ":" + LineColumnText(line, column);
  }
  std::string Path(std::string_view path) const { return EscapeBytes(ShownPath(model_, path)); }
  std::string Rel(std::string_view path) const {
    return EscapeBytes(RelativeTo(path, model_.siteRoot));
  }
  const std::string& text() const { return text_; }

 private:
  const ReportModel& model_;
  texts::Language language_;
  bool color_;
  std::string text_;
};

}  // namespace

std::string WriteLines(const ReportModel& model, texts::Language language, bool color) {
  Lines l(model, language, color);
  const auto links = [&](FindingKind kind, const std::vector<LinkItem>& items) {
    for (const LinkItem& link : items) {
      l.Add(kind, l.At(link.page, link.line, link.column),
            {.link = EscapeBytes(link.asWritten), .target = l.Rel(link.target)});
    }
  };
  links(FindingKind::kBrokenLink, model.brokenLinks);
  links(FindingKind::kMissingFragment, model.missingFragments);
  links(FindingKind::kOrphanBrokenLink, model.orphanBrokenLinks);
  links(FindingKind::kFileUrl, model.fileUrlWarnings);
  for (const ExternalItem& link : model.verdicts) {
    if (!link.confirmed) {
      l.Add(VerdictKind(link), l.At(link.page, link.line, link.column),
            {.url = EscapeBytes(link.url), .reason = EscapeBytes(link.reason)});
    }
  }
  for (const UnreadableEntry& entry : model.unreadable) {
    l.Add(FindingKind::kUnreadable, l.Path(entry.path),
          {.path = l.Rel(entry.path), .reason = EscapeBytes(entry.reason)});
  }
  for (const std::string& file : model.unusedFiles)
    l.Add(FindingKind::kUnusedFile, l.Path(file), {.path = l.Rel(file)});
  for (const std::string& dir : model.unusedDirs)
    l.Add(FindingKind::kUnusedDirectory, l.Path(dir), {.path = l.Rel(dir)});
  for (const TableFullNote& note : model.tableFull) {
    l.Add(FullTableKind(note.table == FullTable::kPageQueue), "vestrel-check",
          {.limit = std::to_string(note.limit)});
  }
  return l.text();
}

}  // namespace vestrel::report
