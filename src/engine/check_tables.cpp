/*
 * Presizes the tables of a check and later empties them by assigning a fresh value.
 */
#include "engine/check_tables.h"

namespace vestrel {

void InitCheckTables(CheckTables& tables) {
  // Also resets limits, walkOutside, rootPage and siteRoot, so set those after this call.
  tables = CheckTables{};
  Inventory& inventory = tables.inventory;
  // Only slots are made here: fileCount stays 0, so none holds a valid entry yet.
  inventory.files.resize(kFileCapacity);
  inventory.fileUsed.resize(kFileCapacity, false);
  inventory.fileMarkedAt.resize(kFileCapacity, 0);
  inventory.dirs.resize(kDirCapacity);
  inventory.dirUsed.resize(kDirCapacity, false);
  inventory.dirMarkedAt.resize(kDirCapacity, 0);
  inventory.fileIndex.Reserve(kFileCapacity);
  inventory.dirIndex.Reserve(kDirCapacity);
  tables.queue.pages.resize(kPageCapacity);
  tables.queue.index.Reserve(kPageCapacity);
  tables.external.links.resize(kExternalCapacity);
}

void ReleaseCheckTables(CheckTables& tables) {
  tables = CheckTables{};
}

}  // namespace vestrel
