// GitHub Actions workflow commands: an annotation per finding, on the page
// and line, named relative to the path base (the checkout, in a workflow).
// GitHub keeps 10 annotations of each level per step and drops the rest
// without a word, so the most useful go first (one per target, the most
// linked first), a notice counts the rest, and the job summary lists every
// finding grouped by target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "engine/control_bytes.h"
#include "engine/extract/text_position.h"
#include "engine/unused_listing.h"
#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

/// The annotations of one level that GitHub shows per step.
constexpr size_t kAnnotationsPerLevel = 10;

/// A command's message: control bytes shown as "\xHH", as the text report
/// shows them (a log renders ANSI sequences, and CR or LF would end the
/// command), and "%" percent-encoded.
std::string EscapeData(std::string_view text) {
  std::string room;
  std::string out;
  for (const char c : ShowControls(text, room)) {
    if (c == '%')
      out += "%25";
    else
      out += c;
  }
  return out;
}

/// A command's property value: as a message, and ":" and "," too.
std::string EscapeProperty(std::string_view text) {
  std::string out;
  // Colons and commas come second, since running EscapeData last would turn "%3A" into "%253A".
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

/// A value of the site as the summary's Markdown shows it.
std::string Code(std::string_view text) {
  std::string room;
  return CodeSpan(ShowControls(text, room));
}

/// The workflow command of an annotation at `level`.
std::string_view CommandOf(std::string_view level) {
  return level == "note" ? "notice" : level;
}

std::string_view AnnotationOf(const FindingKindText& text) {
  return text.annotation.empty() ? text.message : text.annotation;
}

/// "1 error", "3 errors".
std::string Counted(size_t n, std::string_view noun) {
  return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

/// A finding as an annotation and as a line of the job summary.
struct Finding {
  FindingKind kind;
  std::string_view page{};           ///< the page it is on, or the entry it names
  std::optional<TextPosition> at{};  ///< its line and column in the page
  std::string target{};              ///< what it is about, as shown: the key of its group
  std::string message{};             ///< the annotation's message
  std::string reason{};              ///< shown beside its page in the summary
};

/// The findings of one kind about one target, in report order.
struct Group {
  std::vector<const Finding*> findings{};
  size_t pages = 0;  ///< the pages they are on
};

/// Every finding of `model` but the notes of full tables, in report order;
/// compared with a baseline, only the new ones: a pull request is annotated
/// with what it changed.
std::vector<Finding> FindingsOf(const ReportModel& model) {
  const auto rel = [&](std::string_view path) {
    return EscapeBytes(RelativeTo(path, model.siteRoot));
  };
  std::vector<Finding> out;
  const auto add = [&](FindingKind kind, std::string_view page, std::optional<TextPosition> at,
                       std::string target, const FindingValues& values, std::string reason = {}) {
    std::string message = Fill(AnnotationOf(TextOf(kind)), values);
    out.push_back({kind, page, at, std::move(target), std::move(message), std::move(reason)});
  };
  const auto links = [&](FindingKind kind, const std::vector<LinkItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
      const LinkItem& link = items[i];
      if (model.Known(kind, i)) continue;
      // A missing fragment's target is the link as written.
      const std::string target =
          kind == FindingKind::kMissingFragment ? EscapeBytes(link.target) : rel(link.target);
      add(kind, link.page, TextPosition{link.line, link.column}, target,
          {.link = EscapeBytes(link.asWritten), .target = target});
      out.back().message += SuggestionNoteOf(link.suggestion);
    }
  };
  links(FindingKind::kBrokenLink, model.brokenLinks);
  links(FindingKind::kMissingFragment, model.missingFragments);
  links(FindingKind::kOrphanBrokenLink, model.orphanBrokenLinks);
  links(FindingKind::kSitemapMissing, model.sitemapMissing);
  links(FindingKind::kBaseOutsideSite, model.baseOutside);
  links(FindingKind::kBaseMissingDirectory, model.baseMissing);
  links(FindingKind::kLetterCase, model.letterCaseLinks);
  for (size_t i = 0; i < model.fileUrlWarnings.size(); ++i) {
    const LinkItem& link = model.fileUrlWarnings[i];
    if (model.Known(FindingKind::kFileUrl, i)) continue;
    const std::string written = EscapeBytes(link.asWritten);
    add(FindingKind::kFileUrl, link.page, TextPosition{link.line, link.column}, written,
        {.link = written});
  }
  for (size_t i = 0; i < model.outsideLinks.size(); ++i) {
    const LinkItem& link = model.outsideLinks[i];
    if (model.Known(FindingKind::kOutsideLink, i)) continue;
    const std::string full = EscapeBytes(link.target);
    add(FindingKind::kOutsideLink, link.page, TextPosition{link.line, link.column}, full,
        {.link = EscapeBytes(link.asWritten), .fullTarget = full});
  }
  for (size_t i = 0; i < model.badUrls.size(); ++i) {
    const LinkItem& link = model.badUrls[i];
    if (model.Known(FindingKind::kBadUrl, i)) continue;
    const std::string written = EscapeBytes(link.asWritten);
    add(FindingKind::kBadUrl, link.page, TextPosition{link.line, link.column}, written,
        {.link = written});
  }
  for (size_t i = 0; i < model.unreadable.size(); ++i) {
    const UnreadableEntry& entry = model.unreadable[i];
    if (model.Known(FindingKind::kUnreadable, i)) continue;
    const std::string path = rel(entry.path);
    std::string reason = EscapeBytes(entry.reason);
    add(FindingKind::kUnreadable, entry.path, std::nullopt, path, {.path = path, .reason = reason},
        reason);
  }
  for (size_t i = 0; i < model.verdicts.size(); ++i) {
    const ExternalItem& link = model.verdicts[i];
    const TextPosition at{link.line, link.column};
    const std::string url = EscapeBytes(link.url);
    if (!link.confirmed && !model.Known(VerdictKind(link), i)) {
      std::string reason = EscapeBytes(link.reason);
      add(VerdictKind(link), link.page, at, url, {.url = url, .reason = reason}, reason);
    }
    if (!link.movedTo.empty() && !model.Known(FindingKind::kMovedLink, i))
      add(FindingKind::kMovedLink, link.page, at, url,
          {.url = url, .newUrl = EscapeBytes(link.movedTo)});
    if (!link.httpsUrl.empty() && !model.Known(FindingKind::kHttpsAvailable, i))
      add(FindingKind::kHttpsAvailable, link.page, at, url,
          {.url = url, .newUrl = EscapeBytes(link.httpsUrl)});
  }
  // The findings keep views of the model's paths, not of the listing's.
  const UnusedListing unused = ListUnused(model);
  for (const size_t i : unused.fileIndexes) {
    if (model.Known(FindingKind::kUnusedFile, i)) continue;
    const std::string path = rel(model.unusedFiles[i]);
    add(FindingKind::kUnusedFile, model.unusedFiles[i], std::nullopt, path, {.path = path});
  }
  for (const UnusedDirectoryItem& dir : unused.dirs) {
    if (model.Known(FindingKind::kUnusedDirectory, dir.index)) continue;
    const std::string path = rel(dir.path);
    const std::string count = std::to_string(dir.files.size());
    add(FindingKind::kUnusedDirectory, model.unusedDirs[dir.index], std::nullopt, path,
        {.path = path, .count = count});
  }
  const auto paths = [&](FindingKind kind, const std::vector<std::string>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (model.Known(kind, i)) continue;
      const std::string path = rel(items[i]);
      add(kind, items[i], std::nullopt, path, {.path = path});
    }
  };
  paths(FindingKind::kSitemapOrphan, model.sitemapOrphans);
  return out;
}

/// The findings grouped by kind and target, the groups on the most pages
/// first and otherwise in report order.
std::vector<Group> GroupsOf(const std::vector<Finding>& findings) {
  std::vector<Group> groups;
  std::map<std::pair<FindingKind, std::string_view>, size_t> index;
  std::vector<std::set<std::string_view>> pages;
  for (const Finding& finding : findings) {
    const auto [at, added] = index.try_emplace({finding.kind, finding.target}, groups.size());
    if (added) {
      groups.emplace_back();
      pages.emplace_back();
    }
    groups[at->second].findings.push_back(&finding);
    pages[at->second].insert(finding.page);
  }
  for (size_t i = 0; i < groups.size(); ++i) groups[i].pages = pages[i].size();
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.pages > b.pages; });
  return groups;
}

class Commands {
 public:
  explicit Commands(const ReportModel& model) : model_(model) {}

  /// A command `::name props::data`; `props` are (name, value) pairs.
  void Add(std::string_view level,
           std::initializer_list<std::pair<std::string_view, std::string_view>> props,
           std::string_view data) {
    text_ += "::" + std::string(CommandOf(level));
    char separator = ' ';
    for (const auto& [name, value] : props) {
      text_ += separator + std::string(name) + "=" + EscapeProperty(value);
      separator = ',';
    }
    text_ += "::" + EscapeData(data) + "\n";
  }
  /// The annotation of a group: at its first finding, saying how many more
  /// links name the same target.
  void Add(const Group& group) {
    const Finding& first = *group.findings.front();
    const FindingKindText& text = TextOf(first.kind);
    const std::string file = EscapeBytes(ShownPath(model_, first.page));
    const std::string line = first.at ? ShownLineText(first.at->line) : std::string();
    const std::string column = first.at ? std::to_string(first.at->column) : std::string();
    std::string message = first.message;
    if (group.findings.size() > 1)
      message += " (and " + Counted(group.findings.size() - 1, "more link") + " to it)";
    if (first.at)
      Add(text.level, {{"file", file}, {"line", line}, {"col", column}, {"title", text.title}},
          message);
    else
      Add(text.level, {{"file", file}, {"title", text.title}}, message);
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

/// The findings left out of the annotations, by level.
struct LeftOut {
  size_t errors = 0;
  size_t warnings = 0;
  size_t notices = 0;

  bool any() const { return errors + warnings + notices > 0; }
};

/// The notice that says how many findings have no annotation, and where
/// they are.
std::string LeftOutNotice(const LeftOut& left, JobSummary summary) {
  std::vector<std::string> parts;
  if (left.errors) parts.push_back(Counted(left.errors, "more error"));
  if (left.warnings) parts.push_back(Counted(left.warnings, "more warning"));
  if (left.notices) parts.push_back(Counted(left.notices, "more notice"));
  std::string text = "GitHub shows " + std::to_string(kAnnotationsPerLevel) +
                     " annotations of each level per step: ";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  const size_t count = left.errors + left.warnings + left.notices;
  text += count == 1 ? " is" : " are";
  switch (summary) {
    case JobSummary::kWhole:
      return text + " in the job summary";
    case JobSummary::kCut:
      return text +
             " in the job summary as far as it holds them; run vestrel-check with "
             "--format json for all";
    case JobSummary::kNone:
      break;
  }
  return text + " not annotated: run vestrel-check with --format json for all";
}

/// The count of each kind the check looked for, in the order of the rules.
std::vector<std::pair<FindingKind, size_t>> CountsOf(const ReportModel& model) {
  std::vector<std::pair<FindingKind, size_t>> counts = {
      {FindingKind::kBrokenLink, model.brokenLinks.size()}};
  if (model.ChecksFragments())
    counts.emplace_back(FindingKind::kMissingFragment, model.missingFragments.size());
  if (model.check.orphans)
    counts.emplace_back(FindingKind::kOrphanBrokenLink, model.orphanBrokenLinks.size());
  counts.emplace_back(FindingKind::kFileUrl, model.fileUrlWarnings.size());
  if (!model.check.siteUrls.empty())
    counts.emplace_back(FindingKind::kSitemapMissing, model.sitemapMissing.size());
  if (model.check.listUnused) {
    counts.emplace_back(FindingKind::kUnusedFile, model.unusedFiles.size());
    counts.emplace_back(FindingKind::kUnusedDirectory, model.unusedDirs.size());
  }
  if (model.verificationRan)
    counts.emplace_back(FindingKind::kUnconfirmedExternalLink, model.UnconfirmedCount());
  counts.emplace_back(FindingKind::kBlockedExternalLink, model.BlockedCount());
  counts.emplace_back(FindingKind::kUnreadable, model.unreadable.size());
  if (!model.outsideLinks.empty())
    counts.emplace_back(FindingKind::kOutsideLink, model.outsideLinks.size());
  if (!model.badUrls.empty()) counts.emplace_back(FindingKind::kBadUrl, model.badUrls.size());
  if (!model.letterCaseLinks.empty())
    counts.emplace_back(FindingKind::kLetterCase, model.letterCaseLinks.size());
  return counts;
}

/// Markdown lines within a number of bytes: past the first line that does
/// not fit, none is added.
class BoundedLines {
 public:
  explicit BoundedLines(size_t limit) : limit_(limit) {}

  bool Add(std::string_view line) {
    if (full_ || text_.size() + line.size() + 1 > limit_) {
      full_ = true;
      return false;
    }
    text_ += line;
    text_ += '\n';
    return true;
  }
  bool full() const { return full_; }
  std::string& text() { return text_; }

 private:
  size_t limit_;
  bool full_ = false;
  std::string text_;
};

/// The summary's last line when it leaves out `count` findings.
std::string CutLine(size_t count) {
  return "\n_" + std::to_string(count) +
         " findings are left out, within GitHub's limit of 1 MiB on a job summary: run "
         "vestrel-check with `--format json` for all._\n";
}

}  // namespace

std::string WriteGithub(const ReportModel& model, JobSummary summary) {
  Commands c(model);
  const std::vector<Finding> findings = FindingsOf(model);
  const std::vector<Group> groups = GroupsOf(findings);
  size_t errors = 0;
  size_t warnings = 0;
  size_t notices = 0;
  for (const Finding& finding : findings) {
    const std::string_view level = TextOf(finding.kind).level;
    (level == "error" ? errors : level == "warning" ? warnings : notices) += 1;
  }
  // A full table says the check is incomplete: its warning comes first.
  size_t warningBudget = kAnnotationsPerLevel;
  for (const TableFullNote& note : model.tableFull) {
    const FindingKindText& text = TextOf(FullTableKind(note.table == FullTable::kPageQueue));
    c.Add(text.level, {{"title", text.title}},
          Fill(text.annotation, {.limit = std::to_string(note.limit)}));
    warnings += 1;
    if (warningBudget > 0) --warningBudget;
  }
  LeftOut left{.errors = errors,
               .warnings = warnings - (kAnnotationsPerLevel - warningBudget),
               .notices = notices};
  const auto annotate = [&](std::string_view level, size_t budget, size_t& remaining) {
    for (const Group& group : groups) {
      if (budget == 0) break;
      if (TextOf(group.findings.front()->kind).level != level) continue;
      c.Add(group);
      --budget;
      --remaining;
    }
  };
  annotate("error", kAnnotationsPerLevel, left.errors);
  annotate("warning", warningBudget, left.warnings);
  // The notice of what is left out is one of the notices GitHub keeps.
  const bool leftOut = left.errors + left.warnings > 0 || notices > kAnnotationsPerLevel;
  annotate("note", kAnnotationsPerLevel - (leftOut ? 1 : 0), left.notices);
  for (const ExternalItem& link : model.externalLinks) {
    c.AddLine("external link: " + c.Rel(link.page) + ":" + LineColumnText(link.line, link.column) +
              ": " + EscapeBytes(link.url));
  }
  if (left.any()) c.Add("notice", {{"title", "More findings"}}, LeftOutNotice(left, summary));
  std::string line = "vestrel-check " + model.toolVersion + ": " +
                     std::to_string(model.summary.pagesScanned) + " pages scanned, " +
                     std::to_string(model.brokenLinks.size()) + " broken links";
  if (model.ChecksFragments())
    line += ", " + std::to_string(model.missingFragments.size()) + " missing fragments";
  if (model.check.orphans)
    line += ", " + std::to_string(model.orphanBrokenLinks.size()) + " in orphan pages";
  if (model.check.listUnused) {
    line += ", " + std::to_string(model.unusedFiles.size()) + " unused files, " +
            std::to_string(model.unusedDirs.size()) + " unused directories";
  }
  if (model.verificationRan)
    line += ", " + std::to_string(model.UnconfirmedCount()) + " unconfirmed external links";
  if (!model.unreadable.empty())
    line += ", " + std::to_string(model.unreadable.size()) + " unreadable";
  if (model.baseline) {
    line += "; against the baseline: " + std::to_string(model.baseline->newCount) +
            " new (annotated), " + std::to_string(model.baseline->knownCount) + " known, " +
            std::to_string(model.baseline->fixed.size()) + " fixed";
  }
  c.AddLine(line);
  return c.text();
}

std::string GithubJobSummary(const ReportModel& model, size_t limit, JobSummary& holds) {
  holds = JobSummary::kNone;
  const std::vector<Finding> findings = FindingsOf(model);
  const std::string longestCut = CutLine(findings.size());
  if (limit < longestCut.size()) return {};
  BoundedLines out(limit - longestCut.size());
  out.Add("## vestrel-check " + model.toolVersion);
  out.Add("");
  out.Add("| Finding | Count |");
  out.Add("| --- | ---: |");
  out.Add("| Pages scanned | " + std::to_string(model.summary.pagesScanned) + " |");
  for (const auto& [kind, count] : CountsOf(model))
    out.Add("| " + std::string(TextOf(kind).countName) + " | " + std::to_string(count) + " |");
  for (const TableFullNote& note : model.tableFull) {
    out.Add("");
    out.Add("**" + FullTableNote(FullTableKind(note.table == FullTable::kPageQueue), note.limit) +
            ".**");
  }
  const std::vector<Group> groups = GroupsOf(findings);
  size_t listed = 0;
  for (const FindingKindText& kind : RuleKinds()) {
    bool headed = false;
    for (const Group& group : groups) {
      const Finding& first = *group.findings.front();
      if (first.kind != kind.kind) continue;
      if (!headed) {
        out.Add("");
        out.Add("### " + std::string(kind.heading));
        out.Add("");
        headed = true;
      }
      const auto shown = [&](const Finding& finding, std::string item) {
        if (!finding.reason.empty()) item += ": " + Code(finding.reason);
        if (out.Add(item)) ++listed;
      };
      // An entry of the site names itself; a link is listed under its target.
      if (!first.at) {
        shown(first, "- " + Code(first.target));
        continue;
      }
      std::string head = "- " + Code(group.findings.front()->target);
      if (group.findings.size() > 1) head += " (" + Counted(group.findings.size(), "link") + ")";
      out.Add(head);
      for (const Finding* finding : group.findings) {
        shown(*finding, "  - " + Code(EscapeBytes(ShownPath(model, finding->page))) + ", line " +
                            ShownLineText(finding->at->line));
      }
    }
  }
  holds = out.full() ? JobSummary::kCut : JobSummary::kWhole;
  if (out.full()) out.text() += CutLine(findings.size() - listed);
  return std::move(out.text());
}

JobSummary AppendJobSummary(const ReportModel& model, const std::string& path, std::string& why) {
  // The runner's file: opened to append, never truncated nor replaced.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  const auto fail = [&](int error) {
    why = "cannot append the job summary to " + path + ": " + std::strerror(error);
    return JobSummary::kNone;
  };
  if (fd < 0) return fail(errno);
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    return fail(error);
  }
  // What the step wrote before counts against the limit; a blank line
  // keeps this summary's heading apart from it.
  const size_t before = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
  const std::string_view gap = before > 0 ? "\n" : "";
  const size_t room = kJobSummaryLimit - std::min(kJobSummaryLimit, before + gap.size());
  JobSummary holds = JobSummary::kNone;
  const std::string summary = GithubJobSummary(model, room, holds);
  const std::string text = summary.empty() ? std::string() : std::string(gap) + summary;
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      close(fd);
      return fail(error);
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) return fail(errno);
  return holds;
}

}  // namespace vestrel::report
