/*
 * Gives the tests the inventoried files and directories relative to the site's root, so that
 * expectations need not spell the root out.
 */
#include "hostile_site.h"

#include "support/path_texts.h"

namespace vestrel::testing {
namespace {

// A path outside the root is kept whole behind a question mark, so it cannot pass for a relative
// one.
std::vector<std::string> Relative(const std::vector<std::string>& table, const std::string& root) {
  std::vector<std::string> relative;
  for (const std::string& path : table)
    relative.push_back(path.starts_with(root) ? path.substr(root.size()) : "?" + path);
  return relative;
}

}  // namespace

std::vector<std::string> HostileSite::Files() const {
  return Relative(TextsOf(check_.tables.inventory.files.paths), root());
}

std::vector<std::string> HostileSite::Dirs() const {
  return Relative(TextsOf(check_.tables.inventory.dirs.paths), root());
}

}  // namespace vestrel::testing
