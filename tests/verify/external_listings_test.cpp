#include "external/listings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_window.h"

namespace vestrel {
namespace {

using ::testing::ElementsAre;
using testing::FakeWindow;

class ListingsTest : public ::testing::Test {
 protected:
  ListingsTest() { InitCheckTables(state); }

  void AddLink(const std::string& page, const std::string& url, int line, int32_t verified) {
    state.ExternalLinkTable[state.ExternalCount++] = {page, url, line, verified};
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& entry : window.memo.entries()) lines.push_back(entry.text);
    return lines;
  }

  void ExpectFinishedBox() const {
    ASSERT_EQ(window.boxes.messages().size(), 1u);
    EXPECT_EQ(window.boxes.messages()[0].text, "終了しました");
    EXPECT_EQ(window.boxes.messages()[0].caption, "報告");
  }

  CheckState state;
  FakeWindow window;
};

TEST_F(ListingsTest, WithoutLinksBothListingsWriteOnlyTheirCountLine) {
  window.memo.Add("an earlier report");
  Button9Click(state, window);
  EXPECT_THAT(Lines(), ElementsAre("", "0のリンクがありました"));
  ExpectFinishedBox();

  window.boxes.clear();
  Button10Click(state, window);
  EXPECT_THAT(Lines(), ElementsAre("", " 0　ヶ所の不明リンクがありました"));
  ExpectFinishedBox();
}

TEST_F(ListingsTest, AllLinksAreListedUnderTheirPages) {
  AddLink("/site/a.html", "http://one.invalid/", 3, 0);
  AddLink("/site/a.html", "HTTP://Two.invalid/x", 5, kFlagSet);
  AddLink("/site/b.html", "ftp://three.invalid/f", 0, 0);
  Button9Click(state, window);
  EXPECT_THAT(Lines(), ElementsAre("/site/a.html", "\t3\thttp://one.invalid/",
                                   "\t5\tHTTP://Two.invalid/x", "/site/b.html",
                                   "\t0\tftp://three.invalid/f", "", "3のリンクがありました"));
  ExpectFinishedBox();
}

TEST_F(ListingsTest, UnconfirmedLinksSkipPagesWhoseLinksAreAllConfirmed) {
  AddLink("/site/a.html", "http://a.invalid/", 1, 0);
  AddLink("/site/b.html", "http://b1.invalid/", 2, kFlagSet);
  AddLink("/site/b.html", "http://b2.invalid/", 3, kFlagSet);
  AddLink("/site/c.html", "http://c1.invalid/", 4, kFlagSet);
  AddLink("/site/c.html", "http://c2.invalid/", 5, 0);
  Button10Click(state, window);
  EXPECT_THAT(Lines(),
              ElementsAre("/site/a.html", "\t1\thttp://a.invalid/", "/site/c.html",
                          "\t5\thttp://c2.invalid/", "", " 2　ヶ所の不明リンクがありました"));
}

TEST_F(ListingsTest, RecordsBeyondTheCountAreNotListed) {
  AddLink("/site/a.html", "http://kept.invalid/", 1, 0);
  AddLink("/site/a.html", "http://left-over.invalid/", 2, 0);
  state.ExternalCount = 1;  // as a shorter later run leaves the table
  Button10Click(state, window);
  EXPECT_THAT(Lines(), ElementsAre("/site/a.html", "\t1\thttp://kept.invalid/", "",
                                   " 1　ヶ所の不明リンクがありました"));
}

TEST_F(ListingsTest, ListingsSetNoColour) {
  window.memo.SetColor(TColor::clRed);
  AddLink("/site/a.html", "http://one.invalid/", 1, 0);
  Button9Click(state, window);
  for (const auto& entry : window.memo.entries()) EXPECT_EQ(entry.color, TColor::clRed);
}

}  // namespace
}  // namespace vestrel
