// The path utilities and the resolver's path steps on arbitrary values.
// The input is up to four fields separated by NUL bytes: the page's
// directory, the site root, the link value as written and, when present, its
// path form (otherwise the value reader's path form of the value).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "checker/resolver.h"
#include "checker/value_reader.h"
#include "fixed_site.h"
#include "fuzz_check.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace {

using vestrel::fuzz::FixedSite;

struct Fields {
  std::string_view dir;
  std::string_view root;
  std::string_view raw;
  std::optional<std::string_view> path;
};

/// The first three fields end at a NUL byte; the fourth takes the rest.
Fields ParseFields(std::string_view input) {
  std::array<std::string_view, 4> parts;
  size_t count = 0;
  for (size_t nul = input.find('\0'); count < 3 && nul != std::string_view::npos;
       nul = input.find('\0')) {
    parts[count++] = input.substr(0, nul);
    input.remove_prefix(nul + 1);
  }
  parts[count++] = input;
  Fields fields{parts[0], parts[1], parts[2], std::nullopt};
  if (count == 4) fields.path = parts[3];
  return fields;
}

void CheckPathUtilities(std::string_view path) {
  const std::string file = vestrel::ExtractFilePath(path);
  FUZZ_CHECK(path.starts_with(file));
  FUZZ_CHECK(file.empty() || file.back() == '/');
  const std::string ext = vestrel::ExtractFileExt(path);
  FUZZ_CHECK(path.ends_with(ext));
  FUZZ_CHECK(ext.empty() || (ext.front() == '.' && ext.find('/') == std::string::npos));
  const std::string dir = vestrel::ExtractFileDir(path);
  FUZZ_CHECK(path.starts_with(dir));
  FUZZ_CHECK(vestrel::AnsiUpperCase(path).size() == path.size());
}

/// The value reader's path form changes nothing but "\" into "/".
void CheckLinkPath(std::string_view raw) {
  const std::string path = vestrel::LinkPathOf(raw);
  FUZZ_CHECK(path.size() == raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    FUZZ_CHECK(path[i] == raw[i] || (raw[i] == '\\' && path[i] == '/'));
  }
}

/// True when some "/"-separated step of `path` is "." or "..".
bool HasDotStep(std::string_view path) {
  size_t start = 0;
  for (size_t slash = path.find('/'); slash != std::string_view::npos;
       slash = path.find('/', start)) {
    const std::string_view step = path.substr(start, slash - start);
    if (step == "." || step == "..") return true;
    start = slash + 1;
  }
  return false;
}

/// True for a directory path as the check run sets it: absolute, normalised,
/// ending with "/".
bool IsDirectoryPath(std::string_view dir) {
  return dir.starts_with('/') && dir.ends_with('/') && !HasDotStep(dir);
}

/// A target resolved from well-formed bases is a full path whose "." and ".."
/// steps are gone; the lone "./" link keeps its "./" as written.
void CheckResolvedTarget(std::string_view target) {
  FUZZ_CHECK(target.starts_with('/'));
  if (target.ends_with("/./")) target.remove_suffix(2);
  FUZZ_CHECK(!HasDotStep(target));
}

/// The broken-link line of `page`: the page whole, padded to 40 bytes, the
/// line number in its columns, and the target after it, never cut.
std::string_view TargetOf(const std::string& line, const std::string& page) {
  const size_t padded = std::max<size_t>(page.size(), 40);
  FUZZ_CHECK(line.starts_with(page));
  FUZZ_CHECK(line.compare(padded, 7, "  Line=") == 0);
  FUZZ_CHECK(line.compare(padded + 13, 5, "  :  ") == 0);
  return std::string_view(line).substr(padded + 18);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FixedSite site;
  const Fields fields = ParseFields(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckPathUtilities(fields.raw);
  CheckLinkPath(fields.raw);

  const std::string page = std::string(fields.dir) + "p.html";
  site.StartPage(page);
  site.state.CurrentDir = fields.dir;
  site.state.SiteRoot = fields.root;
  const std::string path =
      fields.path ? std::string(*fields.path) : vestrel::LinkPathOf(fields.raw);
  vestrel::ResolveLink(site.ctx, fields.raw, path);

  FUZZ_CHECK(site.memo.black() == site.state.BrokenCount && site.memo.black() <= 1);
  const bool wellFormed =
      IsDirectoryPath(fields.dir) && (fields.root.empty() || IsDirectoryPath(fields.root));
  // The broken-link line comes after a file URL warning, so it is the last.
  if (wellFormed && site.memo.black() == 1) {
    const std::string_view target = TargetOf(site.memo.last(), page);
    CheckResolvedTarget(target);
  }
  return 0;
}
