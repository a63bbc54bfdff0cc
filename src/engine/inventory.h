// The site inventory walk: every file and directory under the root directory,
// breadth first, in byte order within each directory, with their marks
// cleared.
#pragma once

#include <string>
#include <vector>

#include "engine/check_tables.h"
#include "engine/notices.h"

namespace vestrel {

/// Walks the tree under `root` (a directory path ending with "/") into the
/// inventory. False when the walk stopped at the file or directory limit,
/// after one notice saying which. Unless `walkOutside`, a link to a directory
/// outside `root` is left out, with a notice naming it and where it leads.
/// Of `ownFiles`, a temporary one is left out and the others are recorded in
/// the inventory's own entries.
bool BuildSiteInventory(Inventory& inventory, const std::string& root, Notices& notices,
                        const TableLimits& limits = {}, bool walkOutside = true,
                        const std::vector<OwnFile>& ownFiles = {});

}  // namespace vestrel
