/*
 * Lists the inventory's valid files and directories relative to the site root, so that tests can
 * compare whole tables.
 */
#include "hostile_site.h"

namespace vestrel::testing {
namespace {

std::vector<std::string> Relative(const std::vector<std::string>& table, int32_t count,
                                  const std::string& root) {
  std::vector<std::string> relative;
  for (int32_t i = 0; i < count; ++i) {
    // An entry outside the root keeps its full path behind a "?", as in "?/x/a", so it stands out
    // in a comparison.
    relative.push_back(table[i].starts_with(root) ? table[i].substr(root.size()) : "?" + table[i]);
  }
  return relative;
}

}  // namespace

std::vector<std::string> HostileSite::Files() const {
  return Relative(check_.tables.inventory.files, check_.tables.inventory.fileCount, root());
}

std::vector<std::string> HostileSite::Dirs() const {
  return Relative(check_.tables.inventory.dirs, check_.tables.inventory.dirCount, root());
}

}  // namespace vestrel::testing
