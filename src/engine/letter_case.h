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

/// `text` with the ASCII letters in lower case.
std::string AsciiLowerCase(std::string_view text);

class LetterCaseIndex {
 public:
  explicit LetterCaseIndex(const Inventory& inventory) : inventory_(inventory) {}

  /// The entry of the one file whose full path equals `path` but for letter
  /// case; -1 when none does or several do, as a guess would mislead. The
  /// index is built on the first call, so a site without broken links pays
  /// nothing.
  int32_t Find(std::string_view path);

 private:
  const Inventory& inventory_;
  bool built_ = false;
  /// Each file's full path in lower case, to its entry; -1 when several share it.
  std::unordered_map<std::string, int32_t> entries_;
};

}  // namespace vestrel
