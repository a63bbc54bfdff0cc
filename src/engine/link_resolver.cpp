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

/// The path without a leading "./", unless that is all there is.
std::string_view WithoutDotSlash(std::string_view path) {
  if (path.size() > 2 && path.starts_with("./")) path.remove_prefix(2);
  return path;
}

}  // namespace

const std::vector<std::string>& DefaultIndexFiles() {
  static const std::vector<std::string> names = {"index.html", "index.htm", "index.shtml"};
  return names;
}

void LinkResolver::StartPage(std::string_view page) {
  page_ = page;
  pageDir_ = DirectoryPartOf(page);
}

void LinkResolver::ResolveAll(const PageLinks& links) {
  pageVerdicts_.Clear();
  for (const Link& link : links) {
    asWritten_ = links.ValueOf(link);
    if (rules_.exclusions.SkipsLink(asWritten_)) continue;
    if (link.kind == LinkKind::kExternal) {
      RecordExternal(links.ValueOf(link), link.position());
    } else if (rules_.fragments != nullptr && link.pathSize < link.valueSize &&
               (link.kind == LinkKind::kLocal || link.kind == LinkKind::kSamePage)) {
      ResolveWithFragment(links, link);
    } else if (link.kind == LinkKind::kLocal) {
      ResolveLocalOfPage(links.PathOf(link), link.position());
    } else {
      ResolvePath(links.PathOf(link), link.position(), link.kind);
    }
  }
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

void LinkResolver::ResolveLocalOfPage(std::string_view path, TextPosition where) {
  PageVerdicts::Verdict verdict;
  if (pageVerdicts_.Find(path, verdict)) {
    if (verdict.broken) ReportBroken(where, verdict.shown);
    return;
  }
  // An excluded target is skipped again each time, as a good one is.
  const std::string& target = LocateLocal(path);
  if (rules_.exclusions.SkipsLink(target) || Check(target, where) != nullptr) {
    pageVerdicts_.AddGood(path);
  } else {
    pageVerdicts_.AddBroken(path, lastBroken_);
  }
}

void LinkResolver::ReportBroken(TextPosition where, std::string_view shown) {
  findings_.BrokenLink(page_, where.line, where.column, shown, asWritten_);
  ++brokenLinks_;
}

void LinkResolver::ResolveWithFragment(const PageLinks& links, const Link& link) {
  // The fragment is looked for in the page the link leads to.
  const std::string* reached = &page_;
  if (link.kind == LinkKind::kLocal)
    reached = Check(LocateLocal(links.PathOf(link)), link.position());
  if (reached != nullptr && IsPagePath(*reached, rules_.scan)) {
    rules_.fragments->Expect(page_, link.position(), links.ValueOf(link), *reached,
                             links.FragmentOf(link));
  }
}

void LinkResolver::ResolvePath(std::string_view value, TextPosition where, LinkKind kind) {
  switch (kind) {
    case LinkKind::kIgnored:
    case LinkKind::kSamePage:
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
    if (link.kind != LinkKind::kLocal && link.kind != LinkKind::kFileUrl) continue;
    if (rules_.exclusions.SkipsLink(links.ValueOf(link))) continue;
    const std::string& target =
        link.kind == LinkKind::kLocal
            ? LocateLocal(links.PathOf(link))
            : LocateFileUrl(WithoutDotSlash(LinkPathOf(links.PathOf(link))));
    if (rules_.exclusions.SkipsLink(target)) continue;
    if (std::optional<std::string> shown = BrokenShownAs(target))
      broken.push_back(
          {page_, link.line, link.column, std::move(*shown), std::string(links.ValueOf(link))});
  }
}

void LinkResolver::RecordExternal(std::string_view value, TextPosition where) {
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

void LinkResolver::ResolveFileUrl(std::string_view path, TextPosition where) {
  const std::string& target = LocateFileUrl(path);
  // An excluded target is skipped before the warning, which is its first finding.
  if (rules_.exclusions.SkipsLink(target)) return;
  findings_.FileUrlWarning(page_, where.line, where.column, path);
  Check(target, where);
}

const std::string& LinkResolver::LocateFileUrl(std::string_view path) {
  return Locate(PercentDecode(FileUrlPath(path, FileUrlMarkerIn(path), pageDir_)));
}

const std::string& LinkResolver::LocateLocal(std::string_view value) {
  // Plain values need neither a path form nor decoding: no copy is made.
  const bool backslash = value.find('\\') != std::string_view::npos;
  const std::string converted = backslash ? LinkPathOf(value) : std::string();
  const std::string_view path = WithoutDotSlash(backslash ? converted : value);
  if (path.find('%') == std::string_view::npos) return Locate(path);
  return Locate(PercentDecode(path));
}

/// Resolves a local link path against the page's directory, or against the
/// site root when it begins with "/".
const std::string& LinkResolver::Locate(std::string_view path) {
  std::string& base = target_;
  if (path.starts_with('/')) {
    base.assign(DirectoryPartOf(RootRelativeBaseOf(tables_, pageDir_)));
    path.remove_prefix(1);
  } else {
    base.assign(pageDir_);
  }
  AddTrailingSlash(base);
  AppendResolved(base, path);
  return base;
}

const std::string* LinkResolver::Check(const std::string& target, TextPosition where) {
  if (rules_.exclusions.SkipsLink(target)) return nullptr;
  if (const std::string* used = UseFile(target)) return used;
  if (const std::optional<std::string_view> dir = AsDirectory(target)) {
    // A web server answers a directory with its index page.
    return CheckDirectory(*dir, where);
  }
  if (const std::string* outside = FindOutside(target)) return outside;
  ReportBroken(where, target);
  lastBroken_ = target;
  QueueIfRead(target);
  return nullptr;
}

const std::string* LinkResolver::UseFile(const std::string& path) {
  Inventory& inventory = tables_.inventory;
  const int32_t entry = FindInventoryFile(inventory, path);
  if (entry < 0) {
    MarkDirectoriesOf(inventory, path);
    return nullptr;
  }
  if (usedThisRun_.size() <= static_cast<size_t>(entry)) usedThisRun_.resize(entry + 1);
  if (!usedThisRun_[entry]) {
    usedThisRun_[entry] = true;
    MarkFileUsed(inventory, entry, path);
    if (path != inventory.files.paths[entry]) firstNames_.emplace(entry, path);
    QueueIfRead(path);
    return FirstNameOf(entry);
  }
  const std::string* first = FirstNameOf(entry);
  // The directories of another name are used too.
  if (path != *first) MarkDirectoriesOf(inventory, path);
  return first;
}

const std::string* LinkResolver::FirstNameOf(int32_t entry) {
  const auto alias = firstNames_.find(entry);
  if (alias != firstNames_.end()) return &alias->second;
  firstName_.assign(tables_.inventory.files.paths[entry]);
  return &firstName_;
}

const std::string* LinkResolver::CheckDirectory(std::string_view dir, TextPosition where) {
  MarkDirectoriesOf(tables_.inventory, dir);
  for (const std::string& name : rules_.indexFiles) {
    indexPath_.assign(dir).append(name);
    if (const std::string* used = UseFile(indexPath_)) return used;
  }
  ReportBroken(where, dir);
  lastBroken_ = dir;
  return nullptr;
}

const std::string* LinkResolver::Lookup(const std::string& target) {
  if (const std::string* found = LookupFile(target)) return found;
  const std::optional<std::string_view> dir = AsDirectory(target);
  if (!dir) return FindOutside(target);
  for (const std::string& name : rules_.indexFiles) {
    indexPath_.assign(*dir).append(name);
    if (const std::string* found = LookupFile(indexPath_)) return found;
  }
  return nullptr;
}

const std::string* LinkResolver::LookupFile(const std::string& path) {
  const int32_t entry = FindInventoryFile(tables_.inventory, path);
  if (entry < 0) return nullptr;
  const bool used = static_cast<size_t>(entry) < usedThisRun_.size() && usedThisRun_[entry];
  return used ? FirstNameOf(entry) : &path;
}

const std::string* LinkResolver::FindOutside(const std::string& target) {
  const std::vector<std::string>& outside = tables_.inventory.outsideDirs;
  if (outside.empty()) return nullptr;
  // The links left out are known by their names under inventoried directories.
  const std::string named = InventoryNameOf(tables_.inventory, target);
  const auto holds = [&named](const std::string& dir) {
    return named.starts_with(dir) || named + '/' == dir;
  };
  if (std::none_of(outside.begin(), outside.end(), holds)) return nullptr;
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

void LinkResolver::QueueIfRead(const std::string& path) {
  if (IsReadPath(path, rules_.scan) && !rules_.exclusions.LeavesOut(tables_, path))
    QueuePage(tables_.queue, path, tables_.limits.pages, findings_);
}

}  // namespace vestrel
