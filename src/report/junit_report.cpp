// The JUnit XML report, for CI systems that show test results. They count
// test cases and show one failure of each, so every finding is a test case of
// its own, and a page read without findings is one passing case; a page that
// was never read (a broken link's target) is no case at all.
#include <map>

#include "report/baseline.h"
#include "report/finding_kinds.h"
#include "report/report_format.h"
#include "report/text_escape.h"

namespace vestrel::report {

namespace {

/// Text for an XML attribute or element: valid UTF-8 without the characters
/// XML forbids, markup escaped.
std::string Xml(std::string_view bytes) {
  // Markup is escaped last and just once per string: a second pass over the result would escape
  // the entities themselves. Callers therefore keep raw text until the moment it is written.
  return EscapeMarkup(EscapeBytes(bytes, Escape::kXml));
}

/// The name of the passing case of a page without findings.
constexpr std::string_view kPageCaseName = "links";

/// Whether a finding of `kind` makes the run fail (exit status 1, or 3 for an
/// unconfirmed link): its case fails. The other kinds do not fail a build, so
/// their cases are skipped, which readers show apart from passing ones.
bool FailsTheRun(FindingKind kind) {
  return kind == FindingKind::kBrokenLink || kind == FindingKind::kMissingFragment ||
         kind == FindingKind::kOrphanBrokenLink || kind == FindingKind::kUnconfirmedExternalLink;
}

/// One <testsuite> as its cases come.
class Suite {
 public:
  explicit Suite(std::string_view name) : name_(name) {}

  void AddPassing(std::string_view classname, std::string_view name) {
    Open(classname, name);
    cases_ += "/>\n";
  }

  /// A case of a finding of `kind`: `message` in short, `detail` (when not
  /// empty) in full.
  /// A finding the baseline has (`known`) fails nothing: it is skipped.
  void AddFinding(std::string_view classname, FindingKind kind, const std::string& name,
                  const std::string& message, const std::string& detail, bool known) {
    const bool fails = FailsTheRun(kind) && !known;
    ++(fails ? failures_ : skipped_);
    const std::string element = fails ? "failure" : "skipped";
    Open(classname, name);
    cases_ += ">\n      <" + element + " type=\"" + std::string(TextOf(kind).id) + "\" message=\"" +
              (known ? "known: " : "") + Xml(message) + "\"";
    cases_ += detail.empty() ? "/>\n" : ">" + Xml(detail) + "</" + element + ">\n";
    cases_ += "    </testcase>\n";
  }

  /// A finding on `line` of `page`, its values in `values`, its likely fix
  /// at the end of its message.
  void AddLine(const ReportModel& model, std::string_view page, int32_t line, int32_t column,
               FindingKind kind, const FindingValues& values, bool known = false,
               const std::optional<Suggestion>& suggestion = std::nullopt) {
    const FindingKindText& text = TextOf(kind);
    const std::string at = "line " + LineColumnText(line, column) + ": ";
    const bool titled = !text.plainTitle.empty();
    const std::string fix = SuggestionNoteOf(suggestion, texts::Language::kEnglish);
    AddFinding(ShownPath(model, page), kind, Fill(text.caseName, values),
               at + Fill(titled ? text.plainTitle : text.plain, values) + fix,
               titled ? at + Fill(text.plain, values) + fix : std::string(), known);
  }

  /// A finding of a path, without a line.
  void AddPath(const ReportModel& model, std::string_view path, FindingKind kind,
               const FindingValues& values, bool known = false) {
    const FindingKindText& text = TextOf(kind);
    AddFinding(ShownPath(model, path), kind, Fill(text.caseName, values), Fill(text.plain, values),
               {}, known);
  }

  void AddOutput(const std::string& line) { output_ += line + "\n"; }
  void SetProperties(std::string properties) { properties_ = std::move(properties); }

  bool empty() const { return tests_ == 0 && output_.empty() && properties_.empty(); }
  int32_t tests() const { return tests_; }
  int32_t failures() const { return failures_; }

  std::string Written() const {
    std::string xml = "  <testsuite name=\"" + name_ + "\" tests=\"" + std::to_string(tests_) +
                      "\" failures=\"" + std::to_string(failures_) + "\" errors=\"0\" skipped=\"" +
                      std::to_string(skipped_) + "\" time=\"0\">\n";
    xml += properties_ + cases_;
    if (!output_.empty()) xml += "    <system-out>" + Xml(output_) + "</system-out>\n";
    return xml + "  </testsuite>\n";
  }

 private:
  void Open(std::string_view classname, std::string_view name) {
    ++tests_;
    cases_ +=
        "    <testcase classname=\"" + Xml(classname) + "\" name=\"" + Xml(name) + "\" time=\"0\"";
  }

  std::string name_;
  std::string properties_{};
  std::string cases_{};
  std::string output_{};
  int32_t tests_ = 0;
  int32_t failures_ = 0;
  int32_t skipped_ = 0;
};

/// A finding of a page, with its kind.
struct PageFinding {
  FindingKind kind;
  const LinkItem* link;
  bool known;
};

/// The pages read and their findings: the pages in scan order, then any page
/// of a finding not among them, in the order found.
class PageFindings {
 public:
  PageFindings(const ReportModel& model, const std::vector<std::string>& scanned) : model_(model) {
    for (const std::string& page : scanned) Of(page);
  }
  void Add(FindingKind kind, const std::vector<LinkItem>& links) {
    for (size_t i = 0; i < links.size(); ++i)
      Of(links[i].page).push_back({kind, &links[i], model_.Known(kind, i)});
  }
  /// Calls `each(page, findings)` for every page in order.
  template <typename Each>
  void ForEach(Each each) const {
    for (size_t i = 0; i < pages_.size(); ++i) each(*pages_[i], findings_[i]);
  }

 private:
  std::vector<PageFinding>& Of(const std::string& page) {
    const auto [it, added] = index_.try_emplace(page, findings_.size());
    if (added) {
      pages_.push_back(&it->first);
      findings_.emplace_back();
    }
    return findings_[it->second];
  }

  const ReportModel& model_;
  std::map<std::string, size_t> index_;
  std::vector<const std::string*> pages_;  ///< keys of index_, in order
  std::vector<std::vector<PageFinding>> findings_;
};

std::string Properties(const ReportModel& model) {
  const auto property = [](std::string_view name, const std::string& value) {
    return "      <property name=\"" + std::string(name) + "\" value=\"" + Xml(value) + "\"/>\n";
  };
  std::string xml = "    <properties>\n";
  xml += property("vestrel.version", model.toolVersion);
  xml += property("vestrel.rootPage", model.rootPage);
  xml += property("vestrel.siteRoot", model.siteRoot);
  xml += property("vestrel.pagesScanned", std::to_string(model.summary.pagesScanned));
  xml += property("vestrel.brokenLinks", std::to_string(model.brokenLinks.size()));
  xml += property("vestrel.missingFragments", std::to_string(model.missingFragments.size()));
  xml += property("vestrel.orphanBrokenLinks", std::to_string(model.orphanBrokenLinks.size()));
  xml += property("vestrel.fileUrlWarnings", std::to_string(model.fileUrlWarnings.size()));
  xml += property("vestrel.externalLinks", std::to_string(model.summary.externalLinks));
  xml += property("vestrel.unreadable", std::to_string(model.unreadable.size()));
  xml += property("vestrel.outsideLinks", std::to_string(model.outsideLinks.size()));
  xml += property("vestrel.badUrls", std::to_string(model.badUrls.size()));
  xml += property("vestrel.letterCaseLinks", std::to_string(model.letterCaseLinks.size()));
  xml += property("vestrel.unusedFiles", std::to_string(model.unusedFiles.size()));
  xml += property("vestrel.unusedDirectories", std::to_string(model.unusedDirs.size()));
  if (model.verificationRan)
    xml += property("vestrel.unconfirmedLinks", std::to_string(model.UnconfirmedCount()));
  return xml + "    </properties>\n";
}

}  // namespace

std::string WriteJunit(const ReportModel& model) {
  const auto rel = [&](std::string_view path) { return RelativeTo(path, model.siteRoot); };
  const auto linkValues = [&](const LinkItem& link, const std::string& target) {
    return FindingValues{.link = link.asWritten, .target = target, .fullTarget = link.target};
  };

  Suite pages("pages");
  pages.SetProperties(Properties(model));
  PageFindings pageFindings(model, model.scannedPages);
  pageFindings.Add(FindingKind::kBrokenLink, model.brokenLinks);
  pageFindings.Add(FindingKind::kMissingFragment, model.missingFragments);
  pageFindings.Add(FindingKind::kFileUrl, model.fileUrlWarnings);
  pageFindings.Add(FindingKind::kOutsideLink, model.outsideLinks);
  pageFindings.Add(FindingKind::kBadUrl, model.badUrls);
  pageFindings.Add(FindingKind::kLetterCase, model.letterCaseLinks);
  pageFindings.ForEach([&](const std::string& page, const std::vector<PageFinding>& findings) {
    if (findings.empty()) pages.AddPassing(ShownPath(model, page), kPageCaseName);
    for (const auto& [kind, link, known] : findings)
      pages.AddLine(model, page, link->line, link->column, kind,
                    linkValues(*link, rel(link->target)), known, link->suggestion);
  });
  for (const TableFullNote& note : model.tableFull) {
    pages.AddOutput(Fill(TextOf(FullTableKind(note.table == FullTable::kPageQueue)).plain,
                         {.limit = std::to_string(note.limit)}));
  }

  // Findings that are no link of a page read, each kind in a suite of its own.
  Suite orphans("orphan pages");
  for (size_t i = 0; i < model.orphanBrokenLinks.size(); ++i) {
    const LinkItem& link = model.orphanBrokenLinks[i];
    orphans.AddLine(model, link.page, link.line, link.column, FindingKind::kOrphanBrokenLink,
                    linkValues(link, rel(link.target)),
                    model.Known(FindingKind::kOrphanBrokenLink, i), link.suggestion);
  }
  Suite sitemaps("sitemaps");
  for (const LinkItem& link : model.sitemapMissing) {
    sitemaps.AddLine(model, link.page, link.line, link.column, FindingKind::kSitemapMissing,
                     linkValues(link, rel(link.target)));
  }
  for (const std::string& page : model.sitemapOrphans)
    sitemaps.AddPath(model, page, FindingKind::kSitemapOrphan, {.path = rel(page)});
  Suite unreadable("unreadable");
  for (size_t i = 0; i < model.unreadable.size(); ++i) {
    const UnreadableEntry& entry = model.unreadable[i];
    unreadable.AddPath(model, entry.path, FindingKind::kUnreadable,
                       {.path = rel(entry.path), .reason = entry.reason},
                       model.Known(FindingKind::kUnreadable, i));
  }
  Suite unused("unused entries");
  const UnusedListing listing = ListUnused(model);
  for (size_t i = 0; i < listing.files.size(); ++i) {
    const std::string& file = listing.files[i];
    unused.AddPath(model, file, FindingKind::kUnusedFile, {.path = rel(file)},
                   model.Known(FindingKind::kUnusedFile, listing.fileIndexes[i]));
  }
  for (const UnusedDirectoryItem& dir : listing.dirs) {
    const std::string count = std::to_string(dir.files.size());
    unused.AddPath(model, dir.path, FindingKind::kUnusedDirectory,
                   {.path = rel(dir.path), .count = count},
                   model.Known(FindingKind::kUnusedDirectory, dir.index));
  }
  Suite external("external links");
  for (size_t i = 0; i < model.verdicts.size(); ++i) {
    const ExternalItem& link = model.verdicts[i];
    const auto finding = [&](FindingKind kind, const FindingValues& values) {
      external.AddLine(model, link.page, link.line, link.column, kind, values,
                       model.Known(kind, i));
    };
    if (!link.confirmed) finding(VerdictKind(link), {.url = link.url, .reason = link.reason});
    if (!link.movedTo.empty())
      finding(FindingKind::kMovedLink, {.url = link.url, .newUrl = link.movedTo});
    if (!link.httpsUrl.empty())
      finding(FindingKind::kHttpsAvailable, {.url = link.url, .newUrl = link.httpsUrl});
    if (link.confirmed && link.movedTo.empty() && link.httpsUrl.empty())
      external.AddPassing(ShownPath(model, link.page), link.url);
  }
  for (const ExternalItem& link : model.externalLinks)
    external.AddOutput("external link: " + ShownPath(model, link.page) + ":" +
                       LineColumnText(link.line, link.column) + ": " + link.url);

  // The baseline's findings that are gone pass nothing and fail nothing:
  // they are said.
  if (model.baseline) {
    for (const FixedFinding& fixed : model.baseline->fixed)
      pages.AddOutput("fixed: " + fixed.page + ": " +
                      Fill(TextOf(fixed.kind).plain, ValuesOf(fixed)));
  }

  int32_t tests = 0;
  int32_t failures = 0;
  std::string suites;
  for (const Suite* suite : {&pages, &orphans, &sitemaps, &unreadable, &unused, &external}) {
    if (suite->empty()) continue;
    tests += suite->tests();
    failures += suite->failures();
    suites += suite->Written();
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"vestrel-check\" tests=\"" +
         std::to_string(tests) + "\" failures=\"" + std::to_string(failures) +
         "\" errors=\"0\" time=\"0\">\n" + suites + "</testsuites>\n";
}

}  // namespace vestrel::report
