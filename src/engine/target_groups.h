// Findings grouped by their target: one missing file that a thousand pages
// link to is one thing to fix.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vestrel {

/// The items (anything with a `target`) grouped by target, the groups in the
/// order their targets first come, each group's items in their own order.
template <typename Item>
std::vector<std::vector<const Item*>> GroupsByTarget(std::span<const Item> items) {
  std::vector<std::vector<const Item*>> groups;
  std::unordered_map<std::string_view, size_t> byTarget;
  for (const Item& item : items) {
    const auto [at, added] = byTarget.emplace(item.target, groups.size());
    if (added) groups.emplace_back();
    groups[at->second].push_back(&item);
  }
  return groups;
}

}  // namespace vestrel
