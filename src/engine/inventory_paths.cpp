/*
 * Turns paths that go through directory aliases into the names the inventory holds, and looks
 * files and directories up by them. The lookups try the path as given first and pay for the
 * segment walk only when that misses and there are aliases. ListingOf makes no such walk: it asks
 * the tables for the path just as spelled.
 */
#include "engine/inventory_paths.h"

#include <algorithm>
#include <string>

#include "engine/paths.h"

namespace vestrel {

void FollowInventoryPath(const Inventory& inventory, std::string_view path, std::string& name,
                         std::vector<int32_t>& passed) {
  passed.clear();
  const PathTable& dirs = inventory.dirs.paths;
  if (dirs.empty() || !path.starts_with(dirs[0])) {
    name.assign(path);
    return;
  }
  name.assign(dirs[0]);
  passed.push_back(0);
  size_t at = dirs[0].size();  // where the rest of `path` begins
  for (size_t slash; (slash = path.find('/', at)) != std::string_view::npos; at = slash + 1) {
    // The limit is held against the path as written, not against the name built so far, which an
    // alias can make shorter or longer.
    if (slash + 1 > kDirPathMax) break;
    const size_t nameSize = name.size();
    name.append(path.substr(at, slash + 1 - at));
    int32_t next = inventory.dirs.Find(name);
    if (next < 0) {
      const int32_t alias = inventory.aliases.Find(name);
      if (alias >= 0) next = inventory.aliasTargets[alias];
    }
    // Taken off whether found or not: after a break `at` still points at this segment, so the last
    // append copies it once. With root /s/ and /s/new/ an alias of /s/real/, /s/new/x.html becomes
    // /s/real/x.html.
    name.resize(nameSize);
    if (next < 0 || std::find(passed.begin(), passed.end(), next) != passed.end()) break;
    passed.push_back(next);
    name.assign(dirs[next]);
  }
  name.append(path.substr(at));
}

std::string InventoryNameOf(const Inventory& inventory, std::string_view path) {
  std::string name;
  std::vector<int32_t> passed;
  FollowInventoryPath(inventory, path, name, passed);
  return name;
}

// A path the index holds as it is needs no following: only an alias path does.
int32_t FindInventoryFile(const Inventory& inventory, std::string_view path) {
  const int32_t entry = inventory.files.Find(path);
  if (entry >= 0 || inventory.aliases.empty()) return entry;
  return inventory.files.Find(InventoryNameOf(inventory, path));
}

// Inventory names spell a directory one way: the same directory is the same prefix.
bool InOtherDirectoryThanPreferred(const Inventory& inventory, int32_t entry) {
  const int32_t preferred = PreferredFileOf(inventory, entry);
  if (preferred == entry) return false;
  const PathTable& files = inventory.files.paths;
  return DirectoryPartOf(files[entry]) != DirectoryPartOf(files[preferred]);
}

std::string_view PreferredNameOf(const Inventory& inventory, std::string_view path) {
  if (inventory.preferredFiles.empty()) return path;
  const int32_t entry = FindInventoryFile(inventory, path);
  const int32_t preferred = PreferredFileOf(inventory, entry);
  // An unknown path has -1 for both and comes back unchanged. The view points into the caller's
  // text or the inventory, so it must not outlive either.
  return preferred == entry ? path : inventory.files.paths[preferred];
}

int32_t FindInventoryDir(const Inventory& inventory, std::string_view dir) {
  const int32_t entry = inventory.dirs.Find(dir);
  if (entry >= 0 || inventory.aliases.empty()) return entry;
  return inventory.dirs.Find(InventoryNameOf(inventory, dir));
}

Listing ListingOf(const Inventory& inventory, std::string_view path) {
  if (const int32_t entry = inventory.files.Find(path); entry >= 0) {
    // listedIn may be shorter than the file table; an entry past its end counts as listed nowhere.
    const int32_t dir = static_cast<size_t>(entry) < inventory.listedIn.size()
                            ? inventory.listedIn[static_cast<size_t>(entry)]
                            : -1;
    if (dir >= 0) return {ListedAs::kRegular, dir};
    return {};
  }
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash + 1 == path.size()) return {};
  const int32_t dir = inventory.dirs.Find(path.substr(0, slash + 1));
  if (dir < 0 || !inventory.listedWhole[static_cast<size_t>(dir)]) return {};
  std::string asDir(path);
  asDir.push_back('/');
  // A directory or an alias of that name means something is there, so the path is not missing.
  if (inventory.dirs.Find(asDir) >= 0 || inventory.aliases.Find(asDir) >= 0) return {};
  return {ListedAs::kMissing};
}

}  // namespace vestrel
