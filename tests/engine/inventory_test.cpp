#include "engine/inventory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>

#include "engine/inventory_paths.h"
#include "engine/usage_marks.h"
#include "engine_tables.h"
#include "mark_used.h"
#include "support/path_texts.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::EngineTables;
using testing::MarkUsed;
using testing::TempDir;
using testing::TextsOf;
using Strings = std::vector<std::string>;

/// A fixture tree and a walk of it.
class InventoryTest : public ::testing::Test {
 protected:
  std::string root() const { return tmp_.dir(); }

  bool Walk() { return BuildSiteInventory(engine_.tables.inventory, root(), engine_.notices); }

  /// Valid directory entries, relative to the root ("" is the root itself).
  Strings Dirs() const { return Relative(TextsOf(inventory().dirs.paths)); }
  Strings Files() const { return Relative(TextsOf(inventory().files.paths)); }
  Strings Aliases() const { return Relative(TextsOf(inventory().aliases)); }

  /// The file entry `relative` names, through any alias, or -1.
  int32_t FileAt(const std::string& relative) const {
    return FindInventoryFile(inventory(), root() + relative);
  }
  int32_t FileEntry(const std::string& relative) const {
    return inventory().files.Find(root() + relative);
  }

  Strings Relative(const std::vector<std::string>& table) const {
    Strings relative;
    for (const std::string& path : table) {
      EXPECT_TRUE(path.starts_with(root())) << path;
      relative.push_back(path.substr(root().size()));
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
  EXPECT_TRUE(BuildSiteInventory(inventory(), root(), engine_.notices, TableLimits::None()));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(inventory().dirs.size(), kDirCapacity + 2);
  EXPECT_EQ(inventory().files.size(), 4);
  EXPECT_EQ(Dirs().back(), "d999/");  // byte order: d1000 sorts before d999
  // Every entry is indexed and can be marked.
  EXPECT_TRUE(MarkUsed(inventory(), root() + "f3"));
  EXPECT_GE(inventory().dirs.Find(root() + "d1000/"), 0);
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
  EXPECT_EQ(Dirs(), (Strings{"", "real/"}));
  EXPECT_EQ(Files(), (Strings{"real/a.gif"}));
  EXPECT_EQ(Aliases(), Strings{"alias/"});
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0].text,
            root() + "out/ leads outside the site, to " + outside.dir() + "elsewhere/: not walked");
  EXPECT_EQ(Messages()[1].text, root() + "slash/ leads outside the site, to /: not walked");
  EXPECT_EQ(Messages()[0].caption, "警告");

  engine_.notices.clear();
  fs::remove(root() + "slash");
  ASSERT_TRUE(Walk());
  EXPECT_EQ(Dirs(), (Strings{"", "real/", "out/"}));
  EXPECT_EQ(Files(), (Strings{"real/a.gif", "out/x.gif"}));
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
  for (int32_t i = 0; i < inventory().files.size(); ++i) EXPECT_FALSE(inventory().files.used[i]);
  for (int32_t i = 0; i < inventory().dirs.size(); ++i) EXPECT_FALSE(inventory().dirs.used[i]);
  // The indexes hold the new entries only.
  EXPECT_EQ(inventory().files.Find(root() + "old/gone.gif"), -1);
  EXPECT_EQ(inventory().dirs.Find(root() + "old/"), -1);
  EXPECT_FALSE(MarkUsed(inventory(), root() + "old/gone.gif"));
  EXPECT_TRUE(MarkUsed(inventory(), root() + "new/kept.gif"));
}

TEST_F(InventoryTest, WalksEachRealDirectoryOnceButNeverACycle) {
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
  // Links back to the root are not walked; sub2/ is a second name for sub/,
  // and alias/ the only name of a directory outside.
  EXPECT_EQ(Dirs(), (Strings{"", "sub/", "alias/"}));
  EXPECT_EQ(Files(), (Strings{"dangling", "index.html", "sub/page.html", "alias/shared.gif"}));
  EXPECT_EQ(Aliases(), Strings{"sub2/"});
  // A path through the second name finds the file under the first.
  EXPECT_EQ(FileAt("sub2/page.html"), FileEntry("sub/page.html"));
  EXPECT_EQ(FindInventoryDir(inventory(), root() + "sub2/"), 1);
  for (const char* cycle : {"sub/loop/index.html", "!up/index.html", "sub2/loop/sub/page.html"})
    EXPECT_EQ(FileAt(cycle), -1) << cycle;
}

// A link back to a directory the path has passed through is not followed,
// whichever names the path took: a/l/ is b/, so a/l/x/back/ leads back to a/.
TEST_F(InventoryTest, APathThroughAliasesNeverLeadsBackToADirectoryItPassed) {
  tmp_.Write("a/f.gif", "x");
  tmp_.MakeDir("b/x");
  fs::create_directory_symlink("../b", root() + "a/l");
  fs::create_directory_symlink("../../a", root() + "b/x/back");

  ASSERT_TRUE(Walk());
  EXPECT_EQ(Dirs(), (Strings{"", "a/", "b/", "b/x/"}));
  EXPECT_EQ(Aliases(), (Strings{"a/l/", "b/x/back/"}));
  EXPECT_EQ(FileAt("b/x/back/f.gif"), FileEntry("a/f.gif"));
  EXPECT_EQ(FileAt("a/l/x/back/f.gif"), -1);
  EXPECT_EQ(InventoryNameOf(inventory(), root() + "a/l/x/none.gif"), root() + "b/x/none.gif");

  // A use through an alias marks the directories of that name as well.
  EXPECT_TRUE(MarkUsed(inventory(), root() + "b/x/back/f.gif"));
  EXPECT_TRUE(inventory().files.used[FileEntry("a/f.gif")]);
  for (int32_t i = 0; i < inventory().dirs.size(); ++i) EXPECT_TRUE(inventory().dirs.used[i]) << i;
}

// Each level of the chain holds two links to the next: the deepest directory
// has 2^31 names. Each real directory is walked once, its names kept as the
// link entries they are, and a path through any of them still finds a file.
TEST_F(InventoryTest, AChainOfLinksIsWalkedOnceAndFoundThroughAnyPath) {
  constexpr int kLevels = 31;
  const auto level = [](int n) { return "n" + std::to_string(n); };
  for (int n = 1; n <= kLevels; ++n) tmp_.Write(level(n) + "/f.gif", "x");
  for (int n = 0; n < kLevels; ++n) {
    const std::string dir = n == 0 ? root() : root() + level(n) + "/";
    const std::string next = (n == 0 ? "" : "../") + level(n + 1);
    fs::create_directory_symlink(next, dir + "l1");
    fs::create_directory_symlink(next, dir + "l2");
  }

  ASSERT_TRUE(BuildSiteInventory(inventory(), root(), engine_.notices));  // the window's limits
  EXPECT_EQ(inventory().dirs.size(), kLevels + 1);
  EXPECT_EQ(inventory().files.size(), kLevels);
  EXPECT_EQ(inventory().aliases.size(), size_t{2 * kLevels});
  EXPECT_TRUE(Messages().empty());

  std::string deep;
  for (int n = 1; n <= kLevels; ++n) deep += n % 3 == 0 ? "l1/" : "l2/";
  EXPECT_EQ(FileAt(deep + "f.gif"), FileEntry(level(kLevels) + "/f.gif"));
  EXPECT_EQ(FileAt(deep + "l1/f.gif"), -1);  // the last level holds no link
  EXPECT_TRUE(MarkUsed(inventory(), root() + deep + "f.gif"));
  for (int32_t i = 0; i < inventory().dirs.size(); ++i) EXPECT_TRUE(inventory().dirs.used[i]) << i;
}

// The run's own files are known by their real directory and name, whatever
// path names them: a temporary one is left out, the others recorded.
TEST_F(InventoryTest, TheRunsOwnFilesAreRecognisedThroughAnyPath) {
  TempDir elsewhere;
  tmp_.Write("index.html", "x");
  tmp_.Write("sub/report.json", "{}");
  tmp_.Write("sub/.report.json.Ab12Cd", "");
  tmp_.Write("vestrel.toml", "");
  fs::create_directory_symlink(root() + "sub", elsewhere.dir() + "out");
  const std::vector<OwnFile> own = {{elsewhere.dir() + "out/report.json"},
                                    {elsewhere.dir() + "out/.report.json.Ab12Cd", true},
                                    {root() + "vestrel.toml"},
                                    {elsewhere.dir() + "gone.toml"}};

  ASSERT_TRUE(BuildSiteInventory(inventory(), root(), engine_.notices, {}, true, own));
  EXPECT_EQ(Files(), (Strings{"index.html", "vestrel.toml", "sub/report.json"}));
  EXPECT_EQ(inventory().ownEntries, (std::vector<int32_t>{1, 2}));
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
  // Nothing is known of the names in a directory that could not be listed.
  EXPECT_EQ(ListingOf(inventory(), root() + "a/hidden.gif").as, ListedAs::kUnknown);
  EXPECT_EQ(ListingOf(inventory(), root() + "b/hidden.gif").as, ListedAs::kMissing);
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

// The inventory says a path is not there only when its directory, by its own
// name, was listed whole and held nothing of that name: no file, directory or
// directory link. It says a file is regular only when the listing named it so,
// not through any link, and names that listing's directory.
TEST_F(InventoryTest, TellsMissingAndRegularOnlyFromWhatTheListingSaid) {
  tmp_.Write("index.html", "x");
  tmp_.Write("sub/a.html", "x");
  tmp_.MakeDir("dir.html");
  fs::create_directory_symlink(root() + "sub", root() + "link.html");
  fs::create_symlink(root() + "index.html", root() + "filelink.html");
  tmp_.MakeDir("cycle");
  fs::create_directory_symlink(root(), root() + "cycle/up.html");  // left out of the walk
  ASSERT_TRUE(Walk());
  const struct {
    const char* path;
    ListedAs listed;
    const char* dir = nullptr;  ///< kRegular: the directory whose listing named it
  } cases[] = {
      {"absent.html", ListedAs::kMissing},
      {"sub/absent.html", ListedAs::kMissing},
      {"index.html", ListedAs::kRegular, ""},
      {"sub/a.html", ListedAs::kRegular, "sub/"},
      {"filelink.html", ListedAs::kUnknown},          // a link to a regular file
      {"dir.html", ListedAs::kUnknown},               // a directory
      {"link.html", ListedAs::kUnknown},              // a link to one
      {"link.html/a.html", ListedAs::kUnknown},       // through a link: not its own name
      {"link.html/absent.html", ListedAs::kUnknown},  // nor this one
      {"nodir/absent.html", ListedAs::kUnknown},      // a directory the inventory does not hold
      {"cycle/up.html", ListedAs::kUnknown},          // a name the walk left out
      {"cycle/absent.html", ListedAs::kUnknown},      // so the listing of cycle/ is not whole
      {"", ListedAs::kUnknown},                       // the root directory itself
  };
  for (const auto& c : cases) {
    const Listing listing = ListingOf(inventory(), root() + c.path);
    EXPECT_EQ(listing.as, c.listed) << c.path;
    const int32_t dir = c.dir != nullptr ? inventory().dirs.Find(root() + c.dir) : -1;
    EXPECT_EQ(listing.dir, dir) << c.path;
  }
}

TEST_F(InventoryTest, StopsAtTheThousandAndFirstDirectory) {
  tmp_.Write("index.html", "x");
  for (int i = 1; i < kDirCapacity; ++i)
    tmp_.MakeDir(std::string("d").append(std::to_string(1000 + i)));
  EXPECT_TRUE(Walk());  // the root and 999 below it: exactly the limit
  EXPECT_EQ(inventory().dirs.size(), kDirCapacity);
  EXPECT_TRUE(Messages().empty());

  tmp_.MakeDir("d1999/one-more");
  tmp_.Write("d1999/one-more/late.gif", "x");
  EXPECT_FALSE(Walk());
  EXPECT_EQ(inventory().dirs.size(), kDirCapacity);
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
  EXPECT_EQ(inventory().files.size(), kFileCapacity);
  EXPECT_TRUE(Messages().empty());

  tmp_.Write("zz/one.gif", "x");
  tmp_.Write("zz/two.gif", "x");
  EXPECT_FALSE(Walk());
  EXPECT_EQ(inventory().files.size(), kFileCapacity);
  EXPECT_EQ(inventory().files.paths[kFileCapacity - 1], root() + "f09999");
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
  ASSERT_GE(walked.dirs.size(), 2);
  EXPECT_EQ(walked.dirs.paths[walked.dirs.size() - 1], parent + fits + "/");
  EXPECT_EQ(walked.dirs.paths[walked.dirs.size() - 1].size(), kDirPathMax);
  EXPECT_EQ(Files(), (Strings{"index.html", (parent + fits + "/in.gif").substr(root().size())}));
  EXPECT_TRUE(Messages().empty());

  RemoveFileIn(parent + fits, "in.gif");
  RemoveFileIn(parent + tooLong, "lost.gif");
}

}  // namespace
}  // namespace vestrel
