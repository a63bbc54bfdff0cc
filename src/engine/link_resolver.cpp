#include "engine/link_resolver.h"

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

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/// Decodes %XX escapes as a web server does, except an encoded "/", "\" or
/// NUL, which would change the path's steps or end it; those stay as written.
std::string PercentDecode(std::string_view path) {
  std::string decoded;
  decoded.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size()) {
      int high = HexValue(path[i + 1]);
      int low = HexValue(path[i + 2]);
      int byte = high * 16 + low;
      if (high >= 0 && low >= 0 && byte != 0x2F && byte != 0x5C && byte != 0) {
        decoded += static_cast<char>(byte);
        i += 2;
        continue;
      }
    }
    decoded += path[i];
  }
  return decoded;
}

/// Directory that root-relative links start from: the site root the user
/// named, else the inventory's root directory, else the page's directory.
const std::string& SiteRootOf(const CheckTables& tables, const std::string& pageDir) {
  if (!tables.siteRoot.empty()) return tables.siteRoot;
  if (tables.inventory.dirCount > 0) return tables.inventory.dirs[0];
  return pageDir;
}

/// Removes the last segment of `target` (which ends with "/"); "/" stays.
void DropLastSegment(std::string& target) {
  if (target.size() < 2) return;
  size_t slash = target.rfind('/', target.size() - 2);
  if (slash != std::string::npos) target.resize(slash + 1);
}

/// `base` (ending with "/") followed by `path`, with the "." and ".." segments
/// of the path resolved lexically.
std::string JoinPath(std::string base, std::string_view path) {
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    size_t end = slash == std::string_view::npos ? path.size() : slash;
    std::string_view segment = path.substr(start, end - start);
    if (segment == "..") {
      DropLastSegment(base);
    } else if (segment != ".") {
      base.append(segment);
      if (slash != std::string_view::npos) base += '/';
    }
    if (slash == std::string_view::npos) return base;
    start = slash + 1;
  }
}

bool IsPageExtension(std::string_view ext) {
  return ext == ".html" || ext == ".htm" || ext == ".shtml";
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
  for (const Link& link : links) Resolve(links.ValueOf(link), link.line, link.kind);
}

void LinkResolver::Resolve(std::string_view value, int32_t line, LinkKind kind) {
  switch (kind) {
    case LinkKind::kIgnored:
      return;
    case LinkKind::kExternal:
      return RecordExternal(value, line);
    case LinkKind::kFileUrl:
      return ResolveFileUrl(WithoutDotSlash(LinkPathOf(value)), line);
    case LinkKind::kLocal:
      break;
  }
  // Plain values need neither a path form nor decoding: no copy is made.
  const bool backslash = value.find('\\') != std::string_view::npos;
  const std::string converted = backslash ? LinkPathOf(value) : std::string();
  const std::string_view path = WithoutDotSlash(backslash ? converted : value);
  if (path.find('%') == std::string_view::npos) {
    Check(Locate(path), line);
  } else {
    Check(Locate(PercentDecode(path)), line);
  }
}

void LinkResolver::RecordExternal(std::string_view value, int32_t line) {
  ExternalLinks& external = tables_.external;
  if (external.count >= kExternalCapacity) {
    if (!external.fullReported) {
      findings_.TableFull(FullTable::kExternalLinks);
      external.fullReported = true;
    }
    return;
  }
  external.links[external.count++] = ExternalLink{page_, std::string(value), line, false};
}

void LinkResolver::ResolveFileUrl(std::string_view path, int32_t line) {
  const std::string local = FileUrlPath(path, FileUrlMarkerIn(path), pageDir_);
  findings_.FileUrlWarning(page_, line, path);
  Check(Locate(PercentDecode(local)), line);
}

/// Resolves a local link path against the page's directory, or against the
/// site root when it begins with "/".
LinkResolver::Target LinkResolver::Locate(std::string_view path) const {
  std::string base = DirectoryOf(pageDir_);
  if (path.starts_with('/')) {
    base = DirectoryOf(SiteRootOf(tables_, pageDir_));
    path.remove_prefix(1);
  }
  while (path.starts_with("../")) {
    path.remove_prefix(3);
    size_t slash = base.rfind('/');
    if (slash != std::string::npos) base.resize(slash);
  }
  if (!base.ends_with('/')) base += '/';
  return {JoinPath(std::move(base), path), ExtensionOf(path)};
}

void LinkResolver::Check(const Target& target, int32_t line) {
  if (MarkUsed(tables_.inventory, target.path)) {
    if (IsPageExtension(target.ext)) QueuePage(tables_.queue, target.path, findings_);
    return;
  }
  std::string_view dir = target.path;
  if (!dir.ends_with('/')) {
    // The room of the buffer is reused: a broken link costs no allocation here.
    dirPath_.assign(target.path).push_back('/');
    dir = dirPath_;
  }
  if (tables_.inventory.dirIndex.Find(tables_.inventory.dirs, dir) >= 0) {
    // A web server answers a directory with its index page.
    CheckDirectory(std::string(dir), line);
    return;
  }
  findings_.BrokenLink(page_, line, target.path);
  ++brokenLinks_;
  if (IsPageExtension(target.ext)) QueuePage(tables_.queue, target.path, findings_);
}

void LinkResolver::CheckDirectory(const std::string& dir, int32_t line) {
  MarkUsed(tables_.inventory, dir);
  for (const std::string& name : indexFiles_) {
    const std::string index = dir + name;
    if (!MarkUsed(tables_.inventory, index)) continue;
    if (IsPageExtension(ExtensionOf(index))) QueuePage(tables_.queue, index, findings_);
    return;
  }
  findings_.BrokenLink(page_, line, dir);
  ++brokenLinks_;
}

}  // namespace vestrel
