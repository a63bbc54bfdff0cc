// Compiler-style lines: "PATH:LINE:COLUMN: KIND: message", the GNU form that
// editors, terminals and problem matchers jump from. A finding without a line
// (an unused file, an unreadable entry) is "PATH: KIND: message"; a full
// table, which has no place, "vestrel-check: KIND: message". Compared with a
// baseline, the lines are those of the new findings, then a note for each
// fixed one: what a pull request changed.
#include "engine/control_bytes.h"
#include "engine/target_groups.h"
#include "report/baseline.h"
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
  void Add(FindingKind kind, const std::string& location, const FindingValues& values,
           const std::optional<Suggestion>& suggestion = std::nullopt) {
    Add(kind, TextOf(kind).level, location, values, {}, suggestion);
  }
  /// The same at `level`, its message led by `lead`.
  void Add(FindingKind kind, std::string_view level, const std::string& location,
           const FindingValues& values, std::string_view lead,
           const std::optional<Suggestion>& suggestion = std::nullopt) {
    const FindingKindText& text = TextOf(kind);
    std::string room;
    text_ += ShowControls(location, room);
    text_ += ": ";
    if (color_) text_ += ColorOf(level);
    text_ += LevelWord(level, language_);
    if (color_) text_ += "\x1b[0m";
    text_ += ": ";
    text_ += lead;
    text_ += ShowControls(Fill(MessageOf(text, language_), values), room);
    text_ += ShowControls(SuggestionNoteOf(suggestion, language_), room);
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

std::string WriteLines(const ReportModel& model, texts::Language language, bool color,
                       bool grouped) {
  Lines l(model, language, color);
  const auto links = [&](FindingKind kind, const std::vector<LinkItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
      const LinkItem& link = items[i];
      if (model.Known(kind, i)) continue;
      l.Add(kind, l.At(link.page, link.line, link.column),
            {.link = EscapeBytes(link.asWritten), .target = l.Rel(link.target)}, link.suggestion);
    }
  };
  if (grouped) {
    // Each target once, at its first link, with how many links name it.
    for (const std::vector<const LinkItem*>& group :
         GroupsByTarget(std::span<const LinkItem>(model.brokenLinks))) {
      const LinkItem& first = *group.front();
      std::string target = l.Rel(first.target);
      if (group.size() > 1) target += " (" + std::to_string(group.size()) + " links)";
      l.Add(FindingKind::kBrokenLink, l.At(first.page, first.line, first.column),
            {.link = EscapeBytes(first.asWritten), .target = target}, first.suggestion);
    }
  } else {
    links(FindingKind::kBrokenLink, model.brokenLinks);
  }
  links(FindingKind::kMissingFragment, model.missingFragments);
  links(FindingKind::kOrphanBrokenLink, model.orphanBrokenLinks);
  links(FindingKind::kFileUrl, model.fileUrlWarnings);
  links(FindingKind::kSitemapMissing, model.sitemapMissing);
  links(FindingKind::kBaseOutsideSite, model.baseOutside);
  links(FindingKind::kBaseMissingDirectory, model.baseMissing);
  links(FindingKind::kLetterCase, model.letterCaseLinks);
  for (size_t i = 0; i < model.outsideLinks.size(); ++i) {
    const LinkItem& link = model.outsideLinks[i];
    if (model.Known(FindingKind::kOutsideLink, i)) continue;
    l.Add(FindingKind::kOutsideLink, l.At(link.page, link.line, link.column),
          {.link = EscapeBytes(link.asWritten), .fullTarget = EscapeBytes(link.target)});
  }
  links(FindingKind::kBadUrl, model.badUrls);
  for (size_t i = 0; i < model.verdicts.size(); ++i) {
    const ExternalItem& link = model.verdicts[i];
    const std::string at = l.At(link.page, link.line, link.column);
    const std::string url = EscapeBytes(link.url);
    if (!link.confirmed && !model.Known(VerdictKind(link), i))
      l.Add(VerdictKind(link), at, {.url = url, .reason = EscapeBytes(link.reason)});
    if (!link.movedTo.empty() && !model.Known(FindingKind::kMovedLink, i))
      l.Add(FindingKind::kMovedLink, at, {.url = url, .newUrl = EscapeBytes(link.movedTo)});
    if (!link.httpsUrl.empty() && !model.Known(FindingKind::kHttpsAvailable, i))
      l.Add(FindingKind::kHttpsAvailable, at, {.url = url, .newUrl = EscapeBytes(link.httpsUrl)});
  }
  for (size_t i = 0; i < model.unreadable.size(); ++i) {
    const UnreadableEntry& entry = model.unreadable[i];
    if (model.Known(FindingKind::kUnreadable, i)) continue;
    l.Add(FindingKind::kUnreadable, l.Path(entry.path),
          {.path = l.Rel(entry.path), .reason = EscapeBytes(entry.reason)});
  }
  const UnusedListing unused = ListUnused(model);
  for (size_t i = 0; i < unused.files.size(); ++i) {
    if (model.Known(FindingKind::kUnusedFile, unused.fileIndexes[i])) continue;
    l.Add(FindingKind::kUnusedFile, l.Path(unused.files[i]), {.path = l.Rel(unused.files[i])});
  }
  for (const UnusedDirectoryItem& dir : unused.dirs) {
    if (model.Known(FindingKind::kUnusedDirectory, dir.index)) continue;
    l.Add(FindingKind::kUnusedDirectory, l.Path(dir.path),
          {.path = l.Rel(dir.path), .count = std::to_string(dir.files.size())});
  }
  for (size_t i = 0; i < model.sitemapOrphans.size(); ++i) {
    if (!model.Known(FindingKind::kSitemapOrphan, i))
      l.Add(FindingKind::kSitemapOrphan, l.Path(model.sitemapOrphans[i]),
            {.path = l.Rel(model.sitemapOrphans[i])});
  }
  for (const TableFullNote& note : model.tableFull) {
    l.Add(FullTableKind(note.table == FullTable::kPageQueue), "vestrel-check",
          {.limit = std::to_string(note.limit)});
  }
  if (model.baseline) {
    const std::string_view lead = language == texts::Language::kJapanese ? "解消: " : "fixed: ";
    for (const FixedFinding& fixed : model.baseline->fixed) {
      const std::string location = EscapeBytes(ShownPath(model, model.siteRoot)) + fixed.page;
      l.Add(fixed.kind, "note", location, ValuesOf(fixed), lead);
    }
  }
  return l.text();
}

}  // namespace vestrel::report
