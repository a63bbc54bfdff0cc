// The check run over small fixture sites: the report lines of every row, the
// unused and external sections, the buttons, the cursor and the closing
// message, and the marks kept from run to run.
#include "run/check_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/resolver.h"
#include "run/root_page.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::FakeWindow;
using testing::TempDir;
using Lines = std::vector<std::string>;

constexpr char kHeading[] = "リンク不明のフアイルのチェック";
constexpr char kBrokenCount[] = "　　リンク不明のフアイルは　：　";
constexpr char kUnusedHeading[] = "未使用のフアイルのチェック";
constexpr char kUnusedFileCount[] = "　　未使用の可能性のあるフアイルは　：　";
constexpr char kUnusedDirHeading[] = "未使用の可能性のあるデイレクトリ－のチェック";
constexpr char kUnusedDirCount[] = "　　未使用の可能性のあるはデイレクトリ－　：　";
constexpr char kExternalHeading[] = "外部リンク";
constexpr char kExternalCount[] = "外部リンクは　：　";
constexpr char kEnd[] = "Ｃｈｅｃｋ終了";

/// Records the window's state while the run is under way.
class WatchingWindow : public FakeWindow {
 public:
  void CheckProgress(int scanned, int queued, int broken) override {
    FakeWindow::CheckProgress(scanned, queued, broken);
    cursorDuringRun.push_back(cursor);
    checkButtonsDuringRun.push_back(Enabled(Button::Button3) || Enabled(Button::Button5));
  }
  std::vector<TCursor> cursorDuringRun;
  std::vector<bool> checkButtonsDuringRun;
};

class CheckRunTest : public ::testing::Test {
 protected:
  CheckRunTest() { InitCheckTables(state); }

  /// Selects `page` (relative to the site) as the root page.
  void Select(const std::string& page) {
    window.dialogAnswer = site.dir() + page;
    ASSERT_EQ(Button2Click(state, window), 1);
    window.boxes.clear();
  }

  /// Runs the check and returns the report lines it appended.
  Lines Run() {
    const int before = window.memo.Count();
    Button3Click(state, window);
    Lines lines;
    for (int i = before; i < window.memo.Count(); ++i) lines.push_back(window.memo.Line(i));
    return lines;
  }

  std::string Path(const std::string& relative) const { return site.dir() + relative; }
  std::string Broken(const std::string& page, int line, const std::string& target) const {
    return BrokenLinkLine(Path(page), line, Path(target));
  }

  /// A site with a first-stored file nobody links to, a broken page link, a
  /// broken image, an unused image, an unused directory and two external links.
  void WriteSmallSite() {
    site.Write("0first.txt", "");
    site.Write("index.html",
               "<html><body>\n"
               "<a href=\"a.html\">A</a>\n"
               "<a href=\"missing.html\">M</a>\n"
               "<img src=\"img/logo.gif\">\n"
               "<a href=\"http://example.com/\">E</a>\n"
               "</body></html>\n");
    site.Write("a.html",
               "<a href=\"index.html\">home</a>\n"
               "<img src=\"img/gone.gif\">\n"
               "<a href=\"ftp://ftp.example.net/x\">F</a>\n");
    site.Write("img/logo.gif", "GIF89a");
    site.Write("img/spare.gif", "GIF89a");
    site.Write("old/page.html", "");
  }

  CheckState state;
  WatchingWindow window;
  TempDir site;
};

TEST_F(CheckRunTest, WritesEveryRowOfTheReportWithBothListsOn) {
  WriteSmallSite();
  Select("index.html");
  window.checkBox1 = true;
  window.checkBox2 = true;

  const Lines expected{
      kHeading,
      Broken("index.html", 2, "missing.html"),
      Broken("a.html", 1, "img/gone.gif"),
      std::string(kBrokenCount) + "2",
      "",
      kUnusedHeading,
      "",
      Path("0first.txt"),  // the first file stored is not taken for the root page
      Path("img/spare.gif"),
      Path("old/page.html"),
      "",
      std::string(kUnusedFileCount) + "3",
      "",
      kUnusedDirHeading,
      Path("old/"),
      "",
      std::string(kUnusedDirCount) + "1",
      "",
      "",
      kExternalHeading,
      "",
      Path("index.html") + "\t : http://example.com/",
      Path("a.html") + "\t : ftp://ftp.example.net/x",
      "",
      std::string(kExternalCount) + "2",
      "",
      kEnd,
  };
  EXPECT_EQ(Run(), expected);
  ASSERT_EQ(window.boxes.messages().size(), 1u);
  EXPECT_EQ(window.boxes.messages()[0].text, "終了しました");
  EXPECT_EQ(window.boxes.messages()[0].caption, "報告");
  EXPECT_EQ(state.BrokenCount, 2);
  EXPECT_EQ(state.ExternalCount, 2);
}

TEST_F(CheckRunTest, WithBothListsOffWritesOnlyTheBrokenLinks) {
  WriteSmallSite();
  Select("index.html");
  window.checkBox1 = false;
  window.checkBox2 = false;
  EXPECT_EQ(Run(),
            (Lines{kHeading, Broken("index.html", 2, "missing.html"),
                   Broken("a.html", 1, "img/gone.gif"), std::string(kBrokenCount) + "2", kEnd}));
}

TEST_F(CheckRunTest, ScansEachQueuedPageOnceInQueueOrderAndReportsProgress) {
  WriteSmallSite();
  Select("index.html");
  Run();
  // index.html queues a.html and missing.html; a.html links back to the root.
  EXPECT_EQ(window.progress, (std::vector<std::array<int, 3>>{{1, 3, 1}, {2, 3, 2}, {3, 3, 2}}));
  EXPECT_EQ(state.CurrentPage, Path("missing.html"));  // the last page scanned
  EXPECT_EQ(state.CurrentDir, site.dir());
}

TEST_F(CheckRunTest, RootPageWithoutLinksListsEveryOtherFileAndEveryDirectory) {
  site.Write("a.txt", "");
  site.Write("index.html", "<p>nothing here</p>\n");
  site.Write("sub/b.txt", "");
  Select("index.html");
  window.checkBox1 = true;
  const Lines lines = Run();
  const Lines expected{kHeading,
                       std::string(kBrokenCount) + "0",
                       "",
                       kUnusedHeading,
                       "",
                       Path("a.txt"),
                       Path("sub/b.txt"),
                       "",
                       std::string(kUnusedFileCount) + "2",
                       "",
                       kUnusedDirHeading,
                       site.dir(),  // marking the root page marks no directory
                       Path("sub/"),
                       "",
                       std::string(kUnusedDirCount) + "2",
                       "",
                       kEnd};
  EXPECT_EQ(lines, expected);
}

TEST_F(CheckRunTest, MarksTheRootPageOwnEntryAsUsed) {
  site.Write("a.txt", "");
  site.Write("index.html", "");
  Select("index.html");
  Run();
  ASSERT_EQ(state.FileTable[0], Path("a.txt"));
  EXPECT_EQ(state.FileUsed[0], 0);
  ASSERT_EQ(state.FileTable[1], Path("index.html"));
  EXPECT_EQ(state.FileUsed[1], kFlagSet);
}

TEST_F(CheckRunTest, WithoutRootPageOnlyWarns) {
  window.dialogAnswer.reset();
  Button2Click(state, window);
  window.boxes.clear();
  window.memo.Add("kept");
  window.SetEnabled(Button::Button8, true);
  window.SetEnabled(Button::Button3, false);
  window.cursor = TCursor::crArrow;

  EXPECT_TRUE(Run().empty());
  ASSERT_EQ(window.boxes.messages().size(), 1u);
  EXPECT_EQ(window.boxes.messages()[0].text, "フアイルを選択して下さい　！");
  EXPECT_EQ(window.boxes.messages()[0].caption, "警告");
  EXPECT_EQ(window.memo.Count(), 1);
  EXPECT_TRUE(window.Enabled(Button::Button8));
  EXPECT_FALSE(window.Enabled(Button::Button3));
  EXPECT_TRUE(window.progress.empty());
}

TEST_F(CheckRunTest, HourglassAndCheckButtonsOffDuringTheRunRestoredAfter) {
  WriteSmallSite();
  Select("index.html");
  window.SetEnabled(Button::Button6, false);
  Run();
  EXPECT_EQ(window.cursorDuringRun, std::vector<TCursor>(3, TCursor::crHourGlass));
  EXPECT_EQ(window.checkButtonsDuringRun, std::vector<bool>(3, false));
  EXPECT_EQ(window.cursor, TCursor::crArrow);
  for (Button b : {Button::Button3, Button::Button5, Button::Button6})
    EXPECT_TRUE(window.Enabled(b));
}

TEST_F(CheckRunTest, ExternalButtonsFollowWhetherExternalLinksWereFound) {
  struct Case {
    const char* page;
    bool button10Before;
    bool verifyAndList;  // Button8 and Button9 after the run
    bool button10;
  };
  const Case cases[] = {
      {"<a href=\"http://example.com/\">x</a>", false, true, false},  // Button10 kept off
      {"<a href=\"http://example.com/\">x</a>", true, true, true},    // Button10 kept on
      {"<a href=\"local.html\">x</a>", true, false, false},           // none: all three off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    site.Write("index.html", c.page);
    Select("index.html");
    window.SetEnabled(Button::Button10, c.button10Before);
    Run();
    EXPECT_EQ(window.Enabled(Button::Button8), c.verifyAndList);
    EXPECT_EQ(window.Enabled(Button::Button9), c.verifyAndList);
    EXPECT_EQ(window.Enabled(Button::Button10), c.button10);
  }
}

TEST_F(CheckRunTest, SecondRunAppendsAndKeepsTheFirstRunsMarks) {
  site.Write("index.html", "<img src=\"a.gif\">\n");
  site.Write("a.gif", "");
  site.Write("b.gif", "");
  Select("index.html");
  window.checkBox1 = true;
  window.checkBox2 = true;
  const Lines first = Run();

  // The page no longer uses a.gif, but the mark of the first run stays.
  site.Write("index.html", "<img src=\"gone.gif\">\n<a href=\"http://example.com/\">x</a>\n");
  const Lines second = Run();
  EXPECT_EQ(window.memo.Count(), static_cast<int>(first.size() + second.size()));
  // Counters start again; a.gif stays marked, only b.gif is unused.
  const Lines expected{kHeading,
                       Broken("index.html", 0, "gone.gif"),
                       std::string(kBrokenCount) + "1",
                       "",
                       kUnusedHeading,
                       "",
                       Path("b.gif"),
                       "",
                       std::string(kUnusedFileCount) + "1",
                       "",
                       kUnusedDirHeading,
                       "",
                       std::string(kUnusedDirCount) + "0",
                       "",
                       "",
                       kExternalHeading,
                       "",
                       Path("index.html") + "\t : http://example.com/",
                       "",
                       std::string(kExternalCount) + "1",
                       "",
                       kEnd};
  EXPECT_EQ(second, expected);
  EXPECT_EQ(state.PageCount, 1);
}

TEST_F(CheckRunTest, AfterTheExtensionWarningScansTheChosenFileOnThePreviousInventory) {
  site.Write("index.html", "");
  site.Write("notes.txt", "<a href=\"nowhere.html\">x</a>\n");
  Select("index.html");
  window.dialogAnswer = Path("notes.txt");
  ASSERT_EQ(Button2Click(state, window), -1);
  window.checkBox1 = false;
  EXPECT_EQ(Run(), (Lines{kHeading, Broken("notes.txt", 0, "nowhere.html"),
                          std::string(kBrokenCount) + "1", kEnd}));
}

TEST_F(CheckRunTest, RootRelativeLinksResolveAgainstTheSiteRoot) {
  site.Write("index.html", "<a href=\"sub/page.html\">x</a>\n");
  site.Write("sub/page.html", "<img src=\"/img/a.gif\">\n<img src=\"/img/none.gif\">\n");
  site.Write("img/a.gif", "");
  Select("index.html");
  window.checkBox1 = false;
  EXPECT_EQ(Run(), (Lines{kHeading, Broken("sub/page.html", 1, "img/none.gif"),
                          std::string(kBrokenCount) + "1", kEnd}));
}

}  // namespace
}  // namespace vestrel
