/*
 * Checks how a link's target marks the inventory as used and how pages join the queue. The marking
 * tests build a small site on disk, inventory it, and compare the marks left by a path with the
 * expected ones. The queue tests need no disk: they feed in paths and look at the order kept, the
 * limit and the message given when it is reached. Both work on the tables of an EngineTables,
 * where rebuilding the inventory or restarting the queue separates one round from the next.
 */
#include "engine/usage_marks.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/inventory.h"
#include "engine_tables.h"
#include "mark_used.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::EngineTables;
using testing::MarkUsed;
using testing::TempDir;

/// A small site: site/index.html, img/a.gif, img/sub/, image/b.gif.
class MarkUsedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_.Write("index.html", "x");
    tmp_.Write("img/a.gif", "x");
    tmp_.MakeDir("img/sub");
    tmp_.Write("image/b.gif", "x");
    ASSERT_TRUE(BuildSiteInventory(inventory(), root(), engine_.notices));
  }

  // Paths are made by appending to this text directly, so it has to end with a slash.
  std::string root() const { return tmp_.dir(); }

  /// The inventoried directories that are marked, relative to the root ("" is the root).
  std::set<std::string> MarkedDirs() const {
    // Cutting off the root's length turns the root's own entry into the empty text and leaves img/
    // for the directory below it. A set makes the result independent of the inventory's order.
    std::set<std::string> marked;
    for (int32_t i = 0; i < inventory().dirs.size(); ++i) {
      if (inventory().dirs.used[i])
        marked.insert(std::string(inventory().dirs.paths[i].substr(root().size())));
    }
    return marked;
  }

  Inventory& inventory() { return engine_.tables.inventory; }
  const Inventory& inventory() const { return engine_.tables.inventory; }

  TempDir tmp_;
  EngineTables engine_;
};

TEST_F(MarkUsedTest, MarksTheTargetsDirectoryAndItsAncestorsOnly) {
  // The result and the marks are separate answers: a path that names no inventoried file gives
  // false, yet marks the directories that do exist on its way. For img/none/sub/x.gif those are
  // img/ and the root.
  struct Case {
    const char* comment;
    std::string path;
    bool result;
    std::set<std::string> marked;
  };
  const std::string r = root();
  const Case cases[] = {
      {"a file", r + "img/a.gif", true, {"", "img/"}},
      {"letter case differs from the disk", r + "img/A.GIF", false, {"", "img/"}},
      {"directory case differs too", r + "IMG/a.gif", false, {""}},
      {"a link to a directory", r + "img/sub/", false, {"", "img/", "img/sub/"}},
      {"a missing file still marks", r + "img/missing.gif", false, {"", "img/"}},
      {"below a missing directory", r + "img/none/sub/x.gif", false, {"", "img/"}},
      {"the root page", r + "index.html", true, {""}},
      {"outside the site", "/elsewhere/img/a.gif", false, {}},
      // The root's path inside an unrelated path names none of its directories.
      {"root text in the middle", "/other" + r + "img/a.gif", false, {}},
      {"an empty path", "", false, {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(BuildSiteInventory(inventory(), r, engine_.notices));  // clears every mark
    EXPECT_EQ(MarkUsed(inventory(), c.path), c.result) << c.comment;
    EXPECT_EQ(MarkedDirs(), c.marked) << c.comment;
  }
}

TEST_F(MarkUsedTest, MarksTheFileAndFindsItAgain) {
  const std::string target = root() + "image/b.gif";
  EXPECT_TRUE(MarkUsed(inventory(), target));
  EXPECT_TRUE(MarkUsed(inventory(), target));
  const Inventory& marked = inventory();
  // Goes through every file, so a mark on a neighbour fails the test just as a missing mark on the
  // target does.
  for (int32_t i = 0; i < marked.files.size(); ++i) {
    EXPECT_EQ(marked.files.used[i], marked.files.paths[i] == target) << marked.files.paths[i];
  }
}

TEST(QueuePage, QueuesEachPageOnceInOrder) {
  EngineTables engine;
  PageQueue& queue = engine.tables.queue;
  RestartPageQueue(queue, "/site/index.html");
  for (const char* page :
       {"/site/a.html", "/site/index.html", "/site/b.html", "/site/a.html", "/site/A.html"})
    QueuePage(queue, page, kPageCapacity, engine.findings);
  // One root page and five calls, two of them repeats (index.html, queued by the restart, and the
  // second a.html), leave 4 entries.
  ASSERT_EQ(queue.size(), 4);
  EXPECT_EQ(queue.pages[0], "/site/index.html");
  EXPECT_EQ(queue.pages[1], "/site/a.html");
  EXPECT_EQ(queue.pages[2], "/site/b.html");
  EXPECT_EQ(queue.pages[3], "/site/A.html");  // letter case is significant
  EXPECT_TRUE(engine.report.lines().empty());
}

TEST(QueuePage, AFullQueueStoresNothingAndSaysSoOnce) {
  EngineTables engine;
  PageQueue& queue = engine.tables.queue;
  // Bound once and read after later calls, so it has to refer to the live list; a copy would stay
  // empty.
  const std::vector<MemoryReport::Line>& lines = engine.report.lines();
  RestartPageQueue(queue, "/site/index.html");
  // The root page takes one place, so the loop stops one short: with a capacity of 10000 it adds
  // p1 to p9999.
  for (int i = 1; i < kPageCapacity; ++i)
    QueuePage(queue, "/site/p" + std::to_string(i), kPageCapacity, engine.findings);
  ASSERT_EQ(queue.size(), kPageCapacity);
  EXPECT_TRUE(lines.empty());

  // A repeat must be recognised before the queue's fullness is considered, or it would set off the
  // message.
  QueuePage(queue, "/site/p1", kPageCapacity, engine.findings);  // already queued: not a lost page
  EXPECT_TRUE(lines.empty());
  QueuePage(queue, "/site/over1.html", kPageCapacity, engine.findings);
  QueuePage(queue, "/site/over2.html", kPageCapacity, engine.findings);
  EXPECT_EQ(queue.size(), kPageCapacity);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text,
            "チェックするページが10000を超えました．これ以上のページはチェックしません");
  EXPECT_EQ(lines[0].color, LineColor::kRed);

  // A new run starts with the root page alone and may report again.
  RestartPageQueue(queue, "/site/index.html");
  EXPECT_EQ(queue.size(), 1);
  // This flag is what holds the message to one per run; if it stayed set, a later run that fills
  // the queue would be silent.
  EXPECT_FALSE(queue.fullReported);
  QueuePage(queue, "/site/p1", kPageCapacity, engine.findings);
  EXPECT_EQ(queue.size(), 2);
}

// The command line's queue: any limit it is given, and none by default.
TEST(QueuePage, TheLimitIsTheRunsAndZeroIsNone) {
  EngineTables engine;
  PageQueue& queue = engine.tables.queue;
  const std::vector<MemoryReport::Line>& lines = engine.report.lines();
  RestartPageQueue(queue, "/site/index.html");
  // The root page, p1 and p2 fill the three places; p3 is refused and gives the one message.
  for (int i = 1; i <= 3; ++i) QueuePage(queue, "/site/p" + std::to_string(i), 3, engine.findings);
  EXPECT_EQ(queue.size(), 3);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "チェックするページが3を超えました．これ以上のページはチェックしません");

  RestartPageQueue(queue, "/site/index.html");
  // Well past the default capacity: with 10000 this is 20001 pages, the root at index 0 and p20000
  // at the last index, 20000.
  const int pages = 2 * kPageCapacity + 1;
  for (int i = 1; i < pages; ++i)
    QueuePage(queue, "/site/p" + std::to_string(i), 0, engine.findings);
  ASSERT_EQ(queue.size(), pages);
  EXPECT_EQ(queue.pages[pages - 1], "/site/p" + std::to_string(pages - 1));
  // Restarting the queue does not empty the report, so the one line is still that of the limit of
  // 3, and the unlimited run added none.
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace vestrel
