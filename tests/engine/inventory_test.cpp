#include "engine/inventory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>

#include "engine/usage_marks.h"
#include "engine_tables.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::EngineTables;
using testing::TempDir;
using Strings = std::vector<std::string>;

/// A fixture tree and a walk of it.
class InventoryTest : public ::testing::Test {
 protected:
  std::string root() const { return tmp_.dir(); }

  bool Walk() { return BuildSiteInventory(engine_.tables.inventory, root(), engine_.notices); }

  /// Valid directory entries, relative to the root ("" is the root itself).
  Strings Dirs() const { return Relative(inventory().dirs, inventory().dirCount); }
  Strings Files() const { return Relative(inventory().files, inventory().fileCount); }

  Strings Relative(const std::vector<std::string>& table, int32_t count) const {
    Strings relative;
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_TRUE(table[i].starts_with(root())) << table[i];
      relative.push_back(table[i].substr(root().size()));
    }
    return relative;
  }

  const std::vector<RecordingNotices::Notice>& Messages() const {
    return engine_.notices.notices();
  }

  Inventory& inventory() { return engine_.tables.inventory; }
  const Inventory& inventory() const { return engine_.tables.inventory; }

  TempDir tmp_;
  EngineTables engine_;
};

// The limits are the run's: the capacities for the window, any number or
// none for the command line, whose tables then grow past the capacities.
TEST_F(InventoryTest, TheLimitsAreTheRunsAndZeroIsNone) {
  for (int i = 0; i < 4; ++i) tmp_.Write("f" + std::to_string(i), "");
  TableLimits limits;
  limits.files = 3;
  EXPECT_FALSE(BuildSiteInventory(inventory(), root(), engine_.notices, limits));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "フアイルが3以上はチェック出来ません");

  for (int i = 0; i <= kDirCapacity; ++i) tmp_.MakeDir("d" + std::to_string(i));
  engine_.notices.clear();
  EXPECT_FALSE(Walk());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "デイレクトリ－が1000以上はチェック出来ません");

  engine_.notices.clear();
  InitCheckTables(engine_.tables);
  EXPECT_TRUE(BuildSiteInventory(inventory(), root(), engine_.notices, TableLimits::None()));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(inventory().dirCount, kDirCapacity + 2);
  EXPECT_EQ(inventory().fileCount, 4);
  EXPECT_EQ(Dirs().back(), "d999/");  // byte order: d1000 sorts before d999
  // Every entry is indexed and can be marked.
  EXPECT_TRUE(MarkUsed(inventory(), root() + "f3"));
  EXPECT_GE(inventory().dirIndex.Find(inventory().dirs, root() + "d1000/"), 0);
}

// The command line leaves out directory links that lead outside the site, so
// that a link to / or to a home directory cannot walk the whole machine; links
// within the site are walked as always, and so is everything for the window.
TEST_F(InventoryTest, LinksOutsideTheSiteAreWalkedOnlyWhenAsked) {
  TempDir outside;
  outside.Write("elsewhere/x.gif", "");
  tmp_.Write("real/a.gif", "");
  fs::create_directory_symlink(root() + "real", root() + "alias");
  fs::create_directory_symlink(outside.dir() + "elsewhere", root() + "out");
  fs::create_directory_symlink("/", root() + "slash");

  ASSERT_TRUE(BuildSiteInventory(inventory(), root(), engine_.notices, TableLimits::None(),
                                 /*walkOutside=*/false));
  EXPECT_EQ(Dirs(), (Strings{"", "alias/", "real/"}));
  EXPECT_EQ(Files(), (Strings{"alias/a.gif", "real/a.gif"}));
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0].text,
            root() + "out/ leads outside the site, to " + outside.dir() + "elsewhere/: not walked");
  EXPECT_EQ(Messages()[1].text, root() + "slash/ leads outside the site, to /: not walked");
  EXPECT_EQ(Messages()[0].caption, "警告");

  engine_.notices.clear();
  fs::remove(root() + "slash");
  ASSERT_TRUE(Walk());
  EXPECT_EQ(Dirs(), (Strings{"", "alias/", "out/", "real/"}));
  EXPECT_EQ(Files(), (Strings{"alias/a.gif", "out/x.gif", "real/a.gif"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(InventoryTest, ARootWithOnlyTheRootPage) {
  tmp_.Write("index.html", "x");
  EXPECT_TRUE(Walk());
  EXPECT_EQ(Dirs(), Strings{""});
  EXPECT_EQ(Files(), Strings{"index.html"});
  EXPECT_TRUE(Messages().empty());
}

TEST_F(InventoryTest, WalksBreadthFirstInByteOrder) {
  for (const char* file :
       {"index.html", "Z.html", ".dotfile", "a/x.gif", "a/c/deep.gif", "b/y.gif", ".hidden/h.gif"})
    tmp_.Write(file, "x");
  tmp_.MakeDir("empty");
  EXPECT_TRUE(Walk());
  EXPECT_EQ(Dirs(), (Strings{"", ".hidden/", "a/", "b/", "empty/", "a/c/"}));
  EXPECT_EQ(Files(), (Strings{".dotfile", "Z.html", "index.html", ".hidden/h.gif", "a/x.gif",
                              "b/y.gif", "a/c/deep.gif"}));
}

TEST_F(InventoryTest, ANewWalkReplacesTheInventoryWithMarksCleared) {
  tmp_.Write("index.html", "x");
  tmp_.Write("old/gone.gif", "x");
  ASSERT_TRUE(Walk());
  ASSERT_TRUE(MarkUsed(inventory(), root() + "old/gone.gif"));
  fs::remove_all(root() + "old");
  tmp_.Write("new/kept.gif", "x");

  ASSERT_TRUE(Walk());
  EXPECT_EQ(Dirs(), (Strings{"", "new/"}));
  EXPECT_EQ(Files(), (Strings{"index.html", "new/kept.gif"}));
  for (int32_t i = 0; i < inventory().fileCount; ++i) EXPECT_FALSE(inventory().fileUsed[i]);
  for (int32_t i = 0; i < inventory().dirCount; ++i) EXPECT_FALSE(inventory().dirUsed[i]);
  // The indexes hold the new entries only.
  EXPECT_EQ(inventory().fileIndex.Size(), 2u);
  EXPECT_EQ(inventory().dirIndex.Size(), 2u);
  EXPECT_FALSE(MarkUsed(inventory(), root() + "old/gone.gif"));
  EXPECT_TRUE(MarkUsed(inventory(), root() + "new/kept.gif"));
}

TEST_F(InventoryTest, WalksEveryNameOfADirectoryButNeverACycle) {
  TempDir outside;
  outside.Write("shared.gif", "x");
  tmp_.Write("index.html", "x");
  tmp_.Write("sub/page.html", "x");
  fs::create_directory_symlink(root(), root() + "sub/loop");  // a cycle back to the root
  fs::create_directory_symlink(root(), root() + "!up");       // listed before "."
  fs::create_directory_symlink(root() + "sub", root() + "sub2");
  fs::create_directory_symlink(outside.dir(), root() + "alias");
  fs::create_symlink(root() + "nowhere", root() + "dangling");

  EXPECT_TRUE(Walk());
  // Links back to the root are not walked; sub2/ is a second name for sub/.
  EXPECT_EQ(Dirs(), (Strings{"", "alias/", "sub/", "sub2/"}));
  EXPECT_EQ(Files(), (Strings{"dangling", "index.html", "alias/shared.gif", "sub/page.html",
                              "sub2/page.html"}));
  // The second name's entries keep their marks with the first name's.
  const Inventory& walked = inventory();
  for (int32_t i = 0; i < walked.dirCount; ++i)
    EXPECT_EQ(walked.dirMarkedAt[i], walked.dirs[i] == root() + "sub2/" ? 2 : i) << i;
  for (int32_t i = 0; i < walked.fileCount; ++i)
    EXPECT_EQ(walked.fileMarkedAt[i], walked.files[i] == root() + "sub2/page.html" ? 3 : i) << i;
}

/// While it lives, file access is checked as an unprivileged user, so that a
/// directory without permissions cannot be listed even when the tests run as root.
class WithoutFilePrivileges {
 public:
  static constexpr uid_t kNobody = 65534;
  WithoutFilePrivileges() {
    if (geteuid() == 0) setfsuid(kNobody);
  }
  ~WithoutFilePrivileges() {
    if (geteuid() == 0) setfsuid(0);
  }
  bool InEffect() const { return geteuid() != 0 || setfsuid(static_cast<uid_t>(-1)) == kNobody; }
};

TEST_F(InventoryTest, SkipsADirectoryThatCannotBeListed) {
  tmp_.Write("index.html", "x");
  tmp_.Write("a/hidden.gif", "x");
  tmp_.Write("a/deeper/more.gif", "x");
  tmp_.Write("b/y.gif", "x");
  fs::permissions(root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(root() + "a", fs::perms::none);
  {
    WithoutFilePrivileges unprivileged;
    if (!unprivileged.InEffect()) GTEST_SKIP() << "cannot drop file access privileges";
    EXPECT_TRUE(Walk());
  }
  EXPECT_EQ(Dirs(), (Strings{"", "a/", "b/"}));
  EXPECT_EQ(Files(), (Strings{"index.html", "b/y.gif"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(InventoryTest, ARootThatCannotBeListedHoldsNoFile) {
  tmp_.Write("index.html", "x");
  fs::permissions(root(), fs::perms::none);
  {
    WithoutFilePrivileges unprivileged;
    if (!unprivileged.InEffect()) GTEST_SKIP() << "cannot drop file access privileges";
    EXPECT_TRUE(Walk());
  }
  EXPECT_EQ(Dirs(), Strings{""});
  EXPECT_TRUE(Files().empty());
}

TEST_F(InventoryTest, StopsAtTheThousandAndFirstDirectory) {
  tmp_.Write("index.html", "x");
  for (int i = 1; i < kDirCapacity; ++i)
    tmp_.MakeDir(std::string("d").append(std::to_string(1000 + i)));
  EXPECT_TRUE(Walk());  // the root and 999 below it: exactly the limit
  EXPECT_EQ(inventory().dirCount, kDirCapacity);
  EXPECT_TRUE(Messages().empty());

  tmp_.MakeDir("d1999/one-more");
  tmp_.Write("d1999/one-more/late.gif", "x");
  EXPECT_FALSE(Walk());
  EXPECT_EQ(inventory().dirCount, kDirCapacity);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "デイレクトリ－が1000以上はチェック出来ません");
  EXPECT_EQ(Messages()[0].caption, "エラ－");
  EXPECT_EQ(Files(), Strings{"index.html"});
}

TEST_F(InventoryTest, StopsAtTheTenThousandAndFirstFile) {
  char name[16];
  for (int i = 0; i < kFileCapacity; ++i) {
    std::snprintf(name, sizeof name, "f%05d", i);
    tmp_.Write(name, "");
  }
  tmp_.MakeDir("zz");  // found after the 10000th file
  EXPECT_TRUE(Walk());
  EXPECT_EQ(inventory().fileCount, kFileCapacity);
  EXPECT_TRUE(Messages().empty());

  tmp_.Write("zz/one.gif", "x");
  tmp_.Write("zz/two.gif", "x");
  EXPECT_FALSE(Walk());
  EXPECT_EQ(inventory().fileCount, kFileCapacity);
  EXPECT_EQ(inventory().files[kFileCapacity - 1], root() + "f09999");
  EXPECT_EQ(Dirs(), (Strings{"", "zz/"}));  // the limit counts files only
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, "フアイルが10000以上はチェック出来ません");
  EXPECT_EQ(Messages()[0].caption, "エラ－");
}

/// Creates `name` in the directory `dir` through a descriptor, so that the
/// full path may exceed the system's path limit.
void CreateFileIn(const std::string& dir, const std::string& name) {
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dirFd, 0);
  int fd = openat(dirFd, name.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
  close(dirFd);
}

void RemoveFileIn(const std::string& dir, const std::string& name) {
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd < 0) return;
  unlinkat(dirFd, name.c_str(), 0);
  close(dirFd);
}

TEST_F(InventoryTest, KeepsDirectoryPathsWithinTheSlotLimit) {
  // A parent deep enough that its children's paths reach the limit.
  std::string parent = root();
  while (parent.size() < kDirPathMax - 255) parent += std::string(200, 'p') + "/";
  const std::string fits(kDirPathMax - parent.size() - 1, 'd');  // "/" included: 4095 bytes
  const std::string tooLong = fits + "e";
  fs::create_directories(parent + fits);
  fs::create_directories(parent + tooLong);
  CreateFileIn(parent + fits, "in.gif");
  CreateFileIn(parent + tooLong, "lost.gif");
  tmp_.Write("index.html", "x");

  EXPECT_TRUE(Walk());
  const Inventory& walked = inventory();
  ASSERT_GE(walked.dirCount, 2);
  EXPECT_EQ(walked.dirs[walked.dirCount - 1], parent + fits + "/");
  EXPECT_EQ(walked.dirs[walked.dirCount - 1].size(), kDirPathMax);
  EXPECT_EQ(Files(), (Strings{"index.html", (parent + fits + "/in.gif").substr(root().size())}));
  EXPECT_TRUE(Messages().empty());

  RemoveFileIn(parent + fits, "in.gif");
  RemoveFileIn(parent + tooLong, "lost.gif");
}

}  // namespace
}  // namespace vestrel
