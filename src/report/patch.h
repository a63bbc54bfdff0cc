// The patch that --fix writes: a unified diff that rewrites link values in
// their pages and changes nothing else, for `git apply` or `patch -p1` from
// the site root. The site itself is never written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel::report {

/// One link value to rewrite: where it stands in its page (the engine's
/// line, from 0, and column, from 1 in bytes), the bytes there now and the
/// bytes to put instead. Suggestions make them; so may any other finding
/// that knows the better value (a redirect's final URL).
struct Rewrite {
  std::string page;  ///< full path
  int32_t line = 0;
  int32_t column = 1;
  std::string oldValue;
  std::string newValue;
};

/// Reads a page's bytes; false when it cannot.
using PageReader = bool (*)(const std::string& path, std::string& bytes);
/// Reads the regular file at `path` whole.
bool ReadWholePage(const std::string& path, std::string& bytes);

/// The unified diff of `rewrites`, pages named relative to `siteRoot` (ending
/// with "/") as "a/NAME" and "b/NAME", pages in the order first named. A
/// rewrite whose old value does not stand at its place, that overlaps
/// another, or whose page cannot be read or lies outside the site root is
/// left out and named in `skipped`, one line each.
std::string WritePatch(std::span<const Rewrite> rewrites, std::string_view siteRoot,
                       std::vector<std::string>& skipped, PageReader read = ReadWholePage);

}  // namespace vestrel::report
