// The site inventory walk: every file and directory under the root directory,
// breadth first, into FileTable and DirTable with their marks cleared.
#pragma once

#include <cstdint>
#include <string>

#include "checker/check_context.h"
#include "platform/find_file.h"

namespace vestrel {

/// Walks the tree under `root` (a directory path ending with "/"). Returns 1
/// when the walk ended normally, -1 when it stopped at the file or directory
/// limit (after telling the user once).
int32_t BuildSiteInventory(CheckContext& ctx, const std::string& root);

}  // namespace vestrel
