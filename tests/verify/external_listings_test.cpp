// The listings of the external links that the last check recorded and the
// verification marked: all of them, or those not confirmed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/text_report.h"

namespace vestrel {
namespace {

using ::testing::ElementsAre;

// A test adds links, runs one of the listings over them, then reads the lines from the report and
// the closing message from the notices.
class ExternalListingsTest : public ::testing::Test {
 protected:
  // Links stay in the order they are added, so those of one page are added one after the other.
  void AddLink(const std::string& page, const std::string& url, int32_t line, bool confirmed) {
    ExternalLinks& links = tables.external;
    links.links.push_back({page, url, line, 1, confirmed, {}});
  }

  void ListAll() { ListExternalLinks(tables.external, report, notices); }
  void ListUnconfirmed() { ListUnconfirmedLinks(tables.external, report, notices); }

  std::vector<std::string> Lines() const { return report.texts(); }

  // Exactly one notice is expected, so a test that lists twice has to clear the notices in
  // between.
  void ExpectFinishedNotice() const {
    ASSERT_EQ(notices.notices().size(), 1u);
    EXPECT_EQ(notices.notices()[0].text, "終了しました");
    EXPECT_EQ(notices.notices()[0].caption, "報告");
  }

  CheckTables tables;
  MemoryReport report;
  RecordingNotices notices;
};

TEST_F(ExternalListingsTest, WithoutLinksBothListingsWriteOnlyTheirCountLine) {
  // This line must not appear in the result: a listing replaces what the report held before.
  report.AddLine("an earlier report", LineColor::kBlack);
  ListAll();
  EXPECT_THAT(Lines(), ElementsAre("", "0のリンクがありました"));
  ExpectFinishedNotice();

  notices.clear();
  ListUnconfirmed();
  EXPECT_THAT(Lines(), ElementsAre("", " 0　ヶ所の不明リンクがありました"));
  ExpectFinishedNotice();
}

TEST_F(ExternalListingsTest, AllLinksAreListedUnderTheirPages) {
  AddLink("/site/a.html", "http://one.invalid/", 3, false);
  AddLink("/site/a.html", "HTTP://Two.invalid/x", 5, true);
  AddLink("/site/b.html", "ftp://three.invalid/f", 0, false);
  ListAll();
  EXPECT_THAT(Lines(), ElementsAre("/site/a.html", "\t3\thttp://one.invalid/",
                                   "\t5\tHTTP://Two.invalid/x", "/site/b.html",
                                   "\t0\tftp://three.invalid/f", "", "3のリンクがありました"));
  ExpectFinishedNotice();
}

TEST_F(ExternalListingsTest, UnconfirmedLinksSkipPagesWhoseLinksAreAllConfirmed) {
  AddLink("/site/a.html", "http://a.invalid/", 1, false);
  AddLink("/site/b.html", "http://b1.invalid/", 2, true);
  AddLink("/site/b.html", "http://b2.invalid/", 3, true);
  AddLink("/site/c.html", "http://c1.invalid/", 4, true);
  AddLink("/site/c.html", "http://c2.invalid/", 5, false);
  ListUnconfirmed();
  EXPECT_THAT(Lines(),
              ElementsAre("/site/a.html", "\t1\thttp://a.invalid/", "/site/c.html",
                          "\t5\thttp://c2.invalid/", "", " 2　ヶ所の不明リンクがありました"));
}

TEST_F(ExternalListingsTest, ListingsWriteEveryLineInBlack) {
  // Unconfirmed links are red in the verification's report, not in a listing.
  AddLink("/site/a.html", "http://one.invalid/", 1, false);
  AddLink("/site/a.html", "http://two.invalid/", 2, true);
  // Both listings take the same arguments, so one loop can call them through pointers.
  for (auto* list : {&ListExternalLinks, &ListUnconfirmedLinks}) {
    list(tables.external, report, notices);
    // An empty report would let the colour check below pass without looking at a single line.
    ASSERT_FALSE(report.lines().empty());
    for (const MemoryReport::Line& line : report.lines())
      EXPECT_EQ(line.color, LineColor::kBlack) << line.text;
  }
}

}  // namespace
}  // namespace vestrel
