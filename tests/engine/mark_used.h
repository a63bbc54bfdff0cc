// Marks a link target the way resolution does for one that needs no queueing,
// for the tests of the usage marks and of the inventory's names.
#pragma once

#include <string_view>

#include "engine/check_tables.h"
#include "engine/inventory_paths.h"
#include "engine/usage_marks.h"

namespace vestrel::testing {

/// Marks the target's directories, and the target file itself when the
/// inventory holds it under any name. True when `path` is one of the site's files.
inline bool MarkUsed(Inventory& inventory, std::string_view path) {
  const int32_t entry = FindInventoryFile(inventory, path);
  if (entry < 0) {
    MarkDirectoriesOf(inventory, path);
    return false;
  }
  MarkFileUsed(inventory, entry, path);
  return true;
}

}  // namespace vestrel::testing
