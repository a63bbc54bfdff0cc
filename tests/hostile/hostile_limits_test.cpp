// The table limits and the path limit, each at and one past its boundary: the
// file and directory limits through vestrel-check (exit status, report and
// message), the directory path limit through a whole check; and a page whose
// memory cannot be had.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "deep_tree.h"
#include "engine/check_tables.h"
#include "hostile_site.h"
#include "run_process.h"
#include "support/path_texts.h"

namespace vestrel::testing {
namespace {

using Strings = std::vector<std::string>;

const std::string kStart = "リンク不明のフアイルのチェック";
const std::string kEnd = "Ｃｈｅｃｋ終了";

/// Files and directories beside the root page.
struct Tree {
  int files;
  int dirs;
};

struct LimitCase {
  const char* what;
  Tree tree;
  std::vector<std::string> limits;  ///< the limit options given
  int exitCode;
  std::string out;  ///< stdout of vestrel-check --no-unused
  std::string err;
};

void MakeTree(const TempDir& tmp, const Tree& tree) {
  char name[32];
  for (int i = 0; i < tree.files; ++i) {
    std::snprintf(name, sizeof name, "f%05d.gif", i);
    tmp.Write(name, "");
  }
  for (int i = 0; i < tree.dirs; ++i) {
    std::snprintf(name, sizeof name, "d%04d", i);
    tmp.MakeDir(name);
  }
}

TEST(HostileLimits, FileAndDirectoryLimitsThroughTheCommandLine) {
  const std::string clean = kStart + "\n" + BrokenCountLine(0) + "\n" + kEnd + "\n";
  const std::string done = "報告: 終了しました\n";
  // The root page is a file and the root directory a directory of the inventory.
  const LimitCase cases[] = {
      {"10000 files", {kFileCapacity - 1, 0}, {"--max-files=10000"}, 0, clean, done},
      {"10001 files",
       {kFileCapacity, 0},
       {"--max-files=10000"},
       2,
       "",
       "エラ－: フアイルが10000以上はチェック出来ません\n"},
      {"10001 files without a limit", {kFileCapacity, 0}, {}, 0, clean, done},
      {"1000 directories", {0, kDirCapacity - 1}, {"--max-dirs=1000"}, 0, clean, done},
      {"1001 directories",
       {0, kDirCapacity},
       {"--max-dirs=1000"},
       2,
       "",
       "エラ－: デイレクトリ－が1000以上はチェック出来ません\n"},
      {"1001 directories without a limit", {0, kDirCapacity}, {}, 0, clean, done},
      {"a limit of 5 files",
       {5, 0},
       {"--max-files", "5"},
       2,
       "",
       "エラ－: フアイルが5以上はチェック出来ません\n"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const std::string index = tmp.Write("index.html", "<p>no links</p>\n");
    MakeTree(tmp, c.tree);
    std::vector<std::string> args = {VESTREL_CHECK_PATH, "--lang", "ja", "--no-unused"};
    args.insert(args.end(), c.limits.begin(), c.limits.end());
    args.push_back(index);
    const ProcessResult result = RunProcess(args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST(HostileLimits, EveryFileUpToTheLimitIsListed) {
  TempDir tmp;
  const std::string index = tmp.Write("index.html", "");
  MakeTree(tmp, {kFileCapacity - 1, 0});
  const ProcessResult result = RunProcess({VESTREL_CHECK_PATH, "--lang", "ja", index});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("\n" + tmp.dir() + "f00000.gif\n"), std::string::npos);
  EXPECT_NE(result.out.find("\n" + tmp.dir() + "f09998.gif\n"), std::string::npos);
  EXPECT_NE(result.out.find("\n　　未使用の可能性のあるフアイルは　：　9999\n"), std::string::npos);
}

// A page whose bytes cannot be allocated is that page's notice and its entry
// among the unreadable ones; the run goes on to its report (before, it ended
// with std::bad_alloc, exit status 134 and no report).
TEST(HostileLimits, APageWhoseMemoryCannotBeHadIsThatPagesNotice) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  TempDir tmp;
  const std::string index =
      tmp.Write("index.html", "<a href=\"big.html\">b</a> <a href=\"gone.html\">g</a>\n");
  const std::string big = tmp.Write("big.html", "");
  ASSERT_EQ(truncate(big.c_str(), 600 << 20), 0);  // sparse: no disk is used
  ProcessOptions options;
  options.addressSpaceLimit = uint64_t{400} << 20;
  const ProcessResult result =
      RunProcess({VESTREL_CHECK_PATH, "--lang", "ja", "--no-unused", "--threads", "1",
                  "--max-page-size", "1G", "--format", "json", index},
                 options);
  const std::string reason = "out of memory for a page of 629145600 bytes";
  EXPECT_EQ(result.exitCode, 1) << result.err;  // gone.html
  EXPECT_EQ(result.err, "警告: could not read " + big + ": " + reason + "\n報告: 終了しました\n");
  const nlohmann::json report = nlohmann::json::parse(result.out);
  ASSERT_EQ(report["unreadable"].size(), 1u) << result.out;
  EXPECT_EQ(report["unreadable"][0]["path"]["path"], big);
  EXPECT_EQ(report["unreadable"][0]["reason"], reason);
  EXPECT_EQ(report["summary"]["brokenLinks"], 1);
}

class HostilePathLimit : public HostileSite {
 protected:
  // The deep chains outgrow what a removal by full paths can reach.
  void TearDown() override { EmptyDirectory(root()); }
};

// A directory whose path with its "/" has 4095 bytes is stored; a longer one
// is not, nor anything below it, and the walk goes on with the rest.
TEST_F(HostilePathLimit, DirectoryPathsAtAndOverTheLimit) {
  const std::string fits = MakeDirectoryChain(root(), kDirPathMax, 'd');
  const std::string over = MakeDirectoryChain(root(), kDirPathMax + 1, 'e');
  const std::string farOver = MakeDirectoryChain(root(), kDirPathMax + 2000, 'f');
  CreateFileIn(fits, "in.gif");
  CreateFileIn(over, "lost.gif");
  CreateFileIn(farOver, "lost.gif");
  Write("z/after.gif", "x");  // listed after the chains
  const std::string index =
      Write("index.html", "<img src=\"" + fits.substr(root().size()) + "in.gif\">\n" +
                              "<img src=\"" + over.substr(root().size()) + "lost.gif\">\n" +
                              "<img src=\"z/after.gif\">\n");

  ASSERT_EQ(check_.Select(index), RootPage::kReady);
  EXPECT_TRUE(check_.Messages().empty());
  const Inventory& inventory = check_.tables.inventory;
  const std::vector<std::string> dirs = testing::TextsOf(inventory.dirs.paths);
  for (const std::string& dir : dirs) EXPECT_LE(dir.size(), kDirPathMax);
  EXPECT_NE(std::find(dirs.begin(), dirs.end(), fits), dirs.end());
  EXPECT_EQ(std::find(dirs.begin(), dirs.end(), over), dirs.end());
  EXPECT_NE(std::find(dirs.begin(), dirs.end(), root() + "z/"), dirs.end());
  // Each chain's first directory over the limit is told, and nothing below it.
  ASSERT_EQ(inventory.unreadableDirs.size(), 2u);
  EXPECT_EQ(inventory.unreadableDirs[0].path, over);
  EXPECT_EQ(inventory.unreadableDirs[0].reason, "File name too long");
  EXPECT_TRUE(farOver.starts_with(inventory.unreadableDirs[1].path));
  EXPECT_GT(inventory.unreadableDirs[1].path.size(), kDirPathMax);

  // The file in the stored directory is found; the one in the directory that
  // could not be stored is reported, with its whole path.
  EXPECT_EQ(check_.Run(),
            (Strings{kStart, BrokenLine(index, 1, over + "lost.gif"), BrokenCountLine(1), kEnd}));
}

}  // namespace
}  // namespace vestrel::testing
