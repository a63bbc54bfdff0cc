#include "checker/check_state.h"

#include <gtest/gtest.h>

namespace vestrel {
namespace {

TEST(CheckTables, StartEmptyAtTheirCapacities) {
  CheckState state;
  InitCheckTables(state);
  EXPECT_EQ(state.FileTable.size(), size_t{kFileCapacity});
  EXPECT_EQ(state.FileUsed.size(), size_t{kFileCapacity});
  EXPECT_EQ(state.DirTable.size(), size_t{kDirCapacity});
  EXPECT_EQ(state.DirUsed.size(), size_t{kDirCapacity});
  EXPECT_EQ(state.PageQueue.size(), size_t{kPageCapacity});
  EXPECT_EQ(state.ExternalLinkTable.size(), size_t{kExternalCapacity});
  EXPECT_EQ(state.TagTable.size(), size_t{kTagCapacity});
  for (int32_t count :
       {state.FileCount, state.DirCount, state.PageCount, state.ExternalCount, state.TagCount,
        state.BrokenCount, state.HttpSucceeded, state.StopRequested, state.Doc.DocSize})
    EXPECT_EQ(count, 0);
  for (const std::string* text : {&state.CurrentPage, &state.RootPage, &state.CurrentDir})
    EXPECT_TRUE(text->empty());
  for (int32_t mark : state.FileUsed) ASSERT_EQ(mark, 0);
  for (int32_t mark : state.DirUsed) ASSERT_EQ(mark, 0);
  for (const ExternalLink& link : state.ExternalLinkTable) {
    ASSERT_TRUE(link.SourcePage.empty() && link.Url.empty());
    ASSERT_EQ(link.Line, 0);
    ASSERT_EQ(link.Verified, 0);
  }
}

TEST(CheckTables, InitForgetsEverythingEarlier) {
  CheckState state;
  InitCheckTables(state);
  state.FileTable[0] = "/site/index.html";
  state.FileUsed[0] = kFlagSet;
  state.FileCount = 1;
  state.FileIndex.Insert(state.FileTable, 0);
  state.PageQueue[0] = "/site/index.html";
  state.PageQueueIndex.Insert(state.PageQueue, 0);
  state.PageQueueFullReported = true;
  InitCheckTables(state);
  EXPECT_EQ(state.FileCount, 0);
  EXPECT_TRUE(state.FileTable[0].empty());
  EXPECT_EQ(state.FileUsed[0], 0);
  EXPECT_TRUE(state.FileIndex.Empty());
  EXPECT_TRUE(state.PageQueueIndex.Empty());
  EXPECT_FALSE(state.PageQueueFullReported);
}

TEST(CheckTables, ReleaseLeavesNothing) {
  CheckState state;
  InitCheckTables(state);
  state.CurrentPage = "/site/index.html";
  ReleaseCheckTables(state);
  EXPECT_TRUE(state.FileTable.empty());
  EXPECT_TRUE(state.DirTable.empty());
  EXPECT_TRUE(state.PageQueue.empty());
  EXPECT_TRUE(state.ExternalLinkTable.empty());
  EXPECT_TRUE(state.CurrentPage.empty());
}

}  // namespace
}  // namespace vestrel
