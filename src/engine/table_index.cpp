#include "engine/table_index.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace vestrel {
namespace {

constexpr size_t kInitialSlots = 64;
constexpr size_t kInitialArena = size_t{64} << 10;
constexpr size_t kRecordAlign = 8;
/// Records are referred to in units of kRecordAlign bytes by 32-bit numbers.
constexpr size_t kArenaMax = (size_t{std::numeric_limits<uint32_t>::max()} - 1) * kRecordAlign;
constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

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

PathTable::PathTable(const PathTable& other)
    : arenaUsed_(other.arenaUsed_),
      records_(other.records_),
      slots_(other.slots_),
      slotBits_(other.slotBits_),
      indexed_(other.indexed_) {
  Reserve(other.arenaUsed_);
  if (other.arenaUsed_ > 0) std::memcpy(arena_.get(), other.arena_.get(), other.arenaUsed_);
}

PathTable& PathTable::operator=(const PathTable& other) {
  if (this != &other) *this = PathTable(other);
  return *this;
}

PathTable::Header PathTable::HeaderOf(uint32_t record) const {
  Header header;
  std::memcpy(&header, arena_.get() + (record - 1) * kRecordAlign, sizeof header);
  return header;
}

std::string_view PathTable::TextOf(uint32_t record) const {
  return {arena_.get() + (record - 1) * kRecordAlign + sizeof(Header), HeaderOf(record).size};
}

// The slot's place comes from the tag by a multiply, so that texts sharing a
// place rarely share a tag, and a rehash needs nothing but the slots.
size_t PathTable::HomeOf(uint32_t tag) const {
  return static_cast<size_t>((tag * kMultiplier) >> (64 - slotBits_));
}

size_t PathTable::Probe(std::string_view text, uint32_t tag) const {
  const size_t mask = slots_.size() - 1;
  for (size_t at = HomeOf(tag);; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.record == 0) return at;
    if (slot.tag != tag) continue;
    const Header header = HeaderOf(slot.record);
    if (header.size == text.size() &&
        std::memcmp(arena_.get() + (slot.record - 1) * kRecordAlign + sizeof header, text.data(),
                    text.size()) == 0)
      return at;
  }
}

int32_t PathTable::Find(std::string_view text, size_t hash) const {
  if (indexed_ == 0) return -1;
  const Slot& slot = slots_[Probe(text, static_cast<uint32_t>(hash))];
  return slot.record == 0 ? -1 : HeaderOf(slot.record).entry;
}

void PathTable::PrefetchSlot(size_t hash) const {
  if (indexed_ == 0) return;
  __builtin_prefetch(&slots_[HomeOf(static_cast<uint32_t>(hash))]);
}

void PathTable::PrefetchRecord(size_t hash) const {
  if (indexed_ == 0) return;
  const auto tag = static_cast<uint32_t>(hash);
  const Slot& slot = slots_[HomeOf(tag)];
  if (slot.record != 0 && slot.tag == tag)
    __builtin_prefetch(arena_.get() + (slot.record - 1) * kRecordAlign);
}

int32_t PathTable::Add(std::string_view text) {
  if (text.size() > std::numeric_limits<uint32_t>::max() ||
      records_.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::bad_alloc();
  if (4 * (indexed_ + 1) > 3 * slots_.size()) Rehash(SlotsFor(indexed_ + 1));
  const auto entry = static_cast<int32_t>(records_.size());
  const auto tag = static_cast<uint32_t>(HashText(text));
  Slot& slot = slots_[Probe(text, tag)];
  const uint32_t record = AppendRecord(text, entry);
  records_.push_back(record);
  if (slot.record == 0) {
    slot = {tag, record};
    ++indexed_;
  }
  return entry;
}

uint32_t PathTable::AppendRecord(std::string_view text, int32_t entry) {
  const size_t bytes =
      (sizeof(Header) + text.size() + kRecordAlign - 1) / kRecordAlign * kRecordAlign;
  // `text` may be a view into the arena, which growing it moves.
  const char* arena = arena_.get();
  const bool inArena = arena != nullptr && text.data() >= arena && text.data() < arena + arenaUsed_;
  const size_t from = inArena ? static_cast<size_t>(text.data() - arena) : 0;
  Reserve(arenaUsed_ + bytes);
  if (inArena) text = {arena_.get() + from, text.size()};
  char* at = arena_.get() + arenaUsed_;
  const Header header{entry, static_cast<uint32_t>(text.size())};
  std::memcpy(at, &header, sizeof header);
  if (!text.empty()) std::memcpy(at + sizeof header, text.data(), text.size());
  const auto record = static_cast<uint32_t>(arenaUsed_ / kRecordAlign + 1);
  arenaUsed_ += bytes;
  return record;
}

void PathTable::Reserve(size_t bytes) {
  if (bytes <= arenaSize_) return;
  if (bytes > kArenaMax) throw std::bad_alloc();
  size_t size = std::max(arenaSize_, kInitialArena);
  while (size < bytes) size *= 2;
  size = std::min(size, kArenaMax);
  char* grown = static_cast<char*>(std::realloc(arena_.get(), size));
  if (grown == nullptr) throw std::bad_alloc();
  static_cast<void>(arena_.release());
  arena_.reset(grown);
  arenaSize_ = size;
}

void PathTable::Clear() {
  std::fill(slots_.begin(), slots_.end(), Slot{});
  records_.clear();
  arenaUsed_ = 0;
  indexed_ = 0;
}

void PathTable::Rehash(size_t slots) {
  std::vector<Slot> old(slots);
  old.swap(slots_);
  slotBits_ = std::countr_zero(slots);
  const size_t mask = slots - 1;
  for (const Slot& slot : old) {
    if (slot.record == 0) continue;
    size_t at = HomeOf(slot.tag);
    while (slots_[at].record != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace vestrel
