// The verdicts of the local links already resolved on the page at hand. A
// value met again on the same page resolves to the same target, and its first
// resolution marked and queued all there was: only a broken one has anything
// left to do, which is to be reported again. Navigation bars, tables of
// contents and generated pages repeat their links, so a repeated value costs a
// lookup in this small table instead of a path built and looked up in the
// site's inventory. Keys are views into the page's links, which outlive the
// page's resolution; the room made stays from page to page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

class PageVerdicts {
 public:
  /// Forgets the verdicts of the last page.
  void Clear();

  struct Verdict {
    bool broken = false;
    std::string_view shown;  ///< the broken target as reported
  };
  /// True, with `verdict` filled, when `path` has been resolved on this page.
  bool Find(std::string_view path, Verdict& verdict) const;

  /// Records that `path` needs nothing more: its target is good, or excluded.
  /// False, and nothing changed, when `path` has a verdict already.
  bool AddGood(std::string_view path);
  /// Records that `path` is broken, shown as `shown`.
  void AddBroken(std::string_view path, std::string_view shown);

 private:
  struct Slot {
    std::string_view path;
    uint32_t hash = 0;
    int32_t shown = -1;  ///< index of the broken target's end in shownEnds_, -1 when good
    bool used = false;
  };

  bool Add(std::string_view path, int32_t shown);
  size_t SlotFor(std::string_view path, uint32_t hash) const;
  void Grow();

  std::vector<Slot> slots_;          ///< a power of two in size, at most half full
  std::vector<uint32_t> usedSlots_;  ///< the slots to empty at the next page
  std::string shownTexts_;           ///< the broken targets, one after another
  std::vector<uint32_t> shownEnds_;
};

}  // namespace vestrel
