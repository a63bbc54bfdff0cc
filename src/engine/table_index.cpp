#include "engine/table_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vestrel {
namespace {

constexpr size_t kInitialSlots = 64;

/// Slots for `entries` entries: a power of two, at least a quarter of them free
/// so that a search for a text not indexed stops soon.
size_t SlotsFor(size_t entries) {
  size_t slots = kInitialSlots;
  while (4 * entries > 3 * slots) slots *= 2;
  return slots;
}

/// Eight (four) bytes of `p` as one number, in the machine's byte order.
uint64_t Load64(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

uint32_t Load32(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

}  // namespace

// Eight bytes at a time: paths are mostly long, and share long beginnings,
// so every byte counts but each costs little. A multiply mixes each word in;
// the last step spreads the high bits down, since the index uses the low ones.
size_t HashText(std::string_view text) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  const char* p = text.data();
  size_t left = text.size();
  uint64_t hash = left * kMultiplier;
  for (; left > 8; p += 8, left -= 8) hash = (hash ^ Load64(p)) * kMultiplier;
  // The last 1 to 8 bytes, in loads of fixed size (a call to copy a varying
  // size would cost more than the rest of a short path's hash): a text of 8
  // bytes or more gives its last 8, which may overlap bytes already mixed in.
  uint64_t tail = 0;
  if (text.size() >= 8) {
    tail = Load64(text.data() + text.size() - 8);
  } else if (left >= 4) {
    tail = Load32(p) | uint64_t{Load32(p + left - 4)} << 32;
  } else {
    for (size_t i = 0; i < left; ++i) tail |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  }
  hash = (hash ^ tail) * kMultiplier;
  hash ^= hash >> 32;
  hash *= kMultiplier;
  return static_cast<size_t>(hash ^ (hash >> 29));
}

size_t TableIndex::Probe(const std::vector<std::string>& table, std::string_view text,
                         size_t hash) const {
  const size_t mask = slots_.size() - 1;
  const auto tag = static_cast<uint32_t>(hash);
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.entry < 0) return at;
    if (slot.hash == tag && table[static_cast<size_t>(slot.entry)] == text) return at;
  }
}

int32_t TableIndex::Find(const std::vector<std::string>& table, std::string_view text) const {
  if (slots_.empty()) return -1;
  return slots_[Probe(table, text, HashText(text))].entry;
}

void TableIndex::Insert(const std::vector<std::string>& table, int32_t entry) {
  if (4 * (count_ + 1) > 3 * slots_.size()) Rehash(SlotsFor(count_ + 1));
  const std::string& text = table[static_cast<size_t>(entry)];
  const size_t hash = HashText(text);
  Slot& slot = slots_[Probe(table, text, hash)];
  if (slot.entry >= 0) return;
  slot = {static_cast<uint32_t>(hash), entry};
  ++count_;
}

void TableIndex::Clear() {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  count_ = 0;
}

void TableIndex::Rehash(size_t slots) {
  std::vector<Slot> old(slots);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  // Only the stored hash bits are needed to place an entry: the table size
  // never exceeds 2^32 slots.
  for (const Slot& slot : old) {
    if (slot.entry < 0) continue;
    size_t at = slot.hash & mask;
    while (slots_[at].entry >= 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace vestrel
