#include "engine/link_resolver.h"

#include <algorithm>

#include "engine/file_io.h"
#include "engine/inventory_paths.h"
#include "engine/paths.h"
#include "engine/usage_marks.h"

namespace vestrel {
namespace {

constexpr size_t kFileUrlMarkerSize = 8;  // "file:///"

/// The local part of a file URL: what follows the marker, and of that what
/// follows the page's own directory (without its leading "/") when it is there.
std::string FileUrlPath(std::string_view path, size_t marker, std::string_view pageDir) {
  std::string rest(path.substr(marker + kFileUrlMarkerSize));
  if (pageDir.starts_with('/')) pageDir.remove_prefix(1);
  size_t at = rest.find(pageDir);
  if (at != std::string::npos) rest.erase(0, at + pageDir.size());
  return rest;
}

/// Directory that root-relative links start from: the base the user named,
/// else the site root, else the inventory's root directory, else the page's
/// directory.
std::string_view RootRelativeBaseOf(const CheckTables& tables, std::string_view pageDir) {
  if (!tables.rootRelativeBase.empty()) return tables.rootRelativeBase;
  if (!tables.siteRoot.empty()) return tables.siteRoot;
  if (!tables.inventory.dirs.empty()) return tables.inventory.dirs.paths[0];
  return pageDir;
}

/// The directory the site URLs are served from: the site root, else the
/// inventory's root directory, else the page's directory.
std::string_view SiteRootOf(const CheckTables& tables, std::string_view pageDir) {
  if (!tables.siteRoot.empty()) return tables.siteRoot;
  if (!tables.inventory.dirs.empty()) return tables.inventory.dirs.paths[0];
  return pageDir;
}

/// The path without a leading "./", unless that is all there is.
std::string_view WithoutDotSlash(std::string_view path) {
  if (path.size() > 2 && path.starts_with("./")) path.remove_prefix(2);
  return path;
}

/// What link targets are resolved against: the site's roots and the page's
/// directory (ending with "/").
struct TargetBase {
  const CheckTables& tables;
  const SiteUrls& siteUrls;
  std::string_view pageDir;
};

/// Resolves a local link path against the page's directory, or against the
/// site root when it begins with "/", into `target`.
void LocateInto(const TargetBase& from, std::string_view path, std::string& target) {
  if (path.starts_with('/') && from.tables.rootRelativeBase.empty() && !from.siteUrls.empty()) {
    // The server's root lies above the site root, by the site URL's path.
    const std::string served = from.siteUrls.FromServerRoot(path);
    target.assign(SiteRootOf(from.tables, from.pageDir));
    AddTrailingSlash(target);
    AppendResolved(target, served);
    return;
  }
  if (path.starts_with('/')) {
    target.assign(DirectoryPartOf(RootRelativeBaseOf(from.tables, from.pageDir)));
    path.remove_prefix(1);
  } else {
    target.assign(from.pageDir);
  }
  AddTrailingSlash(target);
  AppendResolved(target, path);
}

/// The local target of a link, percent escapes decoded, for a kLocal path.
void LocateLocalInto(const TargetBase& from, std::string_view value, std::string& target) {
  // Plain values need neither a path form nor decoding: no copy is made.
  const bool backslash = value.find('\\') != std::string_view::npos;
  const std::string converted = backslash ? LinkPathOf(value) : std::string();
  const std::string_view path = WithoutDotSlash(backslash ? converted : value);
  if (path.find('%') == std::string_view::npos) return LocateInto(from, path, target);
  LocateInto(from, PercentDecode(path), target);
}

/// The inventory's answer for a target located ahead, if it was.
std::optional<InventoryMatch> MatchOf(const std::optional<LocatedTarget>& ahead) {
  if (!ahead) return std::nullopt;
  return ahead->match;
}

}  // namespace

// A path the index holds as it is is its entry's own name; another reaches
// its entry through an alias, if at all.
InventoryMatch MatchInventoryFile(const Inventory& inventory, std::string_view path) {
  return MatchInventoryFile(inventory, path, HashText(path));
}

InventoryMatch MatchInventoryFile(const Inventory& inventory, std::string_view path, size_t hash) {
  const int32_t own = inventory.files.paths.Find(path, hash);
  if (own >= 0) return {own, true};
  return {FindInventoryFile(inventory, path), false};
}

const std::vector<std::string>& DefaultIndexFiles() {
  static const std::vector<std::string> names = {"index.html", "index.htm", "index.shtml"};
  return names;
}

void LinkResolver::StartPage(std::string_view page) {
  page_ = page;
  pageDir_ = DirectoryPartOf(page);
  loaderDir_ = pageDir_;
  NoteOtherName();
}

void LinkResolver::ResolveAll(const PageLinks& links, const LocatedLinks* located) {
  pageVerdicts_.Clear();
  if (links.hasBase()) CheckBase(links);
  size_t nextLocated = 0;
  for (size_t i = 0; i < links.size(); ++i) {
    const Link& link = links[i];
    const std::optional<LocatedTarget> ahead =
        located != nullptr ? located->Of(i, nextLocated) : std::optional<LocatedTarget>();
    asWritten_ = links.ValueOf(link);
    if (rules_.exclusions.SkipsLink(asWritten_)) continue;
    repeatsPreferred_ = !preferredDir_.empty() && LeadsAlikeFromPreferredName(links, link);
    if (link.kind == LinkKind::kExternal) {
      ResolveExternal(links.ValueOf(link), link.position());
    } else if (link.kind == LinkKind::kBadUrl) {
      ReportBadUrl(links.ValueOf(link), link.position());
    } else if (rules_.fragments != nullptr && link.pathSize < link.valueSize &&
               (link.kind == LinkKind::kLocal || link.kind == LinkKind::kSamePage)) {
      ResolveWithFragment(links, link, ahead);
    } else if (link.kind == LinkKind::kLocal) {
      ResolveLocalOfPage(links.PathOf(link), link.position(), ahead);
    } else {
      ResolvePath(links.PathOf(link), link.position(), link.kind);
    }
  }
  repeatsPreferred_ = false;
  if (rules_.fragments != nullptr) NoteRedirect(links);
}

void LinkResolver::NoteRedirect(const PageLinks& links) {
  const Link* redirect = links.redirect();
  // A redirect that names a fragment of its own does not pass one on.
  if (redirect == nullptr || redirect->kind != LinkKind::kLocal ||
      links.ValueOf(*redirect).find('#') != std::string_view::npos ||
      rules_.exclusions.SkipsLink(links.ValueOf(*redirect)))
    return;
  const std::string& target = LocateLocal(links.PathOf(*redirect));
  if (rules_.exclusions.SkipsLink(target)) return;
  if (const std::string* reached = Lookup(target)) rules_.fragments->Redirects(page_, *reached);
}

void LinkResolver::ResolveLocalOfPage(std::string_view path, TextPosition where,
                                      const std::optional<LocatedTarget>& ahead) {
  // A link located ahead is the first of its value on the page.
  PageVerdicts::Verdict verdict;
  if (!ahead && pageVerdicts_.Find(path, verdict)) {
    if (verdict.broken) ReportBroken(where, verdict.shown);
    return;
  }
  // A file used already under this very name needs nothing more, and the
  // bytes of its path, which the reading thread wrote, are read by no more
  // than the exclusions.
  if (ahead && !rules_.exclusions.SkipsLink(ahead->path) && UsedUnderOwnName(ahead->match)) {
    pageVerdicts_.AddGood(path);
    return;
  }
  // An excluded target is skipped again each time, as a good one is; one
  // outside the site is told again each time, as a broken one is.
  const std::string& target = LocateLocal(path, ahead);
  outsideTold_ = false;
  caseTold_ = false;
  const bool good =
      rules_.exclusions.SkipsLink(target) || Check(target, where, MatchOf(ahead)) != nullptr;
  if (!good) {
    pageVerdicts_.AddBroken(path, lastBroken_);
  } else if (!outsideTold_ && !caseTold_) {
    pageVerdicts_.AddGood(path);
  }
}

void LinkResolver::ReportBroken(TextPosition where, std::string_view shown) {
  if (repeatsPreferred_) return;
  if (inSitemap_) {
    findings_.SitemapMissing(page_, where.line, where.column, shown, asWritten_);
    ++sitemapMissing_;
    return;
  }
  findings_.BrokenLink(page_, where.line, where.column, shown, asWritten_);
  ++brokenLinks_;
  SuggestFix(shown);
}

void LinkResolver::SuggestFix(std::string_view shown) {
  if (rules_.suggestions == nullptr) return;
  if (const std::optional<Suggestion> fix =
          rules_.suggestions->ForBrokenLink(page_, asWritten_, shown))
    findings_.Suggested(*fix);
}

void LinkResolver::ReportOutside(TextPosition where, std::string_view target) {
  outsideTold_ = true;
  if (repeatsPreferred_) return;
  findings_.OutsideLink(page_, where.line, where.column, target, asWritten_);
  ++outsideLinks_;
}

void LinkResolver::ReportBadUrl(std::string_view value, TextPosition where) {
  if (repeatsPreferred_) return;
  findings_.BadUrl(page_, where.line, where.column, value);
  // Verified as a browser would open it.
  const std::string url = BrowserUrlOf(value);
  if (!url.empty()) RecordExternal(url, where);
}

void LinkResolver::ResolveWithFragment(const PageLinks& links, const Link& link,
                                       const std::optional<LocatedTarget>& ahead) {
  // The fragment is looked for in the page the link leads to.
  const std::string* reached = &page_;
  if (link.kind == LinkKind::kLocal)
    reached = Check(LocateLocal(links.PathOf(link), ahead), link.position(), MatchOf(ahead));
  if (reached != nullptr && IsPagePath(*reached, rules_.scan) && !repeatsPreferred_) {
    rules_.fragments->Expect(page_, link.position(), links.ValueOf(link), *reached,
                             links.FragmentOf(link));
  }
}

void LinkResolver::ResolvePath(std::string_view value, TextPosition where, LinkKind kind) {
  switch (kind) {
    case LinkKind::kIgnored:
    case LinkKind::kSamePage:
    case LinkKind::kBadUrl:  // told with the whole value, by ResolveAll
      return;
    case LinkKind::kExternal:
      return RecordExternal(value, where);
    case LinkKind::kFileUrl:
      return ResolveFileUrl(WithoutDotSlash(LinkPathOf(value)), where);
    case LinkKind::kLocal:
      Check(LocateLocal(value), where);
      return;
  }
}

void LinkResolver::FindBrokenOfUnreachedPage(const PageLinks& links,
                                             std::vector<LinkFinding>& broken) {
  for (const Link& link : links) {
    std::optional<std::string_view> inSite;
    if (link.kind == LinkKind::kExternal) inSite = rules_.siteUrls.InSite(links.ValueOf(link));
    if (link.kind != LinkKind::kLocal && link.kind != LinkKind::kFileUrl && !inSite) continue;
    if (rules_.exclusions.SkipsLink(links.ValueOf(link))) continue;
    if (!preferredDir_.empty() && LeadsAlikeFromPreferredName(links, link)) continue;
    const std::string& target =
        inSite ? LocateInSite(inSite->substr(0, inSite->find_first_of("?#")))
        : link.kind == LinkKind::kLocal
            ? LocateLocal(links.PathOf(link))
            : LocateFileUrl(WithoutDotSlash(LinkPathOf(links.PathOf(link))));
    if (rules_.exclusions.SkipsLink(target)) continue;
    if (std::optional<std::string> shown = BrokenShownAs(target))
      broken.push_back(
          {page_, link.line, link.column, std::move(*shown), std::string(links.ValueOf(link))});
  }
}

void LinkResolver::RecordExternal(std::string_view value, TextPosition where) {
  if (repeatsPreferred_) return;
  ExternalLinks& external = tables_.external;
  const int32_t limit = tables_.limits.externalLinks;
  if (LimitReached(external.size(), limit)) {
    if (!external.fullReported) {
      findings_.TableFull(FullTable::kExternalLinks, limit);
      external.fullReported = true;
    }
    return;
  }
  external.links.push_back(
      ExternalLink{page_, std::string(value), where.line, where.column, false, {}});
}

void LinkResolver::ResolveExternal(std::string_view value, TextPosition where) {
  if (const std::optional<std::string_view> rest = rules_.siteUrls.InSite(value)) {
    ResolveInSite(*rest, where);
  } else {
    RecordExternal(value, where);
  }
}

const std::string* LinkResolver::ResolveInSite(std::string_view rest, TextPosition where) {
  const std::string* reached = Check(LocateInSite(rest.substr(0, rest.find_first_of("?#"))), where);
  const size_t hash = rest.find('#');
  if (rules_.fragments != nullptr && hash != std::string_view::npos && reached != nullptr &&
      IsPagePath(*reached, rules_.scan) && !repeatsPreferred_) {
    rules_.fragments->Expect(page_, where, asWritten_, *reached, rest.substr(hash + 1));
  }
  return reached;
}

const std::string* LinkResolver::ResolveSitemapEntry(std::string_view url, TextPosition where) {
  const std::optional<std::string_view> rest = rules_.siteUrls.InSite(url);
  if (!rest || rules_.exclusions.SkipsLink(url)) return nullptr;
  asWritten_ = url;
  inSitemap_ = true;
  const std::string* reached =
      Check(LocateInSite(rest->substr(0, rest->find_first_of("?#"))), where);
  inSitemap_ = false;
  return reached;
}

void LinkResolver::CheckBase(const PageLinks& links) {
  const std::string_view base = links.base();
  const TextPosition where = links.baseAt();
  // A base names a directory: the last step of its path is a document's name.
  const std::string_view document = base.substr(0, base.find_first_of("?#"));
  const std::optional<std::string_view> inSite = rules_.siteUrls.InSite(document);
  if (!inSite && KindOf(document) != LinkKind::kLocal) {
    // Another host or scheme: the page's relative links leave the site.
    findings_.BaseNotice(page_, where.line, where.column, base, {});
    return;
  }
  std::string dir =
      inSite ? LocateInSite(DirectoryPartOf(*inSite)) : LocateLocal(DirectoryPartOf(document));
  AddTrailingSlash(dir);
  if (!dir.starts_with(SiteRootOf(tables_, pageDir_))) {
    findings_.BaseNotice(page_, where.line, where.column, base, {});
  } else if (FindInventoryDir(tables_.inventory, dir) < 0) {
    findings_.BaseNotice(page_, where.line, where.column, base, dir);
  }
}

void LinkResolver::ResolveFileUrl(std::string_view path, TextPosition where) {
  const std::string& target = LocateFileUrl(path);
  // An excluded target is skipped before the warning, which is its first finding.
  if (rules_.exclusions.SkipsLink(target)) return;
  if (!repeatsPreferred_) findings_.FileUrlWarning(page_, where.line, where.column, path);
  Check(target, where);
}

const std::string& LinkResolver::LocateFileUrl(std::string_view path) {
  return Locate(PercentDecode(FileUrlPath(path, FileUrlMarkerIn(path), pageDir_)));
}

const std::string& LinkResolver::LocateInSite(std::string_view path) {
  target_.assign(SiteRootOf(tables_, pageDir_));
  AddTrailingSlash(target_);
  AppendResolved(target_, path.find('%') == std::string_view::npos ? path : PercentDecode(path));
  return target_;
}

const std::string& LinkResolver::LocateLocal(std::string_view value) {
  LocateLocalInto({tables_, rules_.siteUrls, pageDir_}, value, target_);
  return target_;
}

const std::string& LinkResolver::Locate(std::string_view path) {
  LocateInto({tables_, rules_.siteUrls, pageDir_}, path, target_);
  return target_;
}

const std::string& LinkResolver::LocateLocal(std::string_view value,
                                             const std::optional<LocatedTarget>& ahead) {
  if (!ahead) return LocateLocal(value);
  target_.assign(ahead->path);
  return target_;
}

void LinkResolver::LocateAhead(std::string_view page, const PageLinks& links,
                               LocatedLinks& located) const {
  located.Clear();
  const std::string_view pageDir = DirectoryPartOf(page);
  const TargetBase base{tables_, rules_.siteUrls, pageDir};
  std::string target;
  // The index slot of each target is asked for as soon as its path is
  // built, so that the slots of a page's first lookups are on their way
  // while the next paths are built.
  const PathTable& files = tables_.inventory.files.paths;
  for (size_t i = 0; i < links.size(); ++i) {
    const Link& link = links[i];
    if (link.kind != LinkKind::kLocal || !located.FirstOnPage(links.PathOf(link))) continue;
    LocateLocalInto(base, links.PathOf(link), target);
    located.Add(i, target);
    files.PrefetchSlot(located.HashAt(located.size() - 1));
  }
  // Then their lookups, with the record of a target a few lookups ahead
  // fetched while the ones before are looked up: the misses overlap.
  constexpr size_t kRecordAhead = 4;
  for (size_t t = 0; t < std::min(kRecordAhead, located.size()); ++t)
    files.PrefetchRecord(located.HashAt(t));
  for (size_t t = 0; t < located.size(); ++t) {
    if (t + kRecordAhead < located.size()) files.PrefetchRecord(located.HashAt(t + kRecordAhead));
    located.SetMatch(t,
                     MatchInventoryFile(tables_.inventory, located.PathAt(t), located.HashAt(t)));
  }
}

const std::string* LinkResolver::Check(const std::string& target, TextPosition where,
                                       std::optional<InventoryMatch> match) {
  if (rules_.exclusions.SkipsLink(target)) return nullptr;
  if (const std::string* used = UseFile(target, match)) return used;
  if (const std::string* clean = UseCleanUrl(target)) return clean;
  if (const std::optional<std::string_view> dir = AsDirectory(target)) {
    // A web server answers a directory with its index page.
    return CheckDirectory(*dir, where);
  }
  if (const std::string* outside = FindOutside(target)) {
    // Pages read as installed (a root of "/") may use any file of the machine.
    if (OutsideSite(target) && tables_.rootRelativeBase != "/") ReportOutside(where, target);
    return outside;
  }
  if (const std::string* other = UseOtherCase(target, where)) return other;
  ReportBroken(where, target);
  lastBroken_ = target;
  QueueIfRead(target);
  return nullptr;
}

const std::string* LinkResolver::UseFile(const std::string& path,
                                         std::optional<InventoryMatch> match) {
  Inventory& inventory = tables_.inventory;
  if (!match) match = MatchInventoryFile(inventory, path);
  const int32_t entry = match->entry;
  if (entry < 0) {
    MarkDirectoriesOf(inventory, path);
    return nullptr;
  }
  if (const int32_t preferred = PreferredFileOf(inventory, entry); preferred != entry) {
    // Another name of a file: this name is used, and the file is read under
    // its preferred one.
    MarkFileUsed(inventory, entry, path);
    preferredName_.assign(inventory.files.paths[preferred]);
    const std::string* used = UseFile(preferredName_);
    QueueOtherName(entry, path);
    return used;
  }
  if (usedThisRun_.size() <= static_cast<size_t>(entry)) usedThisRun_.resize(entry + 1);
  if (!usedThisRun_[entry]) {
    usedThisRun_[entry] = true;
    MarkFileUsed(inventory, entry, path);
    if (!match->exact) firstNames_.emplace(entry, path);
    QueueIfRead(path);
    return FirstNameOf(entry, match->exact ? &path : nullptr);
  }
  const std::string* first = FirstNameOf(entry, match->exact ? &path : nullptr);
  // The directories of another name are used too.
  if (path != *first) MarkDirectoriesOf(inventory, path);
  return first;
}

bool LinkResolver::UsedUnderOwnName(const InventoryMatch& match) const {
  const auto entry = static_cast<size_t>(match.entry);
  return match.exact && match.entry >= 0 && entry < usedThisRun_.size() && usedThisRun_[entry] &&
         !firstNames_.contains(match.entry);
}

const std::string* LinkResolver::FirstNameOf(int32_t entry, const std::string* ownName) {
  const auto alias = firstNames_.find(entry);
  if (alias != firstNames_.end()) return &alias->second;
  // The entry's own name, copied from `ownName` when that is it: its bytes
  // are at hand, the inventory's may not be.
  if (ownName != nullptr) {
    firstName_.assign(*ownName);
  } else {
    firstName_.assign(tables_.inventory.files.paths[entry]);
  }
  return &firstName_;
}

const std::string* LinkResolver::CheckDirectory(std::string_view dir, TextPosition where) {
  MarkDirectoriesOf(tables_.inventory, dir);
  for (const std::string& name : rules_.indexFiles) {
    indexPath_.assign(dir).append(name);
    if (const std::string* used = UseFile(indexPath_)) return used;
  }
  if (const std::string* other = UseOtherCase(std::string(dir), where)) return other;
  ReportBroken(where, dir);
  lastBroken_ = dir;
  return nullptr;
}

const std::string* LinkResolver::UseCleanUrl(const std::string& target) {
  if (!rules_.cleanUrls) return nullptr;
  std::optional<std::string> page = CleanUrlPageOf(target);
  if (!page || FindInventoryFile(tables_.inventory, *page) < 0) return nullptr;
  cleanPath_ = std::move(*page);
  return UseFile(cleanPath_);
}

const std::string* LinkResolver::LookupCleanUrl(const std::string& target) {
  if (!rules_.cleanUrls) return nullptr;
  std::optional<std::string> page = CleanUrlPageOf(target);
  if (!page) return nullptr;
  cleanPath_ = std::move(*page);
  return LookupFile(cleanPath_);
}

const std::string* LinkResolver::Lookup(const std::string& target) {
  if (const std::string* found = LookupFile(target)) return found;
  if (const std::string* clean = LookupCleanUrl(target)) return clean;
  const std::optional<std::string_view> dir = AsDirectory(target);
  if (!dir) {
    if (const std::string* outside = FindOutside(target)) return outside;
    return LookupOtherCase(target);
  }
  for (const std::string& name : rules_.indexFiles) {
    indexPath_.assign(*dir).append(name);
    if (const std::string* found = LookupFile(indexPath_)) return found;
  }
  return LookupOtherCase(std::string(*dir));
}

const std::string* LinkResolver::LookupFile(const std::string& path) {
  const int32_t named = FindInventoryFile(tables_.inventory, path);
  const int32_t entry = PreferredFileOf(tables_.inventory, named);
  if (entry < 0) return nullptr;
  const bool used = static_cast<size_t>(entry) < usedThisRun_.size() && usedThisRun_[entry];
  if (used) return FirstNameOf(entry);
  return entry == named ? &path : FirstNameOf(entry);
}

bool LinkResolver::OutsideSite(const std::string& target) const {
  const std::string& root = tables_.siteRoot;
  return !root.empty() && !target.starts_with(root) && target + '/' != root;
}

bool LinkResolver::LeftOutOfWalk(const std::string& target) const {
  const std::vector<std::string>& outside = tables_.inventory.outsideDirs;
  if (outside.empty()) return false;
  // The links left out are known by their names under inventoried directories.
  const std::string named = InventoryNameOf(tables_.inventory, target);
  const auto holds = [&named](const std::string& dir) {
    return named.starts_with(dir) || named + '/' == dir;
  };
  return std::any_of(outside.begin(), outside.end(), holds);
}

const std::string* LinkResolver::FindOutside(const std::string& target) {
  if (!OutsideSite(target) && !LeftOutOfWalk(target)) return nullptr;
  if (IsRegularFile(target)) return &target;
  for (const std::string& name : rules_.indexFiles) {
    indexPath_.assign(target);
    AddTrailingSlash(indexPath_);
    indexPath_.append(name);
    if (IsRegularFile(indexPath_)) return &indexPath_;
  }
  return nullptr;
}

std::optional<std::string> LinkResolver::BrokenShownAs(const std::string& target) {
  if (Lookup(target) != nullptr) return std::nullopt;
  const std::optional<std::string_view> dir = AsDirectory(target);
  return dir ? std::string(*dir) : target;
}

std::optional<std::string_view> LinkResolver::AsDirectory(const std::string& path) {
  std::string_view dir = path;
  if (!dir.ends_with('/')) {
    // The room of the buffer is reused: a broken link costs no allocation here.
    dirPath_.assign(path).push_back('/');
    dir = dirPath_;
  }
  if (FindInventoryDir(tables_.inventory, dir) < 0) return std::nullopt;
  return dir;
}

void LinkResolver::QueueOtherName(int32_t entry, const std::string& path) {
  if (usedThisRun_.size() <= static_cast<size_t>(entry)) usedThisRun_.resize(entry + 1);
  if (usedThisRun_[entry]) return;
  usedThisRun_[entry] = true;
  // A script's names are looked for from the page that loads it as well.
  if (InOtherDirectoryThanPreferred(tables_.inventory, entry) && !ReadsForNames(path))
    QueueIfRead(path);
}

void LinkResolver::NoteOtherName() {
  preferredDir_.clear();
  const Inventory& inventory = tables_.inventory;
  if (inventory.preferredFiles.empty()) return;
  const int32_t entry = FindInventoryFile(inventory, page_);
  if (!InOtherDirectoryThanPreferred(inventory, entry)) return;
  const std::string_view preferred = inventory.files.paths[PreferredFileOf(inventory, entry)];
  // A preferred name left out is read under no name: this reading tells all.
  if (!rules_.exclusions.LeavesOut(tables_, preferred)) preferredDir_ = DirectoryPartOf(preferred);
}

bool LinkResolver::LeadsAlikeFromPreferredName(const PageLinks& links, const Link& link) {
  // Other links lead where they do from any page's directory.
  if (link.kind != LinkKind::kLocal && link.kind != LinkKind::kFileUrl) return true;
  const std::optional<std::string> here = PlaceOf(links, link);
  const std::string ownDir = pageDir_;
  pageDir_ = preferredDir_;
  const std::optional<std::string> there = PlaceOf(links, link);
  pageDir_ = ownDir;
  return here == there;
}

std::optional<std::string> LinkResolver::PlaceOf(const PageLinks& links, const Link& link) {
  const std::string& target = link.kind == LinkKind::kLocal
                                  ? LocateLocal(links.PathOf(link))
                                  : LocateFileUrl(WithoutDotSlash(LinkPathOf(links.PathOf(link))));
  if (rules_.exclusions.SkipsLink(target)) return std::string();
  const std::string* reached = Lookup(target);
  if (reached == nullptr) return std::nullopt;
  const Inventory& inventory = tables_.inventory;
  const int32_t entry = FindInventoryFile(inventory, *reached);
  if (entry < 0) return *reached;
  return std::string(inventory.files.paths[PreferredFileOf(inventory, entry)]);
}

void LinkResolver::QueueIfRead(const std::string& path) {
  if (ReadsForNames(path)) return QueueScript(path);
  if (IsReadPath(path, rules_.scan) && !rules_.exclusions.LeavesOut(tables_, path))
    QueuePage(tables_.queue, path, tables_.limits.pages, findings_);
}

}  // namespace vestrel

namespace vestrel {

void LinkResolver::QueueScript(const std::string& path) {
  // A script that is not there loads nothing; only a page is tried anyway.
  if (FindInventoryFile(tables_.inventory, path) < 0 || rules_.exclusions.LeavesOut(tables_, path))
    return;
  ScriptIndex index = ScriptIndexOf(path);
  if (index == ScriptIndex::kPlain) index = nextIndex_;
  scriptLoads_.try_emplace(path, ScriptLoad{loaderDir_, index});
  QueuePage(tables_.queue, path, tables_.limits.pages, findings_);
}

void LinkResolver::ResolveScriptNames(const PageLinks& names) {
  const auto load = scriptLoads_.find(page_);
  if (load == scriptLoads_.end()) return;
  const ScriptLoad script = load->second;
  const std::string scriptDir = pageDir_;
  // What the script names is queued as loaded by the script's own page.
  loaderDir_ = script.loaderDir;
  std::vector<ComputedName> computed;
  for (const Link& link : names) {
    if (link.kind != LinkKind::kLocal) continue;
    const std::string_view path = names.PathOf(link);
    if (HasLoadedExtension(path))
      UseScriptName(path, {script.loaderDir, scriptDir}, ScriptIndex::kPlain);
    ComputedNamesOf(script.index, path, computed);
    for (const ComputedName& name : computed) UseScriptName(name.path, {scriptDir}, name.index);
  }
  pageDir_ = scriptDir;
  UseSiblingsOf(script.index);
}

void LinkResolver::UseScriptName(std::string_view path,
                                 std::initializer_list<std::string_view> dirs, ScriptIndex index) {
  for (const std::string_view dir : dirs) {
    pageDir_ = dir;
    const std::string& target = LocateLocal(path);
    if (rules_.exclusions.SkipsLink(target) || LookupFile(target) == nullptr) continue;
    nextIndex_ = index;
    UseFile(target);
    nextIndex_ = ScriptIndex::kPlain;
    return;
  }
}

void LinkResolver::UseSiblingsOf(ScriptIndex index) {
  if (!LoadsSiblings(index)) return;
  const std::pair<std::string, ScriptIndex> done(pageDir_, index);
  if (std::find(siblingsUsed_.begin(), siblingsUsed_.end(), done) != siblingsUsed_.end()) return;
  siblingsUsed_.push_back(done);
  const PathTable& files = tables_.inventory.files.paths;
  for (int32_t i = 0; i < files.size(); ++i) {
    const std::string_view file = files[i];
    if (!file.starts_with(pageDir_)) continue;
    const std::string_view name = file.substr(pageDir_.size());
    if (name.find('/') != std::string_view::npos || !LoadsSibling(index, name) ||
        rules_.exclusions.SkipsLink(file))
      continue;
    nextIndex_ = SiblingIndexOf(index);
    UseFile(std::string(file));
    nextIndex_ = ScriptIndex::kPlain;
  }
}

int32_t LinkResolver::OtherCaseEntry(const std::string& target) {
  if (!target.ends_with('/')) {
    if (const int32_t entry = letterCase_.Find(target); entry >= 0) return entry;
  }
  // A directory in another case answers with its index page.
  std::string index = target;
  AddTrailingSlash(index);
  const size_t dirSize = index.size();
  for (const std::string& name : rules_.indexFiles) {
    index.resize(dirSize);
    index.append(name);
    if (const int32_t entry = letterCase_.Find(index); entry >= 0) return entry;
  }
  return -1;
}

const std::string* LinkResolver::UseOtherCase(const std::string& target, TextPosition where) {
  if (!rules_.ignoreCase) return nullptr;
  const int32_t entry = OtherCaseEntry(target);
  if (entry < 0) return nullptr;
  const std::string file(tables_.inventory.files.paths[entry]);
  if (!inSitemap_ && !repeatsPreferred_) {
    findings_.LetterCaseLink(page_, where.line, where.column, file, asWritten_);
    caseTold_ = true;
  }
  return UseFile(file);
}

const std::string* LinkResolver::LookupOtherCase(const std::string& target) {
  if (!rules_.ignoreCase) return nullptr;
  const int32_t entry = OtherCaseEntry(target);
  if (entry < 0) return nullptr;
  // LookupFile may answer with the path it is given: it must outlive the call.
  otherCase_.assign(tables_.inventory.files.paths[entry]);
  return LookupFile(otherCase_);
}

}  // namespace vestrel
