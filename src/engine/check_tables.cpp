#include "engine/check_tables.h"

namespace vestrel {

void InitCheckTables(CheckTables& tables) {
  tables = CheckTables{};
  Inventory& inventory = tables.inventory;
  inventory.files.resize(kFileCapacity);
  inventory.fileUsed.resize(kFileCapacity, false);
  inventory.dirs.resize(kDirCapacity);
  inventory.dirUsed.resize(kDirCapacity, false);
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
