#include "engine/usage_marks.h"

#include <string>
#include <vector>

#include "engine/inventory_paths.h"

namespace vestrel {
namespace {

/// Marks every inventoried directory that is a leading part of `dir`, from
/// the root down. The walk stores a directory only after the one that holds
/// it, so those entries are the leading parts without a gap: the first that
/// is not inventoried ends the search.
void MarkLeadingDirectories(Inventory& inventory, std::string_view dir) {
  EntryTable& dirs = inventory.dirs;
  size_t length = dirs.paths[0].size();
  while (true) {
    const int32_t entry = dirs.Find(dir.substr(0, length));
    if (entry < 0) return;
    dirs.used[entry] = true;
    size_t slash = dir.find('/', length);
    if (slash == std::string_view::npos) return;
    length = slash + 1;
  }
}

/// Marks directory entry `entry` and every one above it. A directory is
/// marked only with every ancestor, so once it is marked there is nothing
/// more to do.
void MarkWithAncestors(Inventory& inventory, int32_t entry) {
  if (!inventory.dirs.used[entry]) MarkLeadingDirectories(inventory, inventory.dirs.paths[entry]);
}

/// Marks every inventoried directory that `dir` passes through, under any of
/// their names, and every one above them.
void MarkDirectories(Inventory& inventory, std::string_view dir) {
  if (inventory.dirs.empty() || !dir.starts_with(inventory.dirs.paths[0])) return;
  if (const int32_t entry = inventory.dirs.Find(dir); entry >= 0)
    return MarkWithAncestors(inventory, entry);
  if (inventory.aliases.empty()) return MarkLeadingDirectories(inventory, dir);
  std::string name;
  std::vector<int32_t> passed;
  FollowInventoryPath(inventory, dir, name, passed);
  for (const int32_t entry : passed) MarkWithAncestors(inventory, entry);
}

}  // namespace

void MarkDirectoriesOf(Inventory& inventory, std::string_view path) {
  // The directory part: up to and including the last "/", empty without one.
  const size_t slash = path.rfind('/');
  MarkDirectories(inventory,
                  slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
}

void MarkFileUsed(Inventory& inventory, int32_t entry, std::string_view usedAs) {
  MarkDirectoriesOf(inventory, usedAs);
  inventory.files.used[entry] = true;
}

void MarkRootPageUsed(Inventory& inventory, std::string_view rootPage) {
  const int32_t entry = FindInventoryFile(inventory, rootPage);
  if (entry < 0) return;
  inventory.files.used[entry] = true;
  inventory.files.used[PreferredFileOf(inventory, entry)] = true;
}

void QueuePage(PageQueue& queue, std::string_view path, int32_t limit, Findings& findings) {
  if (queue.pages.Find(path) >= 0) return;
  const int32_t entry = queue.size();
  if (LimitReached(entry, limit)) {
    if (!queue.fullReported) {
      findings.TableFull(FullTable::kPageQueue, limit);
      queue.fullReported = true;
    }
    return;
  }
  queue.pages.Add(path);
}

void RestartPageQueue(PageQueue& queue, const std::string& rootPage) {
  queue.pages.Clear();
  queue.pages.Add(rootPage);
  queue.fullReported = false;
}

}  // namespace vestrel
