#include "engine/check_tables.h"

#include <utility>

namespace vestrel {

int32_t EntryTable::Add(std::string path) {
  const auto entry = static_cast<int32_t>(paths.size());
  paths.push_back(std::move(path));
  used.push_back(false);
  index.Insert(paths, entry);
  return entry;
}

void EntryTable::Clear() {
  paths.clear();
  used.clear();
  index.Clear();
}

}  // namespace vestrel
