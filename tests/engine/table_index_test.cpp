#include "engine/table_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestrel {
namespace {

/// A table of `count` paths that differ only near their ends, as a site's do.
std::vector<std::string> SitePaths(int count) {
  std::vector<std::string> table;
  for (int n = 0; n < count; ++n)
    table.push_back("/site/dir" + std::to_string(n % 7) + "/page" + std::to_string(n) + ".html");
  return table;
}

TEST(HashText, EveryByteOfEveryLengthCounts) {
  // A byte left out of the hash would make paths that differ only there
  // collide every time: each byte of texts of 0 to 40 bytes is changed in turn.
  for (size_t size = 0; size <= 40; ++size) {
    const std::string text(size, 'a');
    for (size_t at = 0; at < size; ++at) {
      std::string changed = text;
      changed[at] = 'b';
      EXPECT_NE(HashText(changed), HashText(text)) << "size " << size << ", byte " << at;
    }
    EXPECT_NE(HashText(text), HashText(text + 'a')) << "size " << size;
  }
}

TEST(TableIndex, FindsEveryEntryThroughManyGrowths) {
  const std::vector<std::string> table = SitePaths(10000);
  TableIndex index;
  for (int32_t entry = 0; entry < 10000; ++entry) index.Insert(table, entry);
  EXPECT_EQ(index.Size(), 10000u);
  for (int32_t entry = 0; entry < 10000; ++entry)
    ASSERT_EQ(index.Find(table, table[static_cast<size_t>(entry)]), entry) << table[entry];
}

TEST(TableIndex, TextsNotIndexedAreNotFound) {
  std::vector<std::string> table = SitePaths(100);
  table.push_back("/site/not-indexed.html");
  TableIndex index;
  EXPECT_EQ(index.Find(table, "/site/dir0/page0.html"), -1);  // nothing indexed yet
  for (int32_t entry = 0; entry < 100; ++entry) index.Insert(table, entry);
  for (const char* text : {"", "/site/", "/site/dir0/page0.htm", "/site/dir0/page0.html ",
                           "/SITE/dir0/page0.html", "/site/not-indexed.html"})
    EXPECT_EQ(index.Find(table, text), -1) << text;
}

TEST(TableIndex, TheFirstEntryOfATextWins) {
  const std::vector<std::string> table = {"/a/", "/b/", "/a/", "/b/"};
  TableIndex index;
  for (int32_t entry = 0; entry < 4; ++entry) index.Insert(table, entry);
  EXPECT_EQ(index.Size(), 2u);
  EXPECT_EQ(index.Find(table, "/a/"), 0);
  EXPECT_EQ(index.Find(table, "/b/"), 1);
}

TEST(TableIndex, ClearForgetsEveryEntry) {
  const std::vector<std::string> table = SitePaths(200);
  TableIndex index;
  for (int32_t entry = 0; entry < 200; ++entry) index.Insert(table, entry);
  index.Clear();
  EXPECT_TRUE(index.Empty());
  EXPECT_EQ(index.Find(table, table[5]), -1);
  index.Insert(table, 5);
  EXPECT_EQ(index.Find(table, table[5]), 5);
  EXPECT_EQ(index.Find(table, table[6]), -1);
}

}  // namespace
}  // namespace vestrel
