#include "engine/usage_marks.h"

namespace vestrel {
namespace {

void MarkDirectories(Inventory& inventory, std::string_view dir);

/// Marks directory entry `entry`, through the entry that keeps its mark. A
/// keeper under another name gets the directories above that name marked too.
void MarkDirectory(Inventory& inventory, int32_t entry) {
  const int32_t keeper = inventory.dirMarkedAt[entry];
  if (inventory.dirUsed[keeper]) return;
  inventory.dirUsed[keeper] = true;
  if (keeper == entry) return;
  const std::string_view path = inventory.dirs[keeper];
  MarkDirectories(inventory, path.substr(0, path.rfind('/', path.size() - 2) + 1));
}

/// Marks every inventoried directory that is `dir` itself or one of its
/// ancestors. Every entry begins with the root directory (entry 0), and the
/// walk stores a directory only after the one that holds it, so those entries
/// are the leading parts of `dir` from the root down, without a gap: the first
/// leading part that is not inventoried ends the search. A directory that
/// keeps its own mark is marked only with every ancestor, so once it is marked
/// there is nothing more to do.
void MarkDirectories(Inventory& inventory, std::string_view dir) {
  if (inventory.dirCount == 0 || !dir.starts_with(inventory.dirs[0])) return;
  if (const int32_t entry = inventory.dirIndex.Find(inventory.dirs, dir); entry >= 0) {
    if (inventory.dirMarkedAt[entry] == entry && inventory.dirUsed[entry]) return;
  }
  size_t length = inventory.dirs[0].size();
  while (true) {
    const int32_t entry = inventory.dirIndex.Find(inventory.dirs, dir.substr(0, length));
    if (entry < 0) return;
    MarkDirectory(inventory, entry);
    size_t slash = dir.find('/', length);
    if (slash == std::string_view::npos) return;
    length = slash + 1;
  }
}

}  // namespace

void MarkDirectoriesOf(Inventory& inventory, std::string_view path) {
  // The directory part: up to and including the last "/", empty without one.
  const size_t slash = path.rfind('/');
  MarkDirectories(inventory,
                  slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
}

void MarkFileUsed(Inventory& inventory, int32_t entry) {
  MarkDirectoriesOf(inventory, inventory.files[entry]);
  inventory.fileUsed[inventory.fileMarkedAt[entry]] = true;
}

bool MarkUsed(Inventory& inventory, std::string_view path) {
  const int32_t entry = inventory.fileIndex.Find(inventory.files, path);
  if (entry < 0) {
    MarkDirectoriesOf(inventory, path);
    return false;
  }
  MarkFileUsed(inventory, entry);
  return true;
}

void MarkRootPageUsed(Inventory& inventory, std::string_view rootPage) {
  const int32_t entry = inventory.fileIndex.Find(inventory.files, rootPage);
  if (entry >= 0) inventory.fileUsed[inventory.fileMarkedAt[entry]] = true;
}

void QueuePage(PageQueue& queue, std::string_view path, int32_t limit, Findings& findings) {
  if (queue.index.Find(queue.pages, path) >= 0) return;
  if (LimitReached(queue.count, limit)) {
    if (!queue.fullReported) {
      findings.TableFull(FullTable::kPageQueue, limit);
      queue.fullReported = true;
    }
    return;
  }
  MakeRoomFor(queue.pages, queue.count);
  queue.pages[queue.count] = path;
  queue.index.Insert(queue.pages, queue.count++);
}

void RestartPageQueue(PageQueue& queue, const std::string& rootPage) {
  MakeRoomFor(queue.pages, 0);
  queue.pages[0] = rootPage;
  queue.count = 1;
  queue.index.Clear();
  queue.index.Insert(queue.pages, 0);
  queue.fullReported = false;
}

}  // namespace vestrel
