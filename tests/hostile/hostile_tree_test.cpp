// Hostile trees: permission faults, link cycles, files that change between
// the inventory and the check, and names that are not UTF-8. Each check ends
// with the report it must give, never a crash or a hang.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/inventory_paths.h"
#include "file_access.h"
#include "hostile_site.h"
#include "support/path_texts.h"

namespace vestrel::testing {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

const std::string kStart = "リンク不明のフアイルのチェック";
const std::string kEnd = "Ｃｈｅｃｋ終了";
const std::string kDone = "報告: 終了しました";

using HostileTree = HostileSite;

TEST_F(HostileTree, UnreadableDirectoryIsSkippedAndUnreadablePageScannedAsEmpty) {
  const std::string index = Write("index.html",
                                  "<a href=\"a/x.gif\">\n"
                                  "<img src=\"b/y.gif\">\n"
                                  "<a href=\"page.html\">\n");
  Write("a/x.gif", "x");
  Write("a/deeper/z.gif", "x");
  Write("b/y.gif", "x");
  const std::string page = Write("page.html", "<a href=\"missing.gif\">\n");
  TakeAllPermissions(root() + "a");
  TakeAllPermissions(page);

  WithoutAccessOverride unprivileged;
  if (!CannotRead(root() + "a") || !CannotRead(page)) {
    GTEST_SKIP() << "permissions do not bite for this user";
  }
  ASSERT_EQ(check_.Select(index), RootPage::kReady);
  // The walk goes on after the directory it cannot list.
  EXPECT_EQ(Dirs(), (Strings{"", "a/", "b/"}));
  EXPECT_EQ(Files(), (Strings{"index.html", "page.html", "b/y.gif"}));

  check_.options.listUnused = true;
  // x.gif is on disk but could not be inventoried; the unreadable page is
  // found, and scanned as empty, so its own broken link goes unseen.
  EXPECT_EQ(check_.Run(), (Strings{kStart, BrokenLine(index, 0, root() + "a/x.gif"),
                                   BrokenCountLine(1), "", "未使用のフアイルのチェック", "", "",
                                   "　　未使用の可能性のあるフアイルは　：　0", "",
                                   "未使用の可能性のあるデイレクトリ－のチェック", "",
                                   "　　未使用の可能性のあるはデイレクトリ－　：　0", "", kEnd}));
  EXPECT_EQ(check_.Messages(), Strings{kDone});
  // Both are told, the directory of the walk first.
  EXPECT_EQ(check_.findings.unreadable,
            (Strings{root() + "a/: Permission denied", page + ": Permission denied"}));
}

TEST_F(HostileTree, SymbolicLinkCycleEndsTheWalkAndTheCheck) {
  const std::string index = Write("index.html", "<a href=\"a/x.html\">\n");
  Write("a/x.html", "<a href=\"loop/a/x.html\">\n");
  fs::create_directory_symlink("..", root() + "a/loop");  // back to the root
  fs::create_symlink("b", root() + "b");                  // a link to itself
  fs::create_directory_symlink("a", root() + "c");        // a second name for a/

  ASSERT_EQ(check_.Select(index), RootPage::kReady);
  // Each real directory once, under the name that passes through no link:
  // c/ is an alias of a/, the link back to the root (its own ancestor) is
  // left out, and the self-link cannot be followed and is a file.
  EXPECT_EQ(Dirs(), (Strings{"", "a/"}));
  EXPECT_EQ(Files(), (Strings{"b", "index.html", "a/x.html"}));
  EXPECT_EQ(testing::TextsOf(check_.tables.inventory.aliases), Strings{root() + "c/"});
  EXPECT_GE(FindInventoryFile(check_.tables.inventory, root() + "c/x.html"), 0);

  // Through the cycle every page links a page one loop deeper, which is on
  // disk but not in the inventory: broken, queued and scanned, until the
  // system refuses a path through more than 40 links.
  const Strings lines = check_.Run();
  constexpr int kFollowedLinks = 40;
  Strings expected{kStart};
  std::string dir = root() + "a/";
  for (int depth = 0; depth <= kFollowedLinks; ++depth) {
    expected.push_back(BrokenLine(dir + "x.html", 0, dir + "loop/a/x.html"));
    dir += "loop/a/";
  }
  expected.push_back(BrokenCountLine(kFollowedLinks + 1));
  expected.push_back(kEnd);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(check_.tables.queue.size(), kFollowedLinks + 3);
}

/// Keeps a check that opens `fifo` for reading from hanging the test: after
/// a grace period it opens the writing end, which lets such a reader go on,
/// and remembers that it had to.
class PipeUnblocker {
 public:
  explicit PipeUnblocker(std::string fifo) : fifo_(std::move(fifo)), thread_([this] { Watch(); }) {}
  ~PipeUnblocker() { Stop(); }

  /// Ends the watch; true when a reader was found waiting on the pipe.
  bool Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return unblocked_;
  }

 private:
  void Watch() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done_) {
      if (std::chrono::steady_clock::now() > deadline) {
        // Succeeds only while some reader has the pipe open.
        const int fd = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          unblocked_ = true;
          close(fd);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::string fifo_;
  std::atomic<bool> done_{false};
  std::atomic<bool> unblocked_{false};
  std::thread thread_;
};

struct Replacement {
  const char* what;
  std::function<void(const std::string&)> replace;
};

// Between the inventory and the check a linked page stops being a readable
// page. The inventory stands, so the links to it are not broken; the page is
// scanned as empty, so its own broken link goes unseen; the run ends.
TEST_F(HostileTree, PageThatChangesBetweenInventoryAndCheckIsScannedAsEmpty) {
  const Replacement replacements[] = {
      {"removed", [](const std::string& p) { fs::remove(p); }},
      {"replaced by a directory",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
      {"replaced by a named pipe",
       [](const std::string& p) {
         fs::remove(p);
         ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
       }},
  };
  for (const Replacement& r : replacements) {
    SCOPED_TRACE(r.what);
    TempDir tmp;
    SiteCheck check;
    const std::string index =
        tmp.Write("index.html", "<a href=\"gone.html\"><img src=\"gone.gif\">\n");
    const std::string gone = tmp.Write("gone.html", "<a href=\"missing.gif\">\n");
    tmp.Write("gone.gif", "x");
    ASSERT_EQ(check.Select(index), RootPage::kReady);
    r.replace(gone);
    fs::remove(tmp.dir() + "gone.gif");

    PipeUnblocker unblocker(gone);
    EXPECT_EQ(check.Run(), (Strings{kStart, BrokenCountLine(0), kEnd}));
    EXPECT_FALSE(unblocker.Stop()) << "the check waited for a writer on a named pipe";
    EXPECT_EQ(check.Messages(), Strings{kDone});
  }
}

// A page too large for the page buffer is refused and told, naming it; the
// run goes on with the next page.
TEST_F(HostileTree, PageTooLargeToHoldIsRefusedAndTheRunGoesOn) {
  for (const off_t size : {off_t{1} << 31, off_t{1} << 32}) {
    SCOPED_TRACE(size);
    TempDir tmp;
    SiteCheck check;
    const std::string index =
        tmp.Write("index.html", "<a href=\"big.html\">\n<a href=\"after.html\">\n");
    const std::string big = tmp.Write("big.html", "");
    const std::string after = tmp.Write("after.html", "\n<a href=\"missing.gif\">\n");
    if (truncate(big.c_str(), size) != 0) GTEST_SKIP() << "no sparse file of this size here";
    ASSERT_EQ(check.Select(index), RootPage::kReady);
    EXPECT_EQ(check.Run(), (Strings{kStart, BrokenLine(after, 1, tmp.dir() + "missing.gif"),
                                    BrokenCountLine(1), kEnd}));
    EXPECT_EQ(check.findings.unreadable,
              Strings{big + ": " + std::to_string(size) +
                      " bytes, more than the page size limit of 2147483647 bytes"});
    EXPECT_EQ(check.Messages(), Strings{kDone});
  }
}

// Names are bytes: Shift-JIS names whose second byte is "\" (表, ソ), bytes
// that are no UTF-8 at all, and UTF-8 names reached through percent escapes.
TEST_F(HostileTree, NamesInShiftJisAndNotInUtf8AreMatchedByteForByte) {
  const std::string hyo = "\x95\x5c";  // 表 in Shift-JIS
  const std::string so = "\x83\x5c";   // ソ in Shift-JIS
  const std::string invalid = "\xff\xfe\x80";
  const std::string index = Write("index.html",
                                  "<a href=\"" + hyo + ".html\">" + hyo +
                                      "</a>\r\n"  // Shift-JIS page
                                      "<img src=\"" +
                                      so +
                                      "\\in.gif\">\r\n"  // "\" as separator
                                      "<img src=\"" +
                                      invalid +
                                      ".gif\">\r\n"
                                      "<a href=\"" +
                                      hyo + hyo + ".html\">\r\n");                    // missing
  Write(hyo + ".html", "<a href=\"%E8%A1%A8.html\">\n<a href=\"\xe8\xa1\xa8/\">\n");  // UTF-8
  Write(so + "/in.gif", "x");
  Write(invalid + ".gif", "x");
  Write("\xe8\xa1\xa8.html", "x");
  Write("\xe8\xa1\xa8/unused.gif", "x");

  ASSERT_EQ(check_.Select(index), RootPage::kReady);
  check_.options.listUnused = true;
  const std::string page = root() + hyo + ".html";
  EXPECT_EQ(check_.Run(),
            (Strings{kStart, BrokenLine(index, 3, root() + hyo + hyo + ".html"),
                     BrokenLine(page, 1, root() + "\xe8\xa1\xa8/"), BrokenCountLine(2), "",
                     "未使用のフアイルのチェック", "", root() + "\xe8\xa1\xa8/unused.gif", "",
                     "　　未使用の可能性のあるフアイルは　：　1", "",
                     "未使用の可能性のあるデイレクトリ－のチェック", "",
                     "　　未使用の可能性のあるはデイレクトリ－　：　0", "", kEnd}));
}

}  // namespace
}  // namespace vestrel::testing
