#include "checker/resolver.h"

#include "checker/usage.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace vestrel {
namespace {

constexpr std::string_view kFileUrlMarker = "FILE:///";

bool IsExternal(std::string_view upper) {
  return Pos("HTTP://", upper) != 0 || Pos("HTTPS://", upper) != 0 || Pos("FTP://", upper) != 0;
}

bool IsSchemeByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

/// True when the (uppercased) value begins with a URL scheme that names no
/// local file (mailto:, javascript:, tel:, data: ...). One letter before the
/// colon is not a scheme, and file URLs have a rule of their own.
bool HasOtherScheme(std::string_view upper) {
  size_t colon = upper.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  if (upper[0] < 'A' || upper[0] > 'Z') return false;
  std::string_view scheme = upper.substr(0, colon);
  for (char c : scheme) {
    if (!IsSchemeByte(c)) return false;
  }
  return scheme != "HTTP" && scheme != "HTTPS" && scheme != "FTP" && scheme != "FILE";
}

void RecordExternalLink(CheckContext& ctx, std::string_view raw) {
  CheckState& state = ctx.state;
  if (state.ExternalCount >= kExternalCapacity) {
    if (!state.ExternalTableFullReported) {
      AddRedLine(ctx.Memo1, "外部リンクが10000を超えました．これ以上の外部リンクは記録しません");
      state.ExternalTableFullReported = true;
    }
    return;
  }
  state.ExternalLinkTable[state.ExternalCount++] =
      ExternalLink{state.CurrentPage, std::string(raw), state.Doc.LineNo, 0};
}

/// The local part of a file URL: what follows the marker, and of that what
/// follows the page's own directory (without its leading "/") when it is there.
std::string FileUrlPath(std::string_view path, size_t marker, std::string_view currentDir) {
  std::string rest(path.substr(marker + kFileUrlMarker.size()));
  if (currentDir.starts_with('/')) currentDir.remove_prefix(1);
  size_t at = rest.find(currentDir);
  if (at != std::string::npos) rest.erase(0, at + currentDir.size());
  return rest;
}

void WarnFileUrl(CheckContext& ctx, std::string_view shown) {
  const CheckState& state = ctx.state;
  AddRedLine(ctx.Memo1, state.CurrentPage + "\tLine=" + IntToStr(state.Doc.LineNo) +
                            "\t   :   " + std::string(shown));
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
const std::string& SiteRootOf(const CheckState& state) {
  if (!state.SiteRoot.empty()) return state.SiteRoot;
  if (state.DirCount > 0) return state.DirTable[0];
  return state.CurrentDir;
}

/// Removes the last segment of `target` (which ends with "/"); "/" stays.
void DropLastSegment(std::string& target) {
  if (target.size() < 2) return;
  size_t slash = target.rfind('/', target.size() - 2);
  if (slash != std::string::npos) target.resize(slash + 1);
}

/// `base` (ending with "/") followed by `path`, with the "." and ".." segments
/// of the path resolved lexically. The link "./" alone is kept as written.
std::string JoinPath(std::string base, std::string_view path) {
  if (path == "./") return base + "./";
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

struct LocalTarget {
  std::string path;
  std::string ext;
};

/// Resolves a local link path against the page's directory, or against the
/// site root when it begins with "/".
LocalTarget ResolveLocal(const CheckState& state, std::string_view path) {
  std::string base = ExtractFileDir(state.CurrentDir);
  if (path.starts_with('/')) {
    base = ExtractFileDir(SiteRootOf(state));
    path.remove_prefix(1);
  }
  while (path.starts_with("../")) {
    path.remove_prefix(3);
    size_t slash = base.rfind('/');
    if (slash != std::string::npos) base.resize(slash);
  }
  if (!base.ends_with('/')) base += '/';
  return {JoinPath(std::move(base), path), ExtractFileExt(path)};
}

void CheckLocalTarget(CheckContext& ctx, const LocalTarget& target) {
  CheckState& state = ctx.state;
  if (MarkUsed(state, target.path) == -1) {
    ctx.Memo1.Add(BrokenLinkLine(state.CurrentPage, state.Doc.LineNo, target.path));
    ++state.BrokenCount;
  }
  if (target.ext == ".html" || target.ext == ".htm" || target.ext == ".shtml") {
    QueuePage(ctx, target.path);
  }
}

/// Handles a link value with a ":" in it: external links are recorded, other
/// schemes ignored. Returns true when the link is done with; otherwise sets
/// `fileUrl` to where a file URL marker stands in `path`, or npos.
bool HandleScheme(CheckContext& ctx, std::string_view raw, std::string_view path, size_t& fileUrl) {
  const std::string upper = AnsiUpperCase(path);
  if (IsExternal(upper)) {
    RecordExternalLink(ctx, raw);
    return true;
  }
  if (HasOtherScheme(upper)) return true;
  fileUrl = upper.find(kFileUrlMarker);
  return false;
}

}  // namespace

void ResolveLink(CheckContext& ctx, std::string_view raw, std::string_view path) {
  if (path.find('#') != std::string_view::npos) return;
  // Every scheme, external address and file URL has a ":"; plain paths skip that work.
  size_t fileUrl = std::string_view::npos;
  if (path.find(':') != std::string_view::npos && HandleScheme(ctx, raw, path, fileUrl)) return;

  if (path.size() > 2 && path.starts_with("./")) {
    path.remove_prefix(2);
    if (fileUrl != std::string::npos) fileUrl -= 2;
  }
  if (fileUrl != std::string::npos) {
    const std::string local = FileUrlPath(path, fileUrl, ctx.state.CurrentDir);
    WarnFileUrl(ctx, path);
    CheckLocalTarget(ctx, ResolveLocal(ctx.state, PercentDecode(local)));
    return;
  }
  // Without a "%" there is nothing to decode.
  if (path.find('%') == std::string_view::npos) {
    CheckLocalTarget(ctx, ResolveLocal(ctx.state, path));
  } else {
    CheckLocalTarget(ctx, ResolveLocal(ctx.state, PercentDecode(path)));
  }
}

std::string BrokenLinkLine(std::string_view page, int32_t line, std::string_view target) {
  std::string number = IntToStr(line);
  std::string text(page);
  if (text.size() < 40) text.append(40 - text.size(), ' ');
  text += "  Line=";
  if (number.size() < 6) text.append(6 - number.size(), ' ');
  text += number;
  text += "  :  ";
  text += target;
  return text;
}

}  // namespace vestrel
