#include "engine/exclusions.h"

namespace vestrel {

bool Exclusions::LeavesOut(const CheckTables& tables, std::string_view fullPath) const {
  if (!path) return false;
  // The inventory's first directory is the root page's own.
  const Inventory& inventory = tables.inventory;
  if (!inventory.dirs.empty() && fullPath.starts_with(inventory.dirs.paths[0]))
    fullPath.remove_prefix(inventory.dirs.paths[0].size());
  return path(fullPath);
}

}  // namespace vestrel
