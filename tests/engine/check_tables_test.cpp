/*
 * Checks the starting state of CheckTables and how EntryTable numbers its paths. Add hands out
 * indexes from 0 in order of insertion, Find maps a path back to its index or gives -1, and used
 * holds a mark under the same index. Clear has to reset the three together.
 */
#include "engine/check_tables.h"

#include <gtest/gtest.h>

#include "support/path_texts.h"

namespace vestrel {
namespace {

TEST(CheckTables, StartEmptyWithTheWindowsCapacitiesAsLimits) {
  const CheckTables tables;
  EXPECT_TRUE(tables.inventory.files.empty());
  EXPECT_TRUE(tables.inventory.dirs.empty());
  EXPECT_EQ(tables.queue.size(), 0);
  EXPECT_EQ(tables.external.size(), 0);
  for (const std::string* text : {&tables.rootPage, &tables.siteRoot, &tables.rootRelativeBase})
    EXPECT_TRUE(text->empty());
  EXPECT_EQ(tables.limits.files, kFileCapacity);
  EXPECT_EQ(tables.limits.dirs, kDirCapacity);
  EXPECT_EQ(tables.limits.pages, kPageCapacity);
  EXPECT_EQ(tables.limits.externalLinks, kExternalCapacity);
}

TEST(EntryTable, StoresPathsInOrderUnmarkedAndFindsEach) {
  EntryTable table;
  EXPECT_EQ(table.Find("/site/a.html"), -1) << "an empty table";
  const std::vector<std::string> paths = {"/site/a.html", "/site/b.html", "/site/img/a.gif", ""};
  for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(table.Add(paths[i]), static_cast<int32_t>(i));
  ASSERT_EQ(table.size(), static_cast<int32_t>(paths.size()));
  EXPECT_EQ(testing::TextsOf(table.paths), paths);
  for (size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(table.Find(paths[i]), static_cast<int32_t>(i)) << paths[i];
    EXPECT_FALSE(table.used[i]) << paths[i];
  }
  // Near misses: one character short, one too long, and a bare directory prefix. Only a full match
  // may count.
  for (const char* absent : {"/site/a.htm", "/site/a.html/", "/site/"})
    EXPECT_EQ(table.Find(absent), -1) << absent;
}

TEST(EntryTable, ClearForgetsPathsMarksAndIndex) {
  EntryTable table;
  // The subscript's argument is evaluated before the element is accessed, so Add has already made
  // the slot for the mark.
  table.used[table.Add("/site/a.html")] = true;
  table.Clear();
  EXPECT_TRUE(table.empty());
  EXPECT_TRUE(table.used.empty());
  EXPECT_EQ(table.Find("/site/a.html"), -1);
  EXPECT_EQ(table.Add("/site/b.html"), 0) << "numbered from 0 again";
  // a.html was marked under this same index, so a mark that outlived Clear would show here.
  EXPECT_FALSE(table.used[0]);
  EXPECT_EQ(table.Find("/site/b.html"), 0);
}

}  // namespace
}  // namespace vestrel
