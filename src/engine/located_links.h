// The local links of a page located ahead of their resolution, on the thread
// that read the page: the full path of each one's target and the inventory
// file that path names. The inventory and the site's roots do not change
// during a check, so this is what resolution would find itself; resolution,
// which alone marks, queues and reports, then builds no path and probes no
// index for those links. Only a value's first link on the page is located: a
// later one takes its verdict from the page's earlier link, and a link located
// is known to have none before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/page_verdicts.h"
#include "engine/table_index.h"

namespace vestrel {

/// What the inventory holds at a path.
struct InventoryMatch {
  int32_t entry = -1;  ///< the file entry, or -1 when no file is there
  bool exact = false;  ///< the path is the entry's own name, not one through an alias
};

/// A link's target, located ahead.
struct LocatedTarget {
  std::string_view path;
  InventoryMatch match;
};

class LocatedLinks {
 public:
  /// Forgets the last page's targets; the room made stays.
  void Clear() {
    texts_.clear();
    targets_.clear();
    seen_.Clear();
  }
  /// True the first time the page's local link value `value` is met, which
  /// it records.
  bool FirstOnPage(std::string_view value) { return seen_.AddGood(value); }
  /// Link `link` of the page, after those added before, leads to `path`,
  /// where the inventory holds `match`; it is not located when the page's
  /// targets outgrow their index.
  void Add(size_t link, std::string_view path, InventoryMatch match = {}) {
    if (texts_.size() + path.size() > UINT32_MAX || link > UINT32_MAX) return;
    targets_.push_back(Target{static_cast<uint32_t>(link), static_cast<uint32_t>(texts_.size()),
                              static_cast<uint32_t>(path.size()), match, HashText(path)});
    texts_.append(path);
  }
  /// The targets added, in link order.
  size_t size() const { return targets_.size(); }
  std::string_view PathAt(size_t target) const {
    return std::string_view(texts_).substr(targets_[target].at, targets_[target].size);
  }
  /// HashText of target `target`'s path, taken once for its lookups.
  size_t HashAt(size_t target) const { return targets_[target].hash; }
  /// The inventory holds `match` at target `target`'s path.
  void SetMatch(size_t target, InventoryMatch match) { targets_[target].match = match; }
  /// The target of link `link` of the page, when it was located. Links are
  /// asked for in order: `next`, 0 for the page's first, is where the search
  /// starts, and moves past what it finds.
  std::optional<LocatedTarget> Of(size_t link, size_t& next) const {
    if (next >= targets_.size() || targets_[next].link != link) return std::nullopt;
    const Target& target = targets_[next++];
    return LocatedTarget{std::string_view(texts_).substr(target.at, target.size), target.match};
  }

 private:
  struct Target {
    uint32_t link;  ///< the link's index in its page
    uint32_t at;    ///< where its path begins in texts_
    uint32_t size;
    InventoryMatch match;
    size_t hash;
  };

  std::string texts_;            ///< the targets' paths, one after another
  std::vector<Target> targets_;  ///< in link order, one per value first met
  PageVerdicts seen_;            ///< the values met on this page, as keys only
};

}  // namespace vestrel
