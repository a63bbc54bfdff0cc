#include "engine/usage_marks.h"

namespace vestrel {
namespace {

/// Marks every inventoried directory that is `dir` itself or one of its
/// ancestors. Every entry begins with the root directory (entry 0), and the
/// walk stores a directory only after the one that holds it, so those entries
/// are the leading parts of `dir` from the root down, without a gap: the first
/// leading part that is not inventoried ends the search. Marks are only ever
/// set this way, so a marked directory has every ancestor marked already.
void MarkDirectories(Inventory& inventory, std::string_view dir) {
  if (inventory.dirCount == 0 || !dir.starts_with(inventory.dirs[0])) return;
  if (const int32_t entry = inventory.dirIndex.Find(inventory.dirs, dir); entry >= 0) {
    if (inventory.dirUsed[entry]) return;
  }
  size_t length = inventory.dirs[0].size();
  while (true) {
    const int32_t entry = inventory.dirIndex.Find(inventory.dirs, dir.substr(0, length));
    if (entry < 0) return;
    inventory.dirUsed[entry] = true;
    size_t slash = dir.find('/', length);
    if (slash == std::string_view::npos) return;
    length = slash + 1;
  }
}

}  // namespace

bool MarkUsed(Inventory& inventory, std::string_view path) {
  // The directory part: up to and including the last "/", empty without one.
  size_t slash = path.rfind('/');
  MarkDirectories(inventory,
                  slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
  const int32_t entry = inventory.fileIndex.Find(inventory.files, path);
  if (entry < 0) return false;
  inventory.fileUsed[entry] = true;
  return true;
}

void MarkRootPageUsed(Inventory& inventory, std::string_view rootPage) {
  const int32_t entry = inventory.fileIndex.Find(inventory.files, rootPage);
  if (entry >= 0) inventory.fileUsed[entry] = true;
}

void QueuePage(PageQueue& queue, std::string_view path, Findings& findings) {
  if (queue.index.Find(queue.pages, path) >= 0) return;
  if (queue.count >= kPageCapacity) {
    if (!queue.fullReported) {
      findings.TableFull(FullTable::kPageQueue);
      queue.fullReported = true;
    }
    return;
  }
  queue.pages[queue.count] = path;
  queue.index.Insert(queue.pages, queue.count++);
}

void RestartPageQueue(PageQueue& queue, const std::string& rootPage) {
  queue.pages[0] = rootPage;
  queue.count = 1;
  queue.index.Clear();
  queue.index.Insert(queue.pages, 0);
  queue.fullReported = false;
}

}  // namespace vestrel
