// The path utilities and the resolver's path steps on arbitrary values.
// The input is up to four fields separated by NUL bytes: the page's
// directory, the site root, and one or two link values as written, each
// resolved on its own line of the page (the last field takes the rest).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extract/ascii.h"
#include "engine/extract/link_value.h"
#include "engine/link_resolver.h"
#include "engine/paths.h"
#include "fixed_site.h"
#include "fuzz_check.h"

namespace {

using vestrel::fuzz::FixedSite;

struct Fields {
  std::string_view dir;
  std::string_view root;
  std::vector<std::string_view> values;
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
  Fields fields{parts[0], parts[1], {parts[2]}};
  if (count == 4) fields.values.push_back(parts[3]);
  return fields;
}

void CheckPathUtilities(std::string_view path) {
  const std::string_view directory = vestrel::DirectoryPartOf(path);
  FUZZ_CHECK(path.starts_with(directory));
  FUZZ_CHECK(directory.empty() || directory.back() == '/');
  std::string resolved = "/site/";
  vestrel::AppendResolved(resolved, path);
  FUZZ_CHECK(resolved.starts_with('/'));
  FUZZ_CHECK(vestrel::AsciiUpper(path).size() == path.size());
}

/// The path form changes nothing but "\" into "/".
void CheckLinkPath(std::string_view value) {
  const std::string path = vestrel::LinkPathOf(value);
  FUZZ_CHECK(path.size() == value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    FUZZ_CHECK(path[i] == value[i] || (value[i] == '\\' && path[i] == '/'));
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
/// steps are gone.
void CheckResolvedTarget(std::string_view target) {
  FUZZ_CHECK(target.starts_with('/'));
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
  static vestrel::PageLinks links;
  const Fields fields = ParseFields(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string page = std::string(fields.dir) + "p.html";
  site.StartPage(page);
  site.tables.siteRoot = fields.root;
  vestrel::LinkResolver resolver(site.tables, site.findings);
  resolver.StartPage(page);
  const bool wellFormed =
      IsDirectoryPath(fields.dir) && (fields.root.empty() || IsDirectoryPath(fields.root));

  for (size_t i = 0; i < fields.values.size(); ++i) {
    const std::string_view value = fields.values[i];
    CheckPathUtilities(value);
    CheckLinkPath(value);
    const int black = site.report.black();
    const int broken = resolver.brokenLinks() + resolver.outsideLinks();
    // Of the kind extraction gives it.
    links.Clear();
    links.Add(value, {static_cast<int32_t>(i), 1});
    resolver.ResolveAll(links);
    const int newLines = site.report.black() - black;
    // A link to a file outside the site the Japanese report shows as broken.
    FUZZ_CHECK(newLines == resolver.brokenLinks() + resolver.outsideLinks() - broken &&
               newLines <= 1);
    FUZZ_CHECK(site.findings.counts().brokenLinks == resolver.brokenLinks());
    FUZZ_CHECK(site.findings.counts().outsideLinks == resolver.outsideLinks());
    // The broken-link line comes after a file URL warning, so it is the last.
    if (wellFormed && newLines == 1) CheckResolvedTarget(TargetOf(site.report.last(), page));
  }
  FUZZ_CHECK(site.notices.shown() == 0);
  return 0;
}
