// Pages that link to themselves, to their parents, and to more pages and
// external links than the tables hold.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/check_tables.h"
#include "hostile_site.h"
#include "run_process.h"

namespace vestrel::testing {
namespace {

using Strings = std::vector<std::string>;
using HostileLinks = HostileSite;

const std::string kStart = "リンク不明のフアイルのチェック";
const std::string kEnd = "Ｃｈｅｃｋ終了";
const std::string kQueueFull =
    "チェックするページが10000を超えました．これ以上のページはチェックしません";
const std::string kExternalFull =
    "外部リンクが10000を超えました．これ以上の外部リンクは記録しません";

TEST_F(HostileLinks, LinksToItselfAndToItsParentsScanEachPageOnce) {
  const std::string index = Write("index.html", "<a href=\"sub/p.html\">\n");
  const std::string page = Write("sub/p.html",
                                 "<a href=\"p.html\">\n"         // itself
                                 "<a href=\"../index.html\">\n"  // the root page
                                 "<a href=\"../\">\n"            // the parent directory
                                 "<a href=\"./\">\n"
                                 "<a href=\"\">\n"
                                 "<a href=\"/\">\n"
                                 "<a href=\"../../../../..\">\n");
  ASSERT_EQ(check_.Select(index), RootPage::kReady);
  // A directory link is good when the directory holds an index page (the
  // site root does: its index is the root page, scanned already); sub/ holds
  // none, and "/" lies outside the site.
  EXPECT_EQ(check_.Run(), (Strings{kStart, BrokenLine(page, 3, root() + "sub/"),
                                   BrokenLine(page, 4, root() + "sub/"), BrokenLine(page, 6, "/"),
                                   BrokenCountLine(3), kEnd}));
  EXPECT_EQ(check_.tables.queue.size(), 2);
  EXPECT_EQ(check_.progress.reports.size(), 2u);
}

/// A root page with `count` links, one per line, made from `format` and the
/// link's number.
std::string ManyLinks(const char* format, int count) {
  std::string page;
  char link[64];
  for (int i = 0; i < count; ++i) {
    std::snprintf(link, sizeof link, format, i);
    page += link;
  }
  return page;
}

// Every broken link is reported; the queue takes the first 9999 missing pages
// beside the root page, and the user is told once, in red, where it filled.
TEST_F(HostileLinks, TenThousandAndOneMissingPages) {
  const int missing = kPageCapacity + 1;
  const std::string index = Write("index.html", ManyLinks("<a href=\"m%05d.html\">\n", missing));
  ASSERT_EQ(check_.Select(index), RootPage::kReady);

  Strings expected{kStart};
  char name[32];
  for (int i = 0; i < missing; ++i) {
    std::snprintf(name, sizeof name, "m%05d.html", i);
    expected.push_back(BrokenLine(index, i, root() + name));
    if (i == kPageCapacity - 1) expected.push_back(kQueueFull);
  }
  expected.push_back(BrokenCountLine(missing));
  expected.push_back(kEnd);
  // A second run is told again, once.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(check_.Run(), expected);
    EXPECT_EQ(check_.tables.queue.size(), kPageCapacity);
    EXPECT_EQ(check_.summary.brokenLinks, missing);
  }
  EXPECT_EQ(check_.RedLines(), (Strings{kQueueFull, kQueueFull}));

  const ProcessResult cli = RunProcess({VESTREL_CHECK_PATH, "--lang", "ja", "--no-unused", index});
  EXPECT_EQ(cli.exitCode, 1);
  EXPECT_NE(cli.out.find("\n" + BrokenCountLine(missing) + "\n"), std::string::npos);
}

TEST_F(HostileLinks, TenThousandAndOneExternalLinks) {
  const int links = kExternalCapacity + 1;
  const std::string index =
      Write("index.html", ManyLinks("<a href=\"http://example.com/%d\">\n", links));
  ASSERT_EQ(check_.Select(index), RootPage::kReady);
  check_.options.listExternal = true;
  const Strings lines = check_.Run();

  EXPECT_EQ(check_.tables.external.size(), kExternalCapacity);
  EXPECT_EQ(check_.RedLines(), Strings{kExternalFull});
  // The notice comes as the table overflows, before the summary; the listing
  // holds the first 10000 links in order.
  Strings expected{kStart, kExternalFull, BrokenCountLine(0), "", "外部リンク", ""};
  for (int i = 0; i < kExternalCapacity; ++i) {
    expected.push_back(index + "\t : http://example.com/" + std::to_string(i));
  }
  expected.insert(expected.end(), {"", "外部リンクは　：　10000", "", kEnd});
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace vestrel::testing
