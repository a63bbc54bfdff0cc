// An index over the texts of a table (the inventory's paths, the page queue):
// finds the entry that holds a text in constant time. It keeps only entry
// numbers and hashes, in one open-addressed array, so that indexing the site
// copies no path and makes no allocation per entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

/// A hash of `text`, the one the index uses: fast on long paths.
size_t HashText(std::string_view text);

class TableIndex {
 public:
  /// The first indexed entry of `table` whose text is `text`, or -1.
  int32_t Find(const std::vector<std::string>& table, std::string_view text) const;

  /// Indexes entry `entry` of `table` under its present text, unless an entry
  /// with the same text is indexed already. An indexed entry's text must not
  /// change while the index is in use.
  void Insert(const std::vector<std::string>& table, int32_t entry);

  /// Forgets every entry; the room made stays.
  void Clear();
  size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }

 private:
  struct Slot {
    uint32_t hash = 0;   ///< low bits of the text's hash, to pass over most others unread
    int32_t entry = -1;  ///< -1: free
  };

  /// The slot that holds `text`, or the free slot where it would go.
  size_t Probe(const std::vector<std::string>& table, std::string_view text, size_t hash) const;
  void Rehash(size_t slots);

  std::vector<Slot> slots_;  ///< a power of two in size, at most three quarters full
  size_t count_ = 0;
};

}  // namespace vestrel
