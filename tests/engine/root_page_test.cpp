// Root page selection: an empty choice, the extension test, the report
// emptied before the walk, and the inventory.
#include "engine/root_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report_sink.h"
#include "support/path_texts.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::TempDir;

// The tests compare these texts in full with what the selection reports, so the full-width letters
// and the large ア in フアイル must stay exactly as they are.
constexpr char kWarning[] = "警告";
constexpr char kNoNameText[] = "フアイル名を入力して下さい";
constexpr char kNotHtmlText[] = "ＨＴＭＬフアイル　ではないようです";

// Tables, report and walk count live as long as one test, so a second Choose meets what the first
// one left behind. The tests of kept or replaced state depend on this.
class RootPageTest : public ::testing::Test {
 protected:
  /// Selects `path` as the window does: the report is emptied just before the
  /// walk. Records what the tables held at that moment.
  RootPage Choose(const std::string& path) {
    // Notices would otherwise pile up over repeated calls, and ExpectOneWarning, which wants
    // exactly one, would fail on the second name of a loop.
    notices.clear();
    return SelectRootPage(tables, path, notices, [&] {
      ++walksStarted;
      // Entry 0 of the directories is the root of the last walk. Read here, it still names the
      // previous site, or is "" before a first walk.
      rootAtWalk = tables.inventory.dirs.empty() ? "" : tables.inventory.dirs.paths[0];
      report.Clear();
    });
  }

  void ExpectOneWarning(const std::string& text) const {
    // ASSERT leaves this helper when the count is wrong, so the lines below never index an empty
    // list.
    ASSERT_EQ(notices.notices().size(), 1u);
    EXPECT_EQ(notices.notices()[0].text, text);
    EXPECT_EQ(notices.notices()[0].caption, kWarning);
  }

  CheckTables tables;
  MemoryReport report;
  RecordingNotices notices;
  int walksStarted = 0;
  std::string rootAtWalk;
  TempDir site;
};

TEST_F(RootPageTest, AcceptsHtmlExtensionsInAnyLetterCase) {
  for (const char* name : {"index.HTML", "top.Htm", "a.shtml", "b.html", "c.htm"}) {
    SCOPED_TRACE(name);
    const std::string page = site.Write(name, "");
    EXPECT_EQ(Choose(page), RootPage::kReady);
    EXPECT_TRUE(notices.notices().empty());
    EXPECT_EQ(tables.rootPage, page);
    EXPECT_EQ(tables.siteRoot, site.dir());
  }
}

TEST_F(RootPageTest, RejectsOtherExtensionsWithoutTouchingReportOrInventory) {
  const std::string index = site.Write("index.html", "");
  ASSERT_EQ(Choose(index), RootPage::kReady);
  const int32_t files = tables.inventory.files.size();
  report.AddLine("earlier report", LineColor::kBlack);
  const int walks = walksStarted;

  // None of these files is written, so the name alone must decide. The last one has its dot in the
  // directory part, which must not count as an extension.
  for (const char* name : {"page.php", "a.html.bak", "a.shtm", "noextension", "dir.html/x"}) {
    SCOPED_TRACE(name);
    const std::string other = site.dir() + name;
    EXPECT_EQ(Choose(other), RootPage::kNotHtml);
    ExpectOneWarning(kNotHtmlText);
    EXPECT_EQ(tables.rootPage, other);  // the run would scan it as the root page
    EXPECT_EQ(walksStarted, walks);
    EXPECT_EQ(report.lines().size(), 1u);
    EXPECT_EQ(tables.inventory.files.size(), files);
    // Only "dir.html/x" lies in another directory, so it is the name that would expose a site root
    // taken from the rejected path.
    EXPECT_EQ(tables.siteRoot, site.dir());
  }
}

TEST_F(RootPageTest, NoNameForgetsTheRootPageButKeepsInventoryAndReport) {
  site.Write("sub/x.gif", "");
  const std::string index = site.Write("index.html", "");
  ASSERT_EQ(Choose(index), RootPage::kReady);
  report.AddLine("earlier report", LineColor::kBlack);
  const int walks = walksStarted;

  EXPECT_EQ(Choose(""), RootPage::kNoneChosen);
  ExpectOneWarning(kNoNameText);
  EXPECT_EQ(tables.rootPage, "");
  EXPECT_EQ(walksStarted, walks);
  EXPECT_EQ(report.lines().size(), 1u);
  // index.html and sub/x.gif, then the site's root and sub/, all from the first selection.
  EXPECT_EQ(tables.inventory.files.size(), 2);
  EXPECT_EQ(tables.inventory.dirs.size(), 2);
}

TEST_F(RootPageTest, EmptiesTheReportBeforeTheWalk) {
  // A second site gives the two walks different roots, without which rootAtWalk could not tell the
  // old inventory from the new.
  TempDir other;
  other.Write("one.html", "");
  ASSERT_EQ(Choose(other.dir() + "one.html"), RootPage::kReady);
  report.AddLine("earlier report", LineColor::kBlack);

  const std::string index = site.Write("index.html", "");
  ASSERT_EQ(Choose(index), RootPage::kReady);
  EXPECT_EQ(walksStarted, 2);
  EXPECT_EQ(rootAtWalk, other.dir());  // the new walk had not begun
  EXPECT_EQ(tables.inventory.dirs.paths[0], site.dir());
  EXPECT_TRUE(report.lines().empty());
}

TEST_F(RootPageTest, InventoriesTheWholeTreeUnderThePage) {
  site.Write("index.html", "");
  site.Write("img/a.gif", "");
  site.Write("img/deep/b.gif", "");
  site.MakeDir("empty");
  ASSERT_EQ(Choose(site.dir() + "index.html"), RootPage::kReady);
  const Inventory& inventory = tables.inventory;
  EXPECT_EQ(inventory.files.size(), 3);
  EXPECT_EQ(inventory.dirs.size(), 4);
  // The order is checked too: a parent comes before its subdirectories and siblings go by name.
  // "empty/" is listed although it holds no file.
  EXPECT_EQ(testing::TextsOf(inventory.dirs.paths),
            (std::vector<std::string>{site.dir(), site.dir() + "empty/", site.dir() + "img/",
                                      site.dir() + "img/deep/"}));
}

TEST_F(RootPageTest, FileLimitFailsTheSelectionAfterEmptyingTheReport) {
  // The loop runs to kFileCapacity inclusive, which makes one file more than fits, and index.html
  // adds another.
  for (int i = 0; i <= kFileCapacity; ++i)
    site.Write(std::string("f").append(std::to_string(i)), "");
  const std::string index = site.Write("index.html", "");
  report.AddLine("earlier report", LineColor::kBlack);

  EXPECT_EQ(Choose(index), RootPage::kInventoryLimit);
  ASSERT_EQ(notices.notices().size(), 1u);
  EXPECT_EQ(notices.notices()[0].text, "フアイルが10000以上はチェック出来ません");
  EXPECT_EQ(notices.notices()[0].caption, "エラ－");
  EXPECT_EQ(tables.rootPage, index);
  EXPECT_TRUE(report.lines().empty());
  // The inventory stays filled up to its capacity after the failure, and the root page and site
  // root stay set as well, so a failed selection is not rolled back.
  EXPECT_EQ(tables.inventory.files.size(), kFileCapacity);
  EXPECT_EQ(tables.siteRoot, site.dir());
}

}  // namespace
}  // namespace vestrel
