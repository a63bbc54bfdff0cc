// The texts of a path table as a list, to compare with what a test expects.
#pragma once

#include <string>
#include <vector>

#include "engine/table_index.h"

namespace vestrel::testing {

inline std::vector<std::string> TextsOf(const PathTable& table) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < table.size(); ++i) texts.emplace_back(table[i]);
  return texts;
}

}  // namespace vestrel::testing
