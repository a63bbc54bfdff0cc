// Usage marks and the page queue: what resolution records for a local target
// that the inventory holds, and the pages still to scan.
#pragma once

#include <string>
#include <string_view>

#include "engine/check_tables.h"
#include "engine/findings.h"

namespace vestrel {

/// Marks every inventoried directory that the directory part of `path` (up to
/// its last "/") passes through, under any of their names, and every one
/// above them.
void MarkDirectoriesOf(Inventory& inventory, std::string_view path);

/// Marks file entry `entry`, used under the name `usedAs`, and the
/// directories of that name.
void MarkFileUsed(Inventory& inventory, int32_t entry, std::string_view usedAs);

/// Marks the root page's own inventory entry, and no directory by it: the
/// check starts there.
void MarkRootPageUsed(Inventory& inventory, std::string_view rootPage);

/// Appends `path` to the queue unless it is there already. When the queue has
/// reached `limit` pages (0: none) the page is not stored, and `findings`
/// hears of it once per run.
void QueuePage(PageQueue& queue, std::string_view path, int32_t limit, Findings& findings);

/// Starts the queue of a check run with the root page alone.
void RestartPageQueue(PageQueue& queue, const std::string& rootPage);

}  // namespace vestrel
