// The texts of a table (the inventory's paths, the page queue) in the order
// stored, with an index that finds the first entry holding a text in constant
// time. Each text lies in one arena behind a header naming its entry and its
// size, and each slot of the open-addressed index holds the text's hash bits
// and where its record lies: a lookup reads its slot, and the one record only
// when the hash bits agree. A table of strings read three places per entry
// compared (the slot, the string, its bytes), and spent an allocation and a
// string's header on every path.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace vestrel {

/// A hash of `text`, the one the index uses: fast on long paths.
size_t HashText(std::string_view text);

class PathTable {
 public:
  PathTable() = default;
  PathTable(const PathTable& other);
  PathTable& operator=(const PathTable& other);
  PathTable(PathTable&&) noexcept = default;
  PathTable& operator=(PathTable&&) noexcept = default;
  ~PathTable() = default;

  int32_t size() const { return static_cast<int32_t>(records_.size()); }
  bool empty() const { return records_.empty(); }
  /// The text of entry `entry`; the view lasts until the next Add or Clear.
  std::string_view operator[](int32_t entry) const {
    return TextOf(records_[static_cast<size_t>(entry)]);
  }

  /// The first entry whose text is `text`, or -1.
  int32_t Find(std::string_view text) const { return Find(text, HashText(text)); }
  /// Find, for a caller that has the text's HashText already.
  int32_t Find(std::string_view text, size_t hash) const;
  /// Asks the cache for the slot a Find of the text of hash `hash` reads
  /// first, so that a run of lookups can fetch their slots a few lookups
  /// ahead.
  void PrefetchSlot(size_t hash) const;
  /// Asks the cache for the record of the text of hash `hash`, when its slot
  /// (fetched by PrefetchSlot a while before) names one that may hold it.
  void PrefetchRecord(size_t hash) const;
  /// Stores `text` as the last entry and returns that entry. Find keeps giving
  /// the first entry of a text stored twice.
  int32_t Add(std::string_view text);
  /// Forgets every entry; the room made stays.
  void Clear();

 private:
  /// What precedes a text in the arena.
  struct Header {
    int32_t entry;
    uint32_t size;
  };
  struct Slot {
    uint32_t tag = 0;     ///< 32 bits of the text's hash, to pass over most others unread
    uint32_t record = 0;  ///< the record's offset in the arena in units of 8 bytes, plus 1; 0: free
  };
  struct FreeBytes {
    void operator()(char* bytes) const { std::free(bytes); }
  };

  std::string_view TextOf(uint32_t record) const;
  Header HeaderOf(uint32_t record) const;
  /// The slot that holds `text`, or the free slot where it would go.
  size_t Probe(std::string_view text, uint32_t tag) const;
  size_t HomeOf(uint32_t tag) const;
  /// Appends a record for `text` as entry `entry` and returns its reference.
  uint32_t AppendRecord(std::string_view text, int32_t entry);
  void Reserve(size_t bytes);
  void Rehash(size_t slots);

  /// Records, each 8-byte aligned: a header and the text's bytes. It grows
  /// with realloc, which moves large blocks without copying them.
  std::unique_ptr<char, FreeBytes> arena_;
  size_t arenaUsed_ = 0;
  size_t arenaSize_ = 0;
  std::vector<uint32_t> records_;  ///< each entry's record
  std::vector<Slot> slots_;        ///< a power of two in size, at most three quarters full
  int slotBits_ = 0;               ///< log2 of the slot count
  size_t indexed_ = 0;             ///< slots in use: the distinct texts
};

}  // namespace vestrel
