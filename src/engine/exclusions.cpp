#include "engine/exclusions.h"

namespace vestrel {

bool Exclusions::LeavesOut(const CheckTables& tables, std::string_view fullPath) const {
  if (!path) return false;
  // The inventory's first directory is the root page's own.
  const Inventory& inventory = tables.inventory;
  if (inventory.dirCount > 0 && fullPath.starts_with(inventory.dirs[0]))
    fullPath.remove_prefix(inventory.dirs[0].size());
  return path(fullPath);
}

}  // namespace vestrel
