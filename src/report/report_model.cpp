/*
 * Builds the ReportModel from the events of a check, and answers questions about the finished
 * model. Each finding event appends an item holding the page's raw bytes, then DecodeItem or
 * DecodeParts replaces its text with UTF-8 when the page's declared encoding decodes it without
 * loss. Item pages stay raw, since they are the key to the encoding cache and to the decoded page
 * names. CheckStarted resets the results and the cache, and a suggestion has to follow the broken
 * link it belongs to.
 */
#include "report/report_model.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/unused_listing.h"
#include "report/text_escape.h"

namespace vestrel::report {

// Blocked links are left out here and counted by BlockedCount, so no verdict falls into both
// counts.
int32_t ReportModel::UnconfirmedCount() const {
  return static_cast<int32_t>(
      std::count_if(verdicts.begin(), verdicts.end(),
                    [](const ExternalItem& v) { return !v.confirmed && !v.blocked; }));
}

int32_t ReportModel::BlockedCount() const {
  return static_cast<int32_t>(std::count_if(verdicts.begin(), verdicts.end(),
                                            [](const ExternalItem& v) { return v.blocked; }));
}

// `index` is a position among the findings of `kind`. A kind without marks, or an index past their
// end, counts as not known.
bool ReportModel::Known(FindingKind kind, size_t index) const {
  if (!baseline) return false;
  const auto marks = baseline->known.find(kind);
  return marks != baseline->known.end() && index < marks->second.size() && marks->second[index];
}

// A full page queue makes the check incomplete even though it reached its end; notes about other
// tables do not.
bool ReportModel::Completed() const {
  return checkEnded && std::none_of(tableFull.begin(), tableFull.end(), [](const TableFullNote& n) {
           return n.table == FullTable::kPageQueue;
         });
}

// Both paths should be of the same form, and `root` should end with a slash. For
// "/srv/shared/a.html" and root "/srv/site/" the shared part is "/srv/", one slash is left in the
// root, and the result is "../shared/a.html".
std::string RelativeTo(std::string_view path, std::string_view root) {
  if (root.empty()) return std::string(path);
  if (path.starts_with(root)) {
    std::string rest(path.substr(root.size()));
    // The root directory itself would otherwise come out as an empty string.
    return rest.empty() && path.ends_with('/') ? "./" : rest;
  }
  // Climb out of the root up to the directory the two share.
  size_t common = 0;
  // `common` moves on just after a matching slash, so "shared" and "site" are not split after
  // their common "s".
  for (size_t i = 0; i < path.size() && i < root.size() && path[i] == root[i]; ++i) {
    if (path[i] == '/') common = i + 1;
  }
  std::string relative;
  for (size_t i = common; i < root.size(); ++i) {
    if (root[i] == '/') relative += "../";
  }
  relative += path.substr(common);
  return relative;
}

// Unlike RelativeTo, this does not climb: a path outside the base is given whole.
std::string ShownPath(const ReportModel& model, std::string_view path) {
  if (!model.pathBase.empty() && path.starts_with(model.pathBase))
    return std::string(path.substr(model.pathBase.size()));
  return std::string(path);
}

ReportCollector::ReportCollector(std::string rootPage, const CheckOptions& check,
                                 std::string pathBase, PageHeadReader readHead)
    : readHead_(std::move(readHead)) {
  model_.toolVersion = VESTREL_VERSION;
  // Taken before rootPage is moved from. "/srv/site/index.html" gives "/srv/site/"; without a
  // slash rfind returns npos, adding 1 wraps to 0, and the root is empty.
  model_.siteRoot = rootPage.substr(0, rootPage.rfind('/') + 1);
  model_.rootPage = std::move(rootPage);
  model_.check = check;
  model_.pathBase = std::move(pathBase);
}

// Starts from a fresh model and carries over just what the constructor set. Any other field,
// including one added later, goes back to its default unless it is copied here.
void ReportCollector::CheckStarted() {
  ReportModel fresh;
  fresh.toolVersion = model_.toolVersion;
  fresh.rootPage = model_.rootPage;
  fresh.siteRoot = model_.siteRoot;
  fresh.pathBase = model_.pathBase;
  fresh.check = std::move(model_.check);
  model_ = std::move(fresh);
  // A page may have changed since the last run.
  encodings_.clear();
}

namespace {

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

/// Whether a part of `bytes` between slashes is valid UTF-8 beyond ASCII.
bool HasUtf8Part(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t slash = bytes.find('/');
    const std::string_view part = bytes.substr(0, slash);
    if (!IsAscii(part) && IsValidUtf8(part)) return true;
    // For the last part slash + 1 would wrap to 0, remove_prefix would remove nothing and the loop
    // would not end.
    if (slash == std::string_view::npos) break;
    bytes.remove_prefix(slash + 1);
  }
  return false;
}

}  // namespace

// The answer is cached even when it is kUnknown, so a page that cannot be read is tried once per
// check and not once per link.
PageEncoding ReportCollector::EncodingOf(const std::string& page) {
  if (const auto known = encodings_.find(page); known != encodings_.end()) return known->second;
  std::optional<std::string> head;
  // Calling an empty std::function throws, so without a reader the encoding is simply unknown.
  if (readHead_) head = readHead_(page);
  const PageEncoding encoding = head ? PrescanEncoding(*head) : PageEncoding::kUnknown;
  encodings_.emplace(page, encoding);
  return encoding;
}

// Decodes the parts of one page together or leaves them all as they are. `encoding` is set just
// when at least one part was replaced, and callers take an empty string to mean that nothing
// changed. Bytes before a part's `from` are kept. More than two parts are left untouched.
void ReportCollector::DecodeParts(const std::string& page, std::span<const PagePart> parts,
                                  std::string& encoding) {
  const auto rest = [](const PagePart& part) {
    // The min keeps substr from throwing when a value is shorter than its `from`.
    return std::string_view(*part.value).substr(std::min(part.from, part.value->size()));
  };
  std::array<std::optional<std::string>, 2> texts;
  if (parts.size() > texts.size()) return;
  // The common case costs a pass over the values, and reads nothing.
  if (std::all_of(parts.begin(), parts.end(),
                  [&](const PagePart& part) { return IsValidUtf8(rest(part)); }))
    return;
  const PageEncoding pageEncoding = EncodingOf(page);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view bytes = rest(parts[i]);
    if (IsAscii(bytes)) continue;
    // A path can mix encodings, such as a UTF-8 directory with a Shift-JIS file name. Decoding it
    // as one encoding could garble the UTF-8 part, so the whole set stays as bytes.
    if (HasUtf8Part(bytes)) return;
    texts[i] = decoder_.Decode(bytes, pageEncoding);
    if (!texts[i]) return;
  }
  // Values are written in a second pass, after each needed decoding has succeeded. Replacing them
  // in the first pass could leave a decoded link beside a raw target when the second part fails.
  for (size_t i = 0; i < parts.size(); ++i) {
    if (texts[i]) parts[i].value->replace(parts[i].from, std::string::npos, *texts[i]);
  }
  encoding = EncodingName(pageEncoding);
}

// Decodes the page's own name with the encoding its content declares. The result is stored
// relative to the site root under the raw path. A name that does not decode is not stored, so it
// is tried again at the next finding, though the page's head is not read again.
void ReportCollector::DecodePageName(const std::string& page) {
  if (!page.starts_with(model_.siteRoot) || IsValidUtf8(page) ||
      model_.decodedPageNames.contains(page))
    return;
  std::string name = page;
  std::string encoding;
  const PagePart part[] = {{&name, model_.siteRoot.size()}};
  DecodeParts(page, part, encoding);
  if (!encoding.empty()) model_.decodedPageNames.emplace(page, name.substr(model_.siteRoot.size()));
}

// Decodes the link text, and the target with it where `target` allows. With kPath a target outside
// the site root stays raw and does not keep the link text from being decoded; with kNotWritten the
// target is ignored.
void ReportCollector::DecodeItem(LinkItem& item, TargetIs target) {
  PagePart parts[2] = {{&item.asWritten, 0}};
  size_t count = 1;
  if (target == TargetIs::kAsWritten) {
    parts[count++] = {&item.target, 0};
  } else if (target == TargetIs::kPath && item.target.starts_with(model_.siteRoot)) {
    // Only what lies under the site root: the root's own name is written as
    // bytes, as every path is, and the target's relative path stays the rest.
    parts[count++] = {&item.target, model_.siteRoot.size()};
  }
  DecodeParts(item.page, std::span(parts, count), item.encoding);
  DecodePageName(item.page);
}

void ReportCollector::PageRead(std::string_view page) {
  model_.scannedPages.emplace_back(page);
}

void ReportCollector::BrokenLink(std::string_view page, int32_t line, int32_t column,
                                 std::string_view target, std::string_view asWritten) {
  LinkItem& item = model_.brokenLinks.emplace_back(
      LinkItem{std::string(page), line, column, std::string(target), std::string(asWritten)});
  // DecodeItem may replace item.asWritten with UTF-8, but a rewrite needs the bytes that stand in
  // the page, so they are kept for a Suggested call that follows.
  lastBrokenAsWritten_.assign(asWritten);
  DecodeItem(item, TargetIs::kPath);
}

// Attaches to the newest broken link, so it must come before the next BrokenLink. With no broken
// link yet the suggestion is dropped.
void ReportCollector::Suggested(const Suggestion& suggestion) {
  if (!model_.brokenLinks.empty())
    AddSuggestion(model_.brokenLinks.back(), suggestion, lastBrokenAsWritten_);
}

void ReportCollector::AddSuggestion(LinkItem& item, const Suggestion& suggestion,
                                    const std::string& asWritten) {
  // Recorded from the raw bytes, before anything is decoded: PagePatch compares the old value with
  // the page byte for byte and puts the new one in as it stands.
  if (suggestion.rewrites)
    model_.rewrites.push_back({item.page, item.line, item.column, asWritten, suggestion.value});
  // The item gets its own copy, so the decoding below changes what is shown and not the rewrite
  // above.
  Suggestion& shown = item.suggestion.emplace(suggestion);
  const bool file = shown.target.starts_with(model_.siteRoot);
  const PagePart parts[] = {{&shown.value, 0}, {&shown.target, file ? model_.siteRoot.size() : 0}};
  std::string encoding;
  DecodeParts(item.page, parts, encoding);
}

void ReportCollector::FileUrlWarning(std::string_view page, int32_t line, int32_t column,
                                     std::string_view asWritten) {
  LinkItem& item = model_.fileUrlWarnings.emplace_back(
      LinkItem{std::string(page), line, column, {}, std::string(asWritten)});
  DecodeItem(item, TargetIs::kNotWritten);
}

void ReportCollector::OutsideLink(std::string_view page, int32_t line, int32_t column,
                                  std::string_view target, std::string_view asWritten) {
  LinkItem& item = model_.outsideLinks.emplace_back(
      LinkItem{std::string(page), line, column, std::string(target), std::string(asWritten)});
  DecodeItem(item, TargetIs::kPath);
}

void ReportCollector::LetterCaseLink(std::string_view page, int32_t line, int32_t column,
                                     std::string_view target, std::string_view asWritten) {
  LinkItem& item = model_.letterCaseLinks.emplace_back(
      LinkItem{std::string(page), line, column, std::string(target), std::string(asWritten)});
  DecodeItem(item, TargetIs::kPath);
}

void ReportCollector::BadUrl(std::string_view page, int32_t line, int32_t column,
                             std::string_view asWritten) {
  LinkItem& item = model_.badUrls.emplace_back(
      LinkItem{std::string(page), line, column, {}, std::string(asWritten)});
  DecodeItem(item, TargetIs::kNotWritten);
}

void ReportCollector::Unreadable(const UnreadableEntry& entry) {
  model_.unreadable.push_back(entry);
}

void ReportCollector::TableFull(FullTable table, int32_t limit) {
  model_.tableFull.push_back({table, limit});
}

void ReportCollector::ScanEnded(const CheckSummary& summary) {
  model_.summary = summary;
}

// Arranges the unused entries by directory. GroupUnused works with positions in the two lists, and
// the listing keeps those of loose files and of group directories, because its own order no longer
// tells where an entry stands in the model.
UnusedListing ListUnused(const ReportModel& model) {
  const std::vector<std::string_view> files(model.unusedFiles.begin(), model.unusedFiles.end());
  const std::vector<std::string_view> dirs(model.unusedDirs.begin(), model.unusedDirs.end());
  const UnusedGroups groups = GroupUnused(files, dirs);
  UnusedListing listing;
  for (const size_t i : groups.looseFiles) {
    listing.files.push_back(model.unusedFiles[i]);
    listing.fileIndexes.push_back(i);
  }
  for (const UnusedDirectoryGroup& group : groups.dirs) {
    UnusedDirectoryItem& item = listing.dirs.emplace_back();
    item.path = model.unusedDirs[group.dir];
    item.index = group.dir;
    for (const size_t i : group.files) item.files.push_back(model.unusedFiles[i]);
    for (const size_t i : group.dirs) item.dirs.push_back(model.unusedDirs[i]);
  }
  return listing;
}

void ReportCollector::FileAliases(std::span<const FileAlias> aliases) {
  model_.pageAliases.clear();
  // Turned round into a map from each file to its other names, so several aliases of one file
  // gather under one key.
  for (const FileAlias& alias : aliases)
    model_.pageAliases[std::string(alias.aliasOf)].emplace_back(alias.name);
}

void ReportCollector::UnusedAliases(std::span<const FileAlias> aliases) {
  model_.unusedAliases.clear();
  for (const FileAlias& alias : aliases)
    model_.unusedAliases.emplace_back(alias.name, alias.aliasOf);
}

void ReportCollector::UnusedEntries(std::span<const std::string_view> files,
                                    std::span<const std::string_view> dirs) {
  model_.unusedFiles.assign(files.begin(), files.end());
  model_.unusedDirs.assign(dirs.begin(), dirs.end());
}

// Replaces the whole list, so a second call does not add to the first. The suggestions' rewrites
// are appended to the model's shared list, which is not cleared here.
void ReportCollector::CollectLinks(std::span<const LinkFinding> links, std::vector<LinkItem>& items,
                                   bool fragments) {
  items.clear();
  items.reserve(links.size());
  for (const LinkFinding& link : links) {
    LinkItem& item = items.emplace_back(
        LinkItem{link.page, link.line, link.column, link.target, link.asWritten});
    // The target of a missing fragment is the link as written.
    const bool asWritten = fragments && item.target == item.asWritten;
    DecodeItem(item, asWritten ? TargetIs::kAsWritten : TargetIs::kPath);
    // Passes link.asWritten and not item.asWritten, which may be decoded by now.
    if (link.suggestion) AddSuggestion(item, *link.suggestion, link.asWritten);
  }
}

void ReportCollector::MissingFragments(std::span<const LinkFinding> links) {
  CollectLinks(links, model_.missingFragments, /*fragments=*/true);
}

void ReportCollector::OrphanPageBrokenLinks(std::span<const LinkFinding> links) {
  CollectLinks(links, model_.orphanBrokenLinks, /*fragments=*/false);
}

void ReportCollector::ExternalLinksFound(std::span<const ExternalLink> links) {
  model_.externalLinks.clear();
  for (const ExternalLink& link : links) {
    ExternalItem& item = model_.externalLinks.emplace_back(
        ExternalItem{link.page, link.line, link.column, link.url, link.confirmed, {}});
    const PagePart url[] = {{&item.url, 0}};
    DecodeParts(item.page, url, item.encoding);
    DecodePageName(item.page);
  }
}

void ReportCollector::SitemapMissing(std::string_view page, int32_t line, int32_t column,
                                     std::string_view target, std::string_view asWritten) {
  LinkItem& item = model_.sitemapMissing.emplace_back(
      LinkItem{std::string(page), line, column, std::string(target), std::string(asWritten)});
  DecodeItem(item, TargetIs::kPath);
}

void ReportCollector::SitemapOrphans(std::span<const std::string_view> pages) {
  model_.sitemapOrphans.assign(pages.begin(), pages.end());
}

void ReportCollector::BaseNotice(std::string_view page, int32_t line, int32_t column,
                                 std::string_view asWritten, std::string_view directory) {
  // An empty `directory` selects the list: without one the notice goes to baseOutside, with one to
  // baseMissing, where the directory serves as the target.
  std::vector<LinkItem>& items = directory.empty() ? model_.baseOutside : model_.baseMissing;
  LinkItem& item = items.emplace_back(
      LinkItem{std::string(page), line, column, std::string(directory), std::string(asWritten)});
  DecodeItem(item, directory.empty() ? TargetIs::kNotWritten : TargetIs::kPath);
}

void ReportCollector::CheckEnded() {
  model_.checkEnded = true;
}

// Drops the verdicts of an earlier verification, so that the counts cover one run of it.
void ReportCollector::VerificationStarted() {
  model_.verificationRan = true;
  model_.verificationStopped = false;
  model_.verdicts.clear();
}

// Nothing is recorded for a request; the item is made when LinkVerified brings the result.
void ReportCollector::LinkRequested(const ExternalLink& /*link*/) {}

void ReportCollector::LinkVerified(const ExternalLink& link) {
  ExternalItem& item = model_.verdicts.emplace_back(ExternalItem{link.page,
                                                                 link.line,
                                                                 link.column,
                                                                 link.url,
                                                                 link.confirmed,
                                                                 link.reason,
                                                                 {},
                                                                 link.movedTo,
                                                                 link.httpsUrl,
                                                                 link.blocked,
                                                                 link.failingRuns,
                                                                 link.failingSince});
  // The reason is the verifier's words, not the page's: never decoded.
  const PagePart url[] = {{&item.url, 0}};
  DecodeParts(item.page, url, item.encoding);
  // Keeps the raw URL when item.url was replaced by its decoded text. While `written` is not set
  // here, item.url is still the URL as it came in.
  if (!item.encoding.empty()) item.written = link.url;
  DecodePageName(item.page);
}

void ReportCollector::VerificationEnded(bool stopped) {
  model_.verificationStopped = stopped;
}

}  // namespace vestrel::report
