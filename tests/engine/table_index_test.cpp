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

TEST(PathTable, FindsEveryEntryThroughManyGrowths) {
  // Enough texts for the arena and the slots to grow many times, each entry
  // read back and found after the last growth.
  const std::vector<std::string> texts = SitePaths(20000);
  PathTable table;
  for (size_t entry = 0; entry < texts.size(); ++entry)
    ASSERT_EQ(table.Add(texts[entry]), static_cast<int32_t>(entry));
  ASSERT_EQ(table.size(), 20000);
  for (int32_t entry = 0; entry < table.size(); ++entry) {
    ASSERT_EQ(table[entry], texts[static_cast<size_t>(entry)]);
    ASSERT_EQ(table.Find(texts[static_cast<size_t>(entry)]), entry) << texts[entry];
  }
}

TEST(PathTable, TextsNotStoredAreNotFound) {
  PathTable table;
  EXPECT_EQ(table.Find("/site/dir0/page0.html"), -1) << "nothing stored yet";
  for (const std::string& text : SitePaths(100)) table.Add(text);
  for (const std::string_view text :
       {std::string_view(""), std::string_view("/site/"), std::string_view("/site/dir0/page0.htm"),
        std::string_view("/site/dir0/page0.html "), std::string_view("/SITE/dir0/page0.html"),
        std::string_view("/site/dir0/page0.html\0", 22)})
    EXPECT_EQ(table.Find(text), -1) << text;
}

TEST(PathTable, KeepsTextsOfEverySizeAndByte) {
  // The empty text, texts that are one another's beginnings, a NUL inside a
  // text, and one larger than the arena's first block.
  const std::vector<std::string> texts = {"",
                                          "/",
                                          "/a",
                                          std::string("/a\0b", 4),
                                          std::string("/a\0", 3),
                                          "/a/b/",
                                          std::string(200000, 'x')};
  PathTable table;
  for (const std::string& text : texts) table.Add(text);
  for (size_t entry = 0; entry < texts.size(); ++entry) {
    const auto at = static_cast<int32_t>(entry);
    EXPECT_EQ(table[at], texts[entry]) << entry;
    EXPECT_EQ(table.Find(texts[entry]), at) << entry;
  }
}

TEST(PathTable, TheFirstEntryOfATextWinsAndEveryEntryIsKept) {
  PathTable table;
  for (const char* text : {"/a/", "/b/", "/a/", "/b/"}) table.Add(text);
  EXPECT_EQ(table.size(), 4);
  EXPECT_EQ(table[2], "/a/");
  EXPECT_EQ(table.Find("/a/"), 0);
  EXPECT_EQ(table.Find("/b/"), 1);
}

TEST(PathTable, StoresATextTakenFromItselfWhileItGrows) {
  // A view into the table is read before the arena moves: each text stored
  // again from the table's own bytes, over as many growths.
  PathTable table;
  table.Add("/site/first.html");
  for (int n = 0; n < 5000; ++n) table.Add(table[n]);
  for (int32_t entry = 0; entry < table.size(); ++entry)
    ASSERT_EQ(table[entry], "/site/first.html") << entry;
  EXPECT_EQ(table.Find("/site/first.html"), 0);
}

TEST(PathTable, ClearForgetsEveryEntry) {
  const std::vector<std::string> texts = SitePaths(200);
  PathTable table;
  for (const std::string& text : texts) table.Add(text);
  table.Clear();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.Find(texts[5]), -1);
  EXPECT_EQ(table.Add(texts[5]), 0) << "numbered from 0 again";
  EXPECT_EQ(table.Find(texts[5]), 0);
  EXPECT_EQ(table.Find(texts[6]), -1);
}

}  // namespace
}  // namespace vestrel
