#include "engine/check_tables.h"

#include <gtest/gtest.h>

namespace vestrel {
namespace {

TEST(CheckTables, StartEmptyAtTheirCapacities) {
  CheckTables tables;
  InitCheckTables(tables);
  const Inventory& inventory = tables.inventory;
  EXPECT_EQ(inventory.files.size(), size_t{kFileCapacity});
  EXPECT_EQ(inventory.fileUsed.size(), size_t{kFileCapacity});
  EXPECT_EQ(inventory.dirs.size(), size_t{kDirCapacity});
  EXPECT_EQ(inventory.dirUsed.size(), size_t{kDirCapacity});
  EXPECT_EQ(tables.queue.pages.size(), size_t{kPageCapacity});
  EXPECT_EQ(tables.external.links.size(), size_t{kExternalCapacity});
  for (int32_t count :
       {inventory.fileCount, inventory.dirCount, tables.queue.count, tables.external.count})
    EXPECT_EQ(count, 0);
  for (const std::string* text : {&tables.rootPage, &tables.siteRoot, &tables.rootRelativeBase})
    EXPECT_TRUE(text->empty());
  for (bool mark : inventory.fileUsed) ASSERT_FALSE(mark);
  for (bool mark : inventory.dirUsed) ASSERT_FALSE(mark);
  for (const ExternalLink& link : tables.external.links) {
    ASSERT_TRUE(link.page.empty() && link.url.empty());
    ASSERT_EQ(link.line, 0);
    ASSERT_FALSE(link.confirmed);
  }
}

TEST(CheckTables, InitForgetsEverythingEarlier) {
  CheckTables tables;
  InitCheckTables(tables);
  Inventory& inventory = tables.inventory;
  inventory.files[0] = "/site/index.html";
  inventory.fileUsed[0] = true;
  inventory.fileCount = 1;
  inventory.fileIndex.Insert(inventory.files, 0);
  tables.queue.pages[0] = "/site/index.html";
  tables.queue.index.Insert(tables.queue.pages, 0);
  tables.queue.fullReported = true;
  InitCheckTables(tables);
  EXPECT_EQ(inventory.fileCount, 0);
  EXPECT_TRUE(inventory.files[0].empty());
  EXPECT_FALSE(inventory.fileUsed[0]);
  EXPECT_TRUE(inventory.fileIndex.Empty());
  EXPECT_TRUE(tables.queue.index.Empty());
  EXPECT_FALSE(tables.queue.fullReported);
}

TEST(CheckTables, ReleaseLeavesNothing) {
  CheckTables tables;
  InitCheckTables(tables);
  tables.rootPage = "/site/index.html";
  ReleaseCheckTables(tables);
  EXPECT_TRUE(tables.inventory.files.empty());
  EXPECT_TRUE(tables.inventory.dirs.empty());
  EXPECT_TRUE(tables.queue.pages.empty());
  EXPECT_TRUE(tables.external.links.empty());
  EXPECT_TRUE(tables.rootPage.empty());
}

}  // namespace
}  // namespace vestrel
