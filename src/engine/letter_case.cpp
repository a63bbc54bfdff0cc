#include "engine/letter_case.h"

#include "engine/extract/ascii.h"

namespace vestrel {

std::string AsciiLowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

int32_t LetterCaseIndex::Find(std::string_view path) {
  if (!built_) {
    const std::vector<std::string>& files = inventory_.files.paths;
    entries_.reserve(files.size());
    for (int32_t i = 0; i < static_cast<int32_t>(files.size()); ++i) {
      const auto [found, added] = entries_.emplace(AsciiLowerCase(files[i]), i);
      if (!added) found->second = -1;
    }
    built_ = true;
  }
  const auto found = entries_.find(AsciiLowerCase(path));
  return found == entries_.end() ? -1 : found->second;
}

}  // namespace vestrel
