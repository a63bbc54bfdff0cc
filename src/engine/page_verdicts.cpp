/*
 * Remembers verdicts by path in an open-addressed hash table with linear probing. Find and Add
 * share SlotFor, which gives either the path's own slot or the free one where it belongs. Broken
 * targets lie end to end in one string, and a slot holds only the index of its target's end. Clear
 * must run between pages, since the keys are views.
 */
#include "engine/page_verdicts.h"

#include "engine/table_index.h"

namespace vestrel {
namespace {

// A power of two, as is each doubling of it, so that "& mask" can stand for the remainder.
constexpr size_t kInitialSlots = 64;

}  // namespace

void PageVerdicts::Clear() {
  for (const uint32_t at : usedSlots_) slots_[at] = Slot{};
  usedSlots_.clear();
  shownTexts_.clear();
  shownEnds_.clear();
}

// Needs a non-empty table; the probe ends because at least half the slots are free.
size_t PageVerdicts::SlotFor(std::string_view path, uint32_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.used || (slot.hash == hash && slot.path == path)) return at;
  }
}

bool PageVerdicts::Find(std::string_view path, Verdict& verdict) const {
  if (slots_.empty()) return false;
  const Slot& slot = slots_[SlotFor(path, static_cast<uint32_t>(HashText(path)))];
  if (!slot.used) return false;
  verdict.broken = slot.shown >= 0;
  if (verdict.broken) {
    // The target starts where the one before it ends; the view holds until shownTexts_ next
    // changes.
    const auto i = static_cast<size_t>(slot.shown);
    const uint32_t start = i == 0 ? 0 : shownEnds_[i - 1];
    verdict.shown = std::string_view(shownTexts_).substr(start, shownEnds_[i] - start);
  }
  return true;
}

bool PageVerdicts::AddGood(std::string_view path) {
  return Add(path, -1);
}

void PageVerdicts::AddBroken(std::string_view path, std::string_view shown) {
  shownTexts_.append(shown);
  shownEnds_.push_back(static_cast<uint32_t>(shownTexts_.size()));
  Add(path, static_cast<int32_t>(shownEnds_.size() - 1));
}

bool PageVerdicts::Add(std::string_view path, int32_t shown) {
  // With 64 slots the 33rd path makes 66 > 64, and the table doubles first.
  if (2 * (usedSlots_.size() + 1) > slots_.size()) Grow();
  const auto hash = static_cast<uint32_t>(HashText(path));
  const size_t at = SlotFor(path, hash);
  if (slots_[at].used) return false;
  slots_[at] = {path, hash, shown, true};
  usedSlots_.push_back(static_cast<uint32_t>(at));
  return true;
}

void PageVerdicts::Grow() {
  std::vector<Slot> old(slots_.empty() ? kInitialSlots : 2 * slots_.size());
  old.swap(slots_);
  const std::vector<uint32_t> wasUsed = std::move(usedSlots_);
  usedSlots_.clear();
  const size_t mask = slots_.size() - 1;
  for (const uint32_t from : wasUsed) {
    const Slot& slot = old[from];
    size_t at = slot.hash & mask;
    while (slots_[at].used) at = (at + 1) & mask;
    slots_[at] = slot;
    usedSlots_.push_back(static_cast<uint32_t>(at));
  }
}

}  // namespace vestrel
