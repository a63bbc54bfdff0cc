#include "checker/usage.h"

#include <gtest/gtest.h>

#include <set>

#include "checker/inventory.h"
#include "engine_context.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::EngineContext;
using testing::TempDir;

/// A small site: site/index.html, img/a.gif, img/sub/, image/b.gif.
class MarkUsedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_.Write("index.html", "x");
    tmp_.Write("img/a.gif", "x");
    tmp_.MakeDir("img/sub");
    tmp_.Write("image/b.gif", "x");
    ASSERT_EQ(BuildSiteInventory(engine_.ctx, root()), 1);
  }

  std::string root() const { return tmp_.dir(); }

  /// The inventoried directories that are marked, relative to the root ("" is the root).
  std::set<std::string> MarkedDirs() const {
    std::set<std::string> marked;
    for (int32_t i = 0; i < engine_.state.DirCount; ++i) {
      if (engine_.state.DirUsed[i] != 0)
        marked.insert(engine_.state.DirTable[i].substr(root().size()));
    }
    return marked;
  }

  TempDir tmp_;
  EngineContext engine_;
};

TEST_F(MarkUsedTest, MarksTheTargetsDirectoryAndItsAncestorsOnly) {
  struct Case {
    const char* comment;
    std::string path;
    int32_t result;
    std::set<std::string> marked;
  };
  const std::string r = root();
  const Case cases[] = {
      {"a file", r + "img/a.gif", 1, {"", "img/"}},
      {"letter case differs from the disk", r + "img/A.GIF", -1, {"", "img/"}},
      {"directory case differs too", r + "IMG/a.gif", -1, {""}},
      {"a link to a directory", r + "img/sub/", -1, {"", "img/", "img/sub/"}},
      {"a missing file still marks", r + "img/missing.gif", -1, {"", "img/"}},
      {"below a missing directory", r + "img/none/sub/x.gif", -1, {"", "img/"}},
      {"the root page", r + "index.html", 1, {""}},
      {"outside the site", "/elsewhere/img/a.gif", -1, {}},
      // The root's path inside an unrelated path names none of its directories.
      {"root text in the middle", "/other" + r + "img/a.gif", -1, {}},
      {"an empty path", "", -1, {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(BuildSiteInventory(engine_.ctx, r), 1);  // clears every mark
    EXPECT_EQ(MarkUsed(engine_.state, c.path), c.result) << c.comment;
    EXPECT_EQ(MarkedDirs(), c.marked) << c.comment;
  }
}

TEST_F(MarkUsedTest, MarksTheFileAndFindsItAgain) {
  const std::string target = root() + "image/b.gif";
  EXPECT_EQ(MarkUsed(engine_.state, target), 1);
  EXPECT_EQ(MarkUsed(engine_.state, target), 1);
  const CheckState& state = engine_.state;
  for (int32_t i = 0; i < state.FileCount; ++i) {
    EXPECT_EQ(state.FileUsed[i], state.FileTable[i] == target ? kFlagSet : 0) << state.FileTable[i];
  }
}

TEST(QueuePage, QueuesEachPageOnceInOrder) {
  EngineContext engine;
  RestartPageQueue(engine.state, "/site/index.html");
  for (const char* page :
       {"/site/a.html", "/site/index.html", "/site/b.html", "/site/a.html", "/site/A.html"})
    QueuePage(engine.ctx, page);
  const CheckState& state = engine.state;
  ASSERT_EQ(state.PageCount, 4);
  EXPECT_EQ(state.PageQueue[0], "/site/index.html");
  EXPECT_EQ(state.PageQueue[1], "/site/a.html");
  EXPECT_EQ(state.PageQueue[2], "/site/b.html");
  EXPECT_EQ(state.PageQueue[3], "/site/A.html");  // letter case is significant
  EXPECT_EQ(engine.memo.Count(), 0);
}

TEST(QueuePage, AFullQueueStoresNothingAndSaysSoOnce) {
  EngineContext engine;
  RestartPageQueue(engine.state, "/site/index.html");
  for (int i = 1; i < kPageCapacity; ++i) QueuePage(engine.ctx, "/site/p" + std::to_string(i));
  ASSERT_EQ(engine.state.PageCount, kPageCapacity);
  EXPECT_EQ(engine.memo.Count(), 0);

  QueuePage(engine.ctx, "/site/p1");  // already queued: not a lost page
  EXPECT_EQ(engine.memo.Count(), 0);
  QueuePage(engine.ctx, "/site/over1.html");
  QueuePage(engine.ctx, "/site/over2.html");
  EXPECT_EQ(engine.state.PageCount, kPageCapacity);
  ASSERT_EQ(engine.memo.Count(), 1);
  EXPECT_EQ(engine.memo.Line(0),
            "チェックするページが10000を超えました．これ以上のページはチェックしません");
  EXPECT_EQ(engine.memo.entries()[0].color, TColor::clRed);
  EXPECT_EQ(engine.memo.color(), TColor::clBlack);

  // A new run starts with the root page alone and may report again.
  RestartPageQueue(engine.state, "/site/index.html");
  EXPECT_EQ(engine.state.PageCount, 1);
  EXPECT_FALSE(engine.state.PageQueueFullReported);
  QueuePage(engine.ctx, "/site/p1");
  EXPECT_EQ(engine.state.PageCount, 2);
}

}  // namespace
}  // namespace vestrel
