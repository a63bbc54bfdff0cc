/*
 * Adds and clears paths and marks together, so one entry number serves both.
 */
#include "engine/check_tables.h"

namespace vestrel {

int32_t EntryTable::Add(std::string_view path) {
  const int32_t entry = paths.Add(path);
  used.push_back(false);
  return entry;
}

void EntryTable::Clear() {
  paths.Clear();
  used.clear();
}

}  // namespace vestrel
