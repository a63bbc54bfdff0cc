/*
 * Sorts unused paths under their outermost unused directory by looking up ever longer leading
 * parts of each path in a hash map. One pass over the directories splits topmost from nested ones,
 * then nested ones and files join their groups by index. The map keys view the caller's text.
 */
#include "engine/unused_listing.h"

#include <optional>
#include <unordered_map>

namespace vestrel {
namespace {

// The group of the outermost directory of `groups` that holds `path`
// (not `path` itself), or nothing.
std::optional<size_t> OutermostGroupOf(std::string_view path,
                                       const std::unordered_map<std::string_view, size_t>& groups) {
  // The bound skips a slash that ends the path: "a/b/" tries only "a/", so no directory matches
  // itself.
  for (size_t slash = path.find('/'); slash != std::string_view::npos && slash + 1 < path.size();
       slash = path.find('/', slash + 1)) {
    const auto group = groups.find(path.substr(0, slash + 1));
    if (group != groups.end()) return group->second;
  }
  return std::nullopt;
}

}  // namespace

std::string FilesBeneath(size_t files) {
  return "(" + std::to_string(files) + (files == 1 ? " file beneath)" : " files beneath)");
}

UnusedGroups GroupUnused(std::span<const std::string_view> files,
                         std::span<const std::string_view> dirs) {
  std::unordered_map<std::string_view, size_t> unused;
  for (size_t i = 0; i < dirs.size(); ++i) unused.emplace(dirs[i], i);
  UnusedGroups groups;
  std::unordered_map<std::string_view, size_t> topmost;
  std::vector<size_t> nested;
  for (size_t i = 0; i < dirs.size(); ++i) {
    if (OutermostGroupOf(dirs[i], unused)) {
      nested.push_back(i);
    } else if (topmost.emplace(dirs[i], groups.dirs.size()).second) {
      // A repeated topmost directory fails the insertion and gets no second group.
      groups.dirs.push_back({.dir = i, .files = {}, .dirs = {}});
    }
  }
  // Runs once every group exists, since a child may precede its parent in `dirs`. The dereference
  // holds because an outermost unused ancestor is itself in `topmost`.
  for (const size_t i : nested) groups.dirs[*OutermostGroupOf(dirs[i], topmost)].dirs.push_back(i);
  for (size_t i = 0; i < files.size(); ++i) {
    if (const std::optional<size_t> group = OutermostGroupOf(files[i], topmost)) {
      groups.dirs[*group].files.push_back(i);
    } else {
      groups.looseFiles.push_back(i);
    }
  }
  return groups;
}

}  // namespace vestrel
