/*
 * Maps lower-cased file paths to their entries on the first Find; files added to the inventory
 * later are not seen.
 */
#include "engine/letter_case.h"

#include "engine/extract/ascii.h"

namespace vestrel {

int32_t LetterCaseIndex::Find(std::string_view path) {
  if (!built_) {
    const PathTable& files = inventory_.files.paths;
    entries_.reserve(static_cast<size_t>(files.size()));
    for (int32_t i = 0; i < files.size(); ++i) {
      const auto [found, added] = entries_.emplace(AsciiLower(files[i]), i);
      // A third file of the same name lands here too.
      if (!added) found->second = kSeveral;
    }
    built_ = true;
  }
  const auto found = entries_.find(AsciiLower(path));
  return found == entries_.end() ? -1 : found->second;
}

}  // namespace vestrel
