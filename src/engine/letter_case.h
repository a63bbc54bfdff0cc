// The inventory's files by their names in lower case, for sites served from
// hosts whose file systems ignore letter case (--ignore-case): a link that
// names a file in another case reaches it there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/check_tables.h"

namespace vestrel {

class LetterCaseIndex {
 public:
  explicit LetterCaseIndex(const Inventory& inventory) : inventory_(inventory) {}

  /// What Find gives when several files have the name but for letter case.
  static constexpr int32_t kSeveral = -2;

  /// The entry of the one file whose full path equals `path` but for letter
  /// case; -1 when none does, kSeveral when several do, as a guess would
  /// mislead. The index is built on the first call, so a site without
  /// broken links pays nothing.
  int32_t Find(std::string_view path);

 private:
  const Inventory& inventory_;
  bool built_ = false;
  /// Each file's full path in lower case, to its entry; kSeveral when several share it.
  std::unordered_map<std::string, int32_t> entries_;
};

}  // namespace vestrel
