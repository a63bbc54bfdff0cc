// The Markdown report, for a pull-request comment or a job summary: the
// summary table, then each kind of finding, broken links grouped by their
// target. Every value of the site (path, link, URL, reason) is a code span;
// the report's own words are plain text. With a byte budget, the findings
// that do not fit are left out and a last line says which.
#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <set>
#include <unordered_map>

#include "engine/control_bytes.h"
#include "engine/unused_listing.h"
#include "report/baseline.h"
#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

/// A value as shown: valid UTF-8 (EscapeBytes, XML's rule), and tab, LF, CR
/// and DEL written \xHH too, so that it stays on its line and can be seen.
std::string Shown(std::string_view bytes) {
  std::string out;
  for (const char c : EscapeBytes(bytes, Escape::kXml)) {
    if (c == '\t' || c == '\n' || c == '\r' || c == '\x7f') {
      AppendHexByte(out, static_cast<uint8_t>(c));
    } else {
      out += c;
    }
  }
  return out;
}

/// `bytes` shown as a code span (CodeSpan); nothing for an empty value.
std::string Code(std::string_view bytes, CodeSpanIn place = CodeSpanIn::kText) {
  const std::string value = Shown(bytes);
  return value.empty() ? std::string() : CodeSpan(value, place);
}

std::string Cell(std::string_view bytes) {
  return Code(bytes, CodeSpanIn::kTableCell);
}

/// `text` with its first letter in lower case, to follow other words.
std::string LowerFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

std::string Counted(size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

/// The report's findings as they are written, within a budget of bytes: a
/// piece that does not fit is left out, and so is every piece after it.
class Output {
 public:
  explicit Output(size_t room) : room_(room) {}

  /// Appends `piece` when it fits with `keep` bytes left for what must
  /// close it; false once something did not fit.
  bool Add(std::string_view piece, size_t keep = 0) {
    if (full_ || text_.size() + piece.size() + keep > room_) {
      full_ = true;
      return false;
    }
    text_ += piece;
    return true;
  }
  /// Appends what closes a piece added with room kept for it.
  void Close(std::string_view piece) { text_ += piece; }
  const std::string& text() const { return text_; }

 private:
  size_t room_;
  bool full_ = false;
  std::string text_;
};

/// How many of a section's findings the report shows.
struct SectionCount {
  std::string name;
  size_t total = 0;
  size_t shown = 0;
};

/// A table of `rows` rows under `header` (its heading row and delimiter
/// row): the header goes with the first row, each row only when it fits with
/// `keep` bytes left; returns the rows written.
size_t AddTable(Output& out, std::string_view header, size_t rows,
                const std::function<std::string(size_t)>& row, size_t keep = 0) {
  size_t shown = 0;
  while (shown < rows && out.Add((shown == 0 ? std::string(header) : "") + row(shown), keep))
    ++shown;
  return shown;
}

/// Starts a section: its heading with the count, and "None." when empty.
bool AddHeading(Output& out, std::string_view heading, size_t count) {
  std::string text = "\n### " + std::string(heading) + " (" + std::to_string(count) + ")\n\n";
  if (count == 0) text += "None.\n";
  return out.Add(text);
}

constexpr std::string_view kLinkHeader = "| Page | Line | Link |\n|---|---:|---|\n";

/// What follows a finding the baseline has.
std::string KnownMark(bool known) {
  return known ? " (known)" : "";
}

/// A finding's likely fix in the report's words: "did you mean `x`? (why)".
std::string FixNote(const std::optional<Suggestion>& suggestion,
                    CodeSpanIn place = CodeSpanIn::kText) {
  if (!suggestion) return {};
  return "did you mean " + Code(suggestion->value, place) + "? (" +
         std::string(texts::SuggestionReasonText(suggestion->reason, texts::Language::kEnglish)) +
         ")";
}

std::string LinkRow(const ReportModel& model, const LinkItem& link, bool known) {
  const std::string fix = FixNote(link.suggestion, CodeSpanIn::kTableCell);
  return "| " + Cell(RelativeTo(link.page, model.siteRoot)) + " | " +
         LineColumnText(link.line, link.column) + " | " + Cell(link.asWritten) + KnownMark(known) +
         (fix.empty() ? "" : " — " + fix) + " |\n";
}

/// The links of one target, in report order.
struct TargetGroup {
  std::string target;  ///< relative to the site root
  std::vector<const LinkItem*> links;
};

/// `links` grouped by target, those with a new link first (compared with a
/// baseline), then the most linked first, then in the order the targets
/// first came.
std::vector<TargetGroup> GroupByTarget(const ReportModel& model, FindingKind kind,
                                       const std::vector<LinkItem>& links) {
  std::vector<TargetGroup> groups;
  std::unordered_map<std::string, size_t> index;
  for (const LinkItem& link : links) {
    std::string target = RelativeTo(link.target, model.siteRoot);
    const auto [at, added] = index.try_emplace(target, groups.size());
    if (added) groups.push_back({std::move(target), {}});
    groups[at->second].links.push_back(&link);
  }
  const auto hasNew = [&](const TargetGroup& group) {
    return std::any_of(group.links.begin(), group.links.end(), [&](const LinkItem* link) {
      return !model.Known(kind, static_cast<size_t>(link - links.data()));
    });
  };
  std::stable_sort(groups.begin(), groups.end(), [&](const TargetGroup& a, const TargetGroup& b) {
    const bool aNew = hasNew(a);
    const bool bNew = hasNew(b);
    if (aNew != bNew) return aNew;
    return a.links.size() > b.links.size();
  });
  return groups;
}

// A target linked more often than this folds its table into <details>.
constexpr size_t kOpenRows = 10;

/// A section of links to missing targets, one entry per target.
SectionCount GroupedSection(Output& out, FindingKind kind, const ReportModel& model,
                            const std::vector<LinkItem>& links) {
  const std::string_view heading = TextOf(kind).heading;
  SectionCount count{std::string(heading), links.size()};
  if (!AddHeading(out, heading, links.size()) || links.empty()) return count;
  const std::vector<TargetGroup> groups = GroupByTarget(model, kind, links);
  if (!out.Add(Counted(links.size(), "link", "links") + " to " +
               Counted(groups.size(), "target", "targets") + ", the most linked first.\n"))
    return count;
  constexpr std::string_view kClose = "\n</details>\n";
  for (const TargetGroup& group : groups) {
    const std::set<std::string_view> pages = [&] {
      std::set<std::string_view> names;
      for (const LinkItem* link : group.links) names.insert(link->page);
      return names;
    }();
    const bool folded = group.links.size() > kOpenRows;
    std::string head = "\n#### " + Code(group.target) + " — " +
                       Counted(group.links.size(), "link", "links") + " from " +
                       Counted(pages.size(), "page", "pages") + "\n\n";
    if (const std::string fix = FixNote(group.links.front()->suggestion); !fix.empty())
      head += "Likely fix: " + fix + "\n\n";
    if (folded)
      head +=
          "<details><summary>" + Counted(group.links.size(), "link", "links") + "</summary>\n\n";
    const size_t shown = AddTable(
        out, head + std::string(kLinkHeader), group.links.size(),
        [&](size_t i) {
          const LinkItem& link = *group.links[i];
          return LinkRow(model, link, model.Known(kind, static_cast<size_t>(&link - links.data())));
        },
        folded ? kClose.size() : 0);
    count.shown += shown;
    if (folded && shown > 0) out.Close(kClose);
    if (shown < group.links.size()) break;
  }
  return count;
}

SectionCount LinkSection(Output& out, FindingKind kind, const ReportModel& model,
                         const std::vector<LinkItem>& links) {
  const std::string_view heading = TextOf(kind).heading;
  SectionCount count{std::string(heading), links.size()};
  if (AddHeading(out, heading, links.size())) {
    count.shown = AddTable(out, kLinkHeader, links.size(), [&](size_t i) {
      return LinkRow(model, links[i], model.Known(kind, i));
    });
  }
  return count;
}

/// `indexes` gives each path's place in the model's list of its kind, where
/// the paths are not that list.
SectionCount PathSection(Output& out, FindingKind kind, const ReportModel& model,
                         const std::vector<std::string>& paths,
                         const std::vector<size_t>* indexes = nullptr) {
  const std::string_view heading = TextOf(kind).heading;
  SectionCount count{std::string(heading), paths.size()};
  if (!AddHeading(out, heading, paths.size())) return count;
  const auto known = [&](size_t i) { return model.Known(kind, indexes ? (*indexes)[i] : i); };
  while (count.shown < paths.size() &&
         out.Add("- " + Code(RelativeTo(paths[count.shown], model.siteRoot)) +
                 KnownMark(known(count.shown)) + "\n"))
    ++count.shown;
  return count;
}

/// The findings of the baseline that are gone.
SectionCount FixedSection(Output& out, const BaselineMarks& marks) {
  const std::string_view heading = "Fixed since the baseline";
  SectionCount count{std::string(heading), marks.fixed.size()};
  if (!AddHeading(out, heading, marks.fixed.size())) return count;
  while (count.shown < marks.fixed.size()) {
    const FixedFinding& fixed = marks.fixed[count.shown];
    if (!out.Add("- " + std::string(TextOf(fixed.kind).title) + " in " + Code(fixed.page) + ": " +
                 Fill(TextOf(fixed.kind).message, ValuesOf(fixed)) + "\n"))
      break;
    ++count.shown;
  }
  return count;
}

/// The unused directories, each with the count of files beneath it.
SectionCount DirectorySection(Output& out, const ReportModel& model,
                              const std::vector<UnusedDirectoryItem>& dirs) {
  const std::string_view heading = TextOf(FindingKind::kUnusedDirectory).heading;
  SectionCount count{std::string(heading), dirs.size()};
  if (!AddHeading(out, heading, dirs.size())) return count;
  while (count.shown < dirs.size()) {
    const UnusedDirectoryItem& dir = dirs[count.shown];
    if (!out.Add("- " + Code(RelativeTo(dir.path, model.siteRoot)) + " " +
                 FilesBeneath(dir.files.size()) +
                 KnownMark(model.Known(FindingKind::kUnusedDirectory, dir.index)) + "\n"))
      break;
    ++count.shown;
  }
  return count;
}

SectionCount ExternalSection(Output& out, std::string_view heading, const ReportModel& model,
                             const std::vector<ExternalItem>& links, bool withVerdict) {
  SectionCount count{std::string(heading), links.size()};
  if (!AddHeading(out, heading, links.size())) return count;
  const std::string_view header = withVerdict ? "| Page | Line | Link | Verdict | Reason |\n"
                                                "|---|---:|---|---|---|\n"
                                              : kLinkHeader;
  count.shown = AddTable(out, header, links.size(), [&](size_t i) {
    const ExternalItem& link = links[i];
    std::string row = "| " + Cell(RelativeTo(link.page, model.siteRoot)) + " | " +
                      LineColumnText(link.line, link.column) + " | " + Cell(link.url) + " |";
    if (withVerdict) {
      const bool known = model.Known(VerdictKind(link), i);
      if (!link.movedTo.empty())
        row += " moved to " + Cell(link.movedTo) +
               KnownMark(model.Known(FindingKind::kMovedLink, i)) + " | |";
      else
        row += link.confirmed ? " confirmed | |"
               : link.blocked
                   ? " blocked" + KnownMark(known) + " | " + Cell(link.reason) + " |"
                   : " **unconfirmed**" + KnownMark(known) + " | " + Cell(link.reason) + " |";
    }
    return row + "\n";
  });
  return count;
}

SectionCount UnreadableSection(Output& out, const ReportModel& model) {
  const std::string_view heading = TextOf(FindingKind::kUnreadable).heading;
  SectionCount count{std::string(heading), model.unreadable.size()};
  if (AddHeading(out, heading, model.unreadable.size())) {
    count.shown =
        AddTable(out, "| Path | Reason |\n|---|---|\n", model.unreadable.size(), [&](size_t i) {
          const UnreadableEntry& entry = model.unreadable[i];
          return "| " + Cell(RelativeTo(entry.path, model.siteRoot)) + " | " + Cell(entry.reason) +
                 " |\n";
        });
  }
  return count;
}

/// Every section of findings the check's options call for, in order.
std::vector<SectionCount> WriteSections(Output& out, const ReportModel& model) {
  const CheckOptions& check = model.check;
  std::vector<SectionCount> counts;
  counts.push_back(GroupedSection(out, FindingKind::kBrokenLink, model, model.brokenLinks));
  if (!model.fileUrlWarnings.empty())
    counts.push_back(LinkSection(out, FindingKind::kFileUrl, model, model.fileUrlWarnings));
  if (!model.unreadable.empty()) counts.push_back(UnreadableSection(out, model));
  if (!model.outsideLinks.empty())
    counts.push_back(LinkSection(out, FindingKind::kOutsideLink, model, model.outsideLinks));
  if (!model.badUrls.empty())
    counts.push_back(LinkSection(out, FindingKind::kBadUrl, model, model.badUrls));
  if (!model.letterCaseLinks.empty())
    counts.push_back(LinkSection(out, FindingKind::kLetterCase, model, model.letterCaseLinks));
  if (model.ChecksFragments())
    counts.push_back(
        LinkSection(out, FindingKind::kMissingFragment, model, model.missingFragments));
  if (check.orphans)
    counts.push_back(
        GroupedSection(out, FindingKind::kOrphanBrokenLink, model, model.orphanBrokenLinks));
  if (!check.siteUrls.empty())
    counts.push_back(
        GroupedSection(out, FindingKind::kSitemapMissing, model, model.sitemapMissing));
  if (!check.siteUrls.empty() && check.sitemapOrphans)
    counts.push_back(PathSection(out, FindingKind::kSitemapOrphan, model, model.sitemapOrphans));
  if (!model.baseOutside.empty())
    counts.push_back(LinkSection(out, FindingKind::kBaseOutsideSite, model, model.baseOutside));
  if (!model.baseMissing.empty())
    counts.push_back(
        GroupedSection(out, FindingKind::kBaseMissingDirectory, model, model.baseMissing));
  if (check.listUnused) {
    const UnusedListing unused = ListUnused(model);
    counts.push_back(
        PathSection(out, FindingKind::kUnusedFile, model, unused.files, &unused.fileIndexes));
    counts.push_back(DirectorySection(out, model, unused.dirs));
  }
  if (check.listExternal)
    counts.push_back(ExternalSection(out, "External links", model, model.externalLinks, false));
  if (model.verificationRan)
    counts.push_back(ExternalSection(out, "Verified external links", model, model.verdicts, true));
  if (model.baseline) counts.push_back(FixedSection(out, *model.baseline));
  return counts;
}

/// The last line of a report cut to `maxBytes`: what each section left out.
std::string CutLine(const std::vector<SectionCount>& counts, size_t maxBytes) {
  std::string line =
      "\n**Not shown**, to stay within `--max-bytes " + std::to_string(maxBytes) + "`:";
  bool first = true;
  for (const SectionCount& count : counts) {
    if (count.shown == count.total) continue;
    line += (first ? " " : "; ") + LowerFirst(count.name) + " " +
            std::to_string(count.total - count.shown) + " of " + std::to_string(count.total);
    first = false;
  }
  return line + ". `--max-bytes 0` writes them all.\n";
}

/// The heading, the site, the summary table and the notes of full tables.
/// The site is named relative to the path base, and only when the base
/// holds it: the report never names a directory of the machine it ran on.
std::string Head(const ReportModel& model, bool withSite) {
  const CheckOptions& check = model.check;
  std::string md = "## vestrel-check report\n\n";
  const std::string root = Code(RelativeTo(model.rootPage, model.siteRoot));
  if (withSite && !model.pathBase.empty() && model.siteRoot.starts_with(model.pathBase))
    md += "Site " + Code(RelativeTo(model.siteRoot, model.pathBase)) + " — root page " + root;
  else
    md += "Root page " + root;
  md += " — vestrel-check " + model.toolVersion + "\n\n";
  md += "| | Count |\n|---|---:|\n";
  const auto row = [&](std::string_view name, size_t count) {
    md += "| " + std::string(name) + " | " + std::to_string(count) + " |\n";
  };
  row("Pages scanned", static_cast<size_t>(model.summary.pagesScanned));
  row(TextOf(FindingKind::kBrokenLink).countName, model.brokenLinks.size());
  row(TextOf(FindingKind::kFileUrl).countName, model.fileUrlWarnings.size());
  if (!model.unreadable.empty())
    row(TextOf(FindingKind::kUnreadable).countName, model.unreadable.size());
  if (!model.outsideLinks.empty())
    row(TextOf(FindingKind::kOutsideLink).countName, model.outsideLinks.size());
  if (!model.badUrls.empty()) row(TextOf(FindingKind::kBadUrl).countName, model.badUrls.size());
  if (!model.letterCaseLinks.empty())
    row(TextOf(FindingKind::kLetterCase).countName, model.letterCaseLinks.size());
  if (model.ChecksFragments())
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
  if (model.baseline) {
    md += "\nAgainst the baseline " + Code(model.baseline->file) + ": " +
          std::to_string(model.baseline->newCount) + " new, " +
          std::to_string(model.baseline->knownCount) + " known (marked so, listed after the new " +
          "ones), " + std::to_string(model.baseline->fixed.size()) + " fixed.\n";
  }
  for (const TableFullNote& note : model.tableFull) {
    md +=
        "\n> **Note:** " +
        LowerFirst(FullTableNote(FullTableKind(note.table == FullTable::kPageQueue), note.limit)) +
        ".\n";
  }
  return md;
}

}  // namespace

std::string WriteMarkdown(const ReportModel& unsorted, size_t maxBytes) {
  const ReportModel sorted = unsorted.baseline ? NewFirst(unsorted) : ReportModel();
  const ReportModel& model = unsorted.baseline ? sorted : unsorted;
  Output whole(std::numeric_limits<size_t>::max());
  std::vector<SectionCount> counts = WriteSections(whole, model);
  std::string head = Head(model, true);
  if (maxBytes == 0 || head.size() + whole.text().size() <= maxBytes) return head + whole.text();
  // Room for the last line at its longest: every section cut whole.
  for (SectionCount& count : counts) count.shown = 0;
  const size_t cutLine = CutLine(counts, maxBytes).size();
  if (head.size() + cutLine > maxBytes) head = Head(model, false);
  Output cut(maxBytes - std::min(maxBytes, head.size() + cutLine));
  counts = WriteSections(cut, model);
  return head + cut.text() + CutLine(counts, maxBytes);
}

}  // namespace vestrel::report
