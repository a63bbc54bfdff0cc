// Root page selection: the dialog's outcomes, the extension test, the report
// area, the inventory, and the buttons and label afterwards.
#include "run/root_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_window.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::FakeWindow;
using testing::TempDir;

constexpr char kWarning[] = "警告";
constexpr char kNoNameText[] = "フアイル名を入力して下さい";
constexpr char kNotHtmlText[] = "ＨＴＭＬフアイル　ではないようです";

class RootPageTest : public ::testing::Test {
 protected:
  RootPageTest() {
    InitCheckTables(state);
    // External-link buttons on, as after an earlier run that found links.
    for (Button b : {Button::Button8, Button::Button9, Button::Button10})
      window.SetEnabled(b, true);
  }

  int32_t Choose(std::optional<std::string> answer) {
    window.dialogAnswer = std::move(answer);
    window.boxes.clear();
    return Button2Click(state, window);
  }

  void ExpectButtonsSetForCheck() const {
    for (Button b : {Button::Button3, Button::Button5, Button::Button6})
      EXPECT_TRUE(window.Enabled(b));
    for (Button b : {Button::Button8, Button::Button9, Button::Button10})
      EXPECT_FALSE(window.Enabled(b));
  }

  void ExpectOneWarning(const std::string& text) const {
    ASSERT_EQ(window.boxes.messages().size(), 1u);
    EXPECT_EQ(window.boxes.messages()[0].text, text);
    EXPECT_EQ(window.boxes.messages()[0].caption, kWarning);
  }

  CheckState state;
  FakeWindow window;
  TempDir site;
};

TEST_F(RootPageTest, AcceptsHtmlExtensionsInAnyLetterCase) {
  for (const char* name : {"index.HTML", "top.Htm", "a.shtml", "b.html", "c.htm"}) {
    SCOPED_TRACE(name);
    const std::string page = site.Write(name, "");
    EXPECT_EQ(Choose(page), 1);
    EXPECT_TRUE(window.boxes.messages().empty());
    EXPECT_EQ(state.RootPage, page);
    EXPECT_EQ(window.label2, page);
    EXPECT_EQ(state.CurrentDir, site.dir());
    EXPECT_EQ(state.SiteRoot, site.dir());
    ExpectButtonsSetForCheck();
  }
}

TEST_F(RootPageTest, RejectsOtherExtensionsWithoutTouchingReportOrInventory) {
  const std::string index = site.Write("index.html", "");
  ASSERT_EQ(Choose(index), 1);
  const int files = state.FileCount;
  window.memo.Add("earlier report");

  for (const char* name : {"page.php", "a.html.bak", "a.shtm", "noextension", "dir.html/x"}) {
    SCOPED_TRACE(name);
    const std::string other = site.dir() + name;
    EXPECT_EQ(Choose(other), -1);
    ExpectOneWarning(kNotHtmlText);
    EXPECT_EQ(state.RootPage, other);  // the run would scan it as the root page
    EXPECT_EQ(window.label2, other);
    EXPECT_EQ(window.memo.Count(), 1);
    EXPECT_EQ(state.FileCount, files);
    EXPECT_EQ(state.SiteRoot, site.dir());
    ExpectButtonsSetForCheck();
  }
}

TEST_F(RootPageTest, CancelOrEmptyNameForgetsTheRootPageButKeepsInventoryAndReport) {
  site.Write("sub/x.gif", "");
  const std::string index = site.Write("index.html", "");
  ASSERT_EQ(Choose(index), 1);
  window.memo.Add("earlier report");

  for (std::optional<std::string> answer :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    EXPECT_EQ(Choose(answer), -1);
    ExpectOneWarning(kNoNameText);
    EXPECT_EQ(state.RootPage, "");
    EXPECT_EQ(state.CurrentPage, "");
    EXPECT_EQ(window.label2, "");
    EXPECT_EQ(window.memo.Count(), 1);
    EXPECT_EQ(state.FileCount, 2);
    EXPECT_EQ(state.DirCount, 2);
    ExpectButtonsSetForCheck();
  }
}

TEST_F(RootPageTest, ClearsTheReportAndLetsItRepaintBeforeTheWalk) {
  TempDir other;
  other.Write("one.html", "");
  ASSERT_EQ(Choose(other.dir() + "one.html"), 1);
  window.memo.Add("earlier report");

  int reportLinesAtRepaint = -1;
  std::string rootAtRepaint;
  window.onProcessMessages = [&] {
    reportLinesAtRepaint = window.memo.Count();
    rootAtRepaint = state.DirTable[0];
  };
  const std::string index = site.Write("index.html", "");
  ASSERT_EQ(Choose(index), 1);
  EXPECT_EQ(window.processMessagesCalls, 2);
  EXPECT_EQ(reportLinesAtRepaint, 0);
  EXPECT_EQ(rootAtRepaint, other.dir());  // the new walk had not begun
  EXPECT_EQ(state.DirTable[0], site.dir());
  EXPECT_EQ(window.memo.Count(), 0);
}

TEST_F(RootPageTest, InventoriesTheWholeTreeUnderThePage) {
  site.Write("index.html", "");
  site.Write("img/a.gif", "");
  site.Write("img/deep/b.gif", "");
  site.MakeDir("empty");
  ASSERT_EQ(Choose(site.dir() + "index.html"), 1);
  EXPECT_EQ(state.FileCount, 3);
  EXPECT_EQ(state.DirCount, 4);
  EXPECT_EQ(std::vector<std::string>(state.DirTable.begin(), state.DirTable.begin() + 4),
            (std::vector<std::string>{site.dir(), site.dir() + "empty/", site.dir() + "img/",
                                      site.dir() + "img/deep/"}));
}

TEST_F(RootPageTest, FileLimitFailsTheSelectionAfterClearingTheReport) {
  for (int i = 0; i <= kFileCapacity; ++i)
    site.Write(std::string("f").append(std::to_string(i)), "");
  const std::string index = site.Write("index.html", "");
  window.memo.Add("earlier report");

  EXPECT_EQ(Choose(index), -1);
  ASSERT_EQ(window.boxes.messages().size(), 1u);
  EXPECT_EQ(window.boxes.messages()[0].text, "フアイルが10000以上はチェック出来ません");
  EXPECT_EQ(window.boxes.messages()[0].caption, "エラ－");
  EXPECT_EQ(state.RootPage, index);
  EXPECT_EQ(window.label2, index);
  EXPECT_EQ(window.memo.Count(), 0);
  EXPECT_EQ(state.FileCount, kFileCapacity);
  EXPECT_EQ(state.CurrentDir, site.dir());
  ExpectButtonsSetForCheck();
}

TEST(CheckButtonsTest, EnableAndDisableTouchOnlyTheirButtons) {
  FakeWindow window;
  window.SetEnabled(Button::Button6, false);
  EnableCheckButtons(window);
  for (Button b : {Button::Button3, Button::Button5, Button::Button6})
    EXPECT_TRUE(window.Enabled(b));
  DisableCheckButtons(window);
  EXPECT_FALSE(window.Enabled(Button::Button3));
  EXPECT_FALSE(window.Enabled(Button::Button5));
  EXPECT_TRUE(window.Enabled(Button::Button6));  // clearing the report stays possible
}

}  // namespace
}  // namespace vestrel
