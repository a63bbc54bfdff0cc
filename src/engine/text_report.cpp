/*
 * Turns the events of a link check or a verification into report lines and hands them to a
 * ReportSink. Broken links are written as they arrive or, when grouping by target, held in a list
 * until the scan ends; the other English-only kinds are also held, and come out as sections after
 * the broken count. Those lists start empty with each check, while the verification clears the
 * sink and writes verdicts under page lines. Two free functions replace the report with a stored
 * list of external links. Every line passes through one helper that makes control bytes visible.
 */
#include "engine/text_report.h"

#include "engine/control_bytes.h"
#include "engine/report_texts.h"
#include "engine/target_groups.h"
#include "engine/unused_listing.h"

namespace vestrel {
namespace {

/// Every line of the text report goes through here: names and link values
/// are the site's bytes, and their control bytes are shown, not obeyed.
void AddShownLine(ReportSink& sink, std::string_view line, LineColor color) {
  // Storage handed to ShowControls for its result; it has to outlive the AddLine call that reads
  // that result.
  std::string room;
  sink.AddLine(ShowControls(line, room), color);
}

/// Adds `page` as a line of its own when it differs from `previousPage`, and
/// remembers it as the previous page.
void AddPageLineIfNew(ReportSink& sink, const std::string& page, std::string& previousPage) {
  // Only neighbouring links are compared, so the links must come ordered by page: pages A, A, B, A
  // give the page lines A, B, A.
  if (page == previousPage) return;
  AddShownLine(sink, page, LineColor::kBlack);
  previousPage = page;
}

/// Replaces the report with the links, each page ahead of its links; returns
/// how many it listed.
int32_t WriteListing(const ExternalLinks& links, ReportSink& sink, bool unconfirmedOnly,
                     texts::Language language) {
  sink.Clear();
  std::string previousPage;
  int32_t listed = 0;
  for (const ExternalLink& link : links.links) {
    // Skipping comes before the page line, so a page whose links are all confirmed gets no line in
    // the unconfirmed listing, and the returned count covers listed links only.
    if (unconfirmedOnly && link.confirmed) continue;
    ++listed;
    AddPageLineIfNew(sink, link.page, previousPage);
    AddShownLine(sink, texts::ListingLine(link.line, link.url, language), LineColor::kBlack);
  }
  return listed;
}

void EndListing(ReportSink& sink, Notices& notices, texts::Message countLine, int32_t count) {
  AddShownLine(sink, "", LineColor::kBlack);
  AddShownLine(sink, texts::CountLine(countLine, count, notices.language()), LineColor::kBlack);
  notices.ShowFinished();
}

}  // namespace

void TextReport::Add(std::string_view line) {
  AddShownLine(sink_, line, LineColor::kBlack);
}

void TextReport::AddCount(texts::Message message, size_t count) {
  Add(texts::CountLine(message, static_cast<int32_t>(count), language_));
}

void TextReport::CheckStarted() {
  // These lists gather over one check; left filled, they would repeat the previous check's links
  // in the next report's sections.
  outside_.clear();
  badUrls_.clear();
  letterCase_.clear();
  AddText(texts::Message::kCheckHeading);
}

// The classic report shows no column.
void TextReport::BrokenLink(std::string_view page, int32_t line, int32_t column,
                            std::string_view target, std::string_view asWritten) {
  // A group can be written only once all its links are known, so the finding waits for ScanEnded,
  // and a suggestion can still be attached to it meanwhile.
  if (groupByTarget_) {
    broken_.push_back(
        {std::string(page), line, column, std::string(target), std::string(asWritten)});
    return;
  }
  Add(texts::BrokenLinkLine(page, line, target, language_));
}

void TextReport::OutsideLink(std::string_view page, int32_t line, int32_t column,
                             std::string_view target, std::string_view asWritten) {
  // Passing it on as a broken link also puts it into the target groups when grouping is on;
  // ScanEnded then adds the two counts together to match.
  if (language_ == texts::Language::kJapanese) return BrokenLink(page, line, column, target, {});
  outside_.push_back(
      {std::string(page), line, column, std::string(target), std::string(asWritten)});
}

void TextReport::BadUrl(std::string_view page, int32_t line, int32_t column,
                        std::string_view asWritten) {
  if (language_ == texts::Language::kJapanese) return;
  // A malformed URL has no resolved target, so the written text fills that field too, since
  // AddLinkSection prints the target.
  badUrls_.push_back(
      {std::string(page), line, column, std::string(asWritten), std::string(asWritten)});
}

void TextReport::LetterCaseLink(std::string_view page, int32_t line, int32_t column,
                                std::string_view target, std::string_view asWritten) {
  if (language_ == texts::Language::kJapanese) return;
  letterCase_.push_back(
      {std::string(page), line, column, std::string(target), std::string(asWritten)});
}

void TextReport::Suggested(const Suggestion& suggestion) {
  // A suggestion carries no link of its own: when grouping it goes to the broken link added last,
  // so it must arrive before the next one. Otherwise its line directly follows the finding's line.
  if (groupByTarget_ && !broken_.empty()) {
    broken_.back().suggestion = suggestion;
  } else if (withSuggestions_) {
    Add(texts::SuggestionLine(suggestion.value, suggestion.reason, language_));
  }
}

void TextReport::AddTargetGroups() {
  for (const std::vector<const LinkFinding*>& group :
       GroupsByTarget(std::span<const LinkFinding>(broken_))) {
    // The groups hold pointers into broken_, and each has at least one link, so front() is valid.
    // The first link speaks for the whole group, its suggestion included.
    const LinkFinding& first = *group.front();
    Add(texts::TargetGroupLine(first.target, group.size(), language_));
    if (first.suggestion) {
      const Suggestion& fix = *first.suggestion;
      // Shows the suggestion's target, not its value as the ungrouped line does, because one line
      // serves every link of the group.
      Add(texts::SuggestionLine(fix.target, fix.reason, language_));
    }
    for (const LinkFinding* link : group)
      Add(texts::GroupedLinkLine(link->page, link->line, language_));
  }
  // Cleared only after the loop, since the groups point at these elements.
  broken_.clear();
}

void TextReport::FileUrlWarning(std::string_view page, int32_t line, int32_t /*column*/,
                                std::string_view asWritten) {
  AddShownLine(sink_, texts::FileUrlWarningLine(page, line, asWritten, language_), LineColor::kRed);
}

// The text report has no line for a page or directory that could not be read:
// such a page reads as empty, as it always has.
void TextReport::Unreadable(const UnreadableEntry& /*entry*/) {}

void TextReport::TableFull(FullTable table, int32_t limit) {
  AddShownLine(sink_,
               table == FullTable::kPageQueue ? texts::PageQueueFull(limit, language_)
                                              : texts::ExternalTableFull(limit, language_),
               LineColor::kRed);
}

void TextReport::ScanEnded(const CheckSummary& summary) {
  // The groups go ahead of the count, and this call also empties the held broken links.
  if (groupByTarget_) AddTargetGroups();
  // The three section lists are never filled in Japanese, so returning here drops nothing.
  if (language_ == texts::Language::kJapanese) {
    AddCount(texts::Message::kBrokenCount, summary.brokenLinks + summary.outsideLinks);
    return;
  }
  AddCount(texts::Message::kBrokenCount, summary.brokenLinks);
  if (!outside_.empty())
    AddLinkSection(texts::Message::kOutsideHeading, outside_, texts::Message::kOutsideCount);
  if (!badUrls_.empty())
    AddLinkSection(texts::Message::kBadUrlHeading, badUrls_, texts::Message::kBadUrlCount);
  if (!letterCase_.empty())
    AddLinkSection(texts::Message::kLetterCaseHeading, letterCase_,
                   texts::Message::kLetterCaseCount);
}

void TextReport::UnusedEntries(std::span<const std::string_view> files,
                               std::span<const std::string_view> dirs) {
  // The Japanese report keeps the desktop program's lines; the English one
  // lists an unused directory once, for everything beneath it.
  const bool grouped = language_ != texts::Language::kJapanese;
  // The groups refer to files and directories by their index in the two spans; ungrouped, they
  // stay empty and the spans are listed directly.
  const UnusedGroups groups = grouped ? GroupUnused(files, dirs) : UnusedGroups{};
  Add("");
  AddText(texts::Message::kUnusedFilesHeading);
  Add("");
  if (grouped) {
    for (const size_t file : groups.looseFiles) Add(files[file]);
  } else {
    for (std::string_view file : files) Add(file);
  }
  Add("");
  AddCount(texts::Message::kUnusedFilesCount, files.size());
  // The count is of every unused file: say where those not listed above are.
  if (const size_t beneath = files.size() - groups.looseFiles.size(); grouped && beneath > 0)
    AddCount(texts::Message::kUnusedFilesBeneath, beneath);
  Add("");
  AddText(texts::Message::kUnusedDirsHeading);
  if (grouped) {
    // The count beneath joins the directory's line. With 10 unused files of which 4 are loose, the
    // 4 are listed above, the count says 10, and the line after it says 6.
    for (const UnusedDirectoryGroup& group : groups.dirs)
      Add(std::string(dirs[group.dir]) + "  " + FilesBeneath(group.files.size()));
  } else {
    for (std::string_view dir : dirs) Add(dir);
  }
  Add("");
  AddCount(texts::Message::kUnusedDirsCount, dirs.size());
  Add("");
}

void TextReport::AddLinkSection(texts::Message heading, std::span<const LinkFinding> links,
                                texts::Message countLine) {
  // An empty list still gives a heading and a count of zero; a caller that wants no such section
  // tests first, as ScanEnded does.
  Add("");
  AddText(heading);
  Add("");
  for (const LinkFinding& link : links) {
    Add(texts::BrokenLinkLine(link.page, link.line, link.target, language_));
    if (link.suggestion && withSuggestions_)
      Add(texts::SuggestionLine(link.suggestion->value, link.suggestion->reason, language_));
  }
  Add("");
  AddCount(countLine, links.size());
  Add("");
}

void TextReport::MissingFragments(std::span<const LinkFinding> links) {
  AddLinkSection(texts::Message::kMissingFragmentsHeading, links,
                 texts::Message::kMissingFragmentsCount);
}

void TextReport::OrphanPageBrokenLinks(std::span<const LinkFinding> links) {
  AddLinkSection(texts::Message::kOrphanPagesHeading, links, texts::Message::kOrphanBrokenCount);
}

void TextReport::ExternalLinksFound(std::span<const ExternalLink> links) {
  Add("");
  AddText(texts::Message::kExternalHeading);
  Add("");
  for (const ExternalLink& link : links) Add(texts::ExternalLinkLine(link.page, link.url));
  Add("");
  AddCount(texts::Message::kExternalCount, links.size());
  Add("");
}

void TextReport::CheckEnded() {
  AddText(texts::Message::kCheckEnd);
}

void TextReport::VerificationStarted() {
  sink_.Clear();
  // Without this, a verification whose first page is the one the last verification ended on would
  // show no page line for it.
  previousPage_.clear();
}

void TextReport::LinkRequested(const ExternalLink& link) {
  // Writes the page line ahead of the verdicts; LinkVerified adds none itself, so the request must
  // come first.
  AddPageLineIfNew(sink_, link.page, previousPage_);
}

void TextReport::LinkVerified(const ExternalLink& link) {
  std::string line = texts::VerdictLine(link.line, link.confirmed, link.url, language_);
  // The reason is appended before the line is shown, so its control bytes are made visible too.
  if (withReasons_ && !link.confirmed) line.append("\t").append(link.reason);
  AddShownLine(sink_, line, link.confirmed ? LineColor::kBlack : LineColor::kRed);
}

void TextReport::VerificationEnded(bool stopped) {
  if (!stopped) AddText(texts::Message::kFinished);
}

void ListExternalLinks(const ExternalLinks& links, ReportSink& sink, Notices& notices) {
  WriteListing(links, sink, false, notices.language());
  EndListing(sink, notices, texts::Message::kListedLinksCount, links.size());
}

void ListUnconfirmedLinks(const ExternalLinks& links, ReportSink& sink, Notices& notices) {
  const int32_t listed = WriteListing(links, sink, true, notices.language());
  // The count comes from the listing, because links.size() would include the confirmed links it
  // skipped.
  EndListing(sink, notices, texts::Message::kUnconfirmedLinksCount, listed);
}

}  // namespace vestrel
