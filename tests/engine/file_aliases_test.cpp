// Files that symbolic links give several names: which name is preferred; a
// check that reads such a page under that name and again under its names in
// other directories, where relative links lead elsewhere, and tells a finding
// under another name only when it is not the preferred reading's; and a name
// no link used of a file in use listed as an alias, never as unused, in both
// readings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/inventory.h"
#include "engine/inventory_paths.h"
#include "engine/notices.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "support/recorded_findings.h"
#include "support/site_under_test.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::RecordedFindings;
using testing::TempDir;
using Lines = std::vector<std::string>;
using ::testing::Contains;
using ::testing::Not;

struct PreferredCase {
  const char* name;
  const char* preferred;
};

// The site lies in site/, beside a directory out/ that links reach.
TEST(FileAliasesTest, EachNameOfALinkedFileLeadsToItsPreferredName) {
  TempDir tmp;
  const std::string root = tmp.dir() + "site/";
  tmp.Write("site/en/a.html", "");
  fs::create_directories(root + "de");
  fs::create_directories(root + "fr");
  fs::create_symlink("../en/a.html", root + "de/a.html");  // walked before en/
  fs::create_symlink("../de/a.html", root + "fr/a.html");  // a chain of links
  tmp.Write("out/x.html", "");
  tmp.Write("out/y.html", "");
  fs::create_symlink("../out/x.html", root + "ext1.html");
  fs::create_symlink("../out/x.html", root + "ext2.html");
  fs::create_symlink("../out/y.html", root + "lone.html");
  fs::create_symlink("nowhere.html", root + "dangling.html");
  tmp.Write("out/v/p.html", "");
  fs::create_directory_symlink("../out/v", root + "v");
  fs::create_symlink("v/p.html", root + "p.html");
  tmp.Write("site/plain.html", "");

  Inventory inventory;
  SilentNotices notices;
  ASSERT_TRUE(BuildSiteInventory(inventory, root, notices));
  const PreferredCase cases[] = {
      // The real file's own name passes through no link: it wins over a
      // link walked before it.
      {"en/a.html", "en/a.html"},
      {"de/a.html", "en/a.html"},
      {"fr/a.html", "en/a.html"},
      // Links to a file outside the site: the first in walk order.
      {"ext1.html", "ext1.html"},
      {"ext2.html", "ext1.html"},
      // One name only, or none that leads anywhere: no alias.
      {"lone.html", "lone.html"},
      {"dangling.html", "dangling.html"},
      // The real file is reached through a directory link only: every name
      // passes through a link, so the first in walk order wins.
      {"p.html", "p.html"},
      {"v/p.html", "p.html"},
      {"plain.html", "plain.html"},
  };
  for (const PreferredCase& c : cases) {
    const int32_t entry = FindInventoryFile(inventory, root + c.name);
    ASSERT_GE(entry, 0) << c.name;
    EXPECT_EQ(inventory.files.paths[PreferredFileOf(inventory, entry)], root + c.preferred)
        << c.name;
  }
}

TEST(FileAliasesTest, ATreeWithoutFileLinksRecordsNoPreferredNames) {
  TempDir tmp;
  tmp.Write("a.html", "");
  tmp.Write("sub/b.html", "");
  fs::create_directory_symlink("sub", tmp.dir() + "again");
  Inventory inventory;
  SilentNotices notices;
  ASSERT_TRUE(BuildSiteInventory(inventory, tmp.dir(), notices));
  EXPECT_TRUE(inventory.preferredFiles.empty());
}

/// A site in the manner of translated manuals: en/ holds the pages, and the
/// other languages fill their gaps with links into it.
class FileAliasCheckTest : public ::testing::TestWithParam<ScanMode>,
                           protected testing::SiteUnderTest {
 protected:
  using SiteUnderTest::Relative;
  void SetUp() override {
    options.scan = GetParam();
    options.listUnused = true;
    options.orphans = true;
    site.Write("index.html", "<a href=\"de/a.html\">de</a>\n<a href=\"en/a.html\">en</a>\n");
    site.Write("en/a.html", "<a href=\"gone.html\">x</a>\n<img src=\"../img/a.gif\">\n");
    site.Write("img/a.gif", "");
    Link("de/a.html", "../en/a.html");
    Link("fr/a.html", "../en/a.html");  // no link uses this name
    // A page no link reaches, under two names.
    site.Write("en/lost.html", "<a href=\"nothere.html\">x</a>\n");
    Link("de/lost.html", "../en/lost.html");
  }

  void Link(const std::string& name, const std::string& to) {
    const fs::path at = site.dir() + name;
    fs::create_directories(at.parent_path());
    fs::create_symlink(to, at);
  }

  Lines Relative(const std::vector<std::string>& paths) const {
    Lines lines;
    for (const std::string& path : paths) {
      const size_t arrow = path.find('>');
      lines.push_back(arrow == std::string::npos ? Relative(path)
                                                 : Relative(path.substr(0, arrow)) + ">" +
                                                       Relative(path.substr(arrow + 1)));
    }
    return lines;
  }
  Lines LinesOf(const std::vector<LinkFinding>& links) const {
    Lines lines;
    for (const LinkFinding& link : links)
      lines.push_back(Relative(link.page) + ":" + std::to_string(link.line) + ":" +
                      Relative(link.target));
    return lines;
  }
};

TEST_P(FileAliasCheckTest, AFindingThatIsAlikeUnderEveryNameIsToldOnceUnderThePreferredOne) {
  const CheckSummary summary = Check();
  // de/a.html lies in another directory: read again; gone.html is missing
  // from there as well, and the image is the same file.
  EXPECT_EQ(Relative(findings.pagesRead), (Lines{"index.html", "en/a.html", "de/a.html"}));
  EXPECT_EQ(summary.brokenLinks, 1);
  EXPECT_EQ(LinesOf(findings.broken), (Lines{"en/a.html:0:en/gone.html"}));
  EXPECT_EQ(Relative(findings.fileAliases),
            (Lines{"de/a.html>en/a.html", "de/lost.html>en/lost.html", "fr/a.html>en/a.html"}));
  // The page no link reached is scanned under both names, its finding told once.
  EXPECT_EQ(LinesOf(findings.orphanBroken), (Lines{"en/lost.html:0:en/nothere.html"}));
}

TEST_P(FileAliasCheckTest, ANameNoLinkUsedOfAFileInUseIsAnAliasNotUnused) {
  Check();
  EXPECT_EQ(Relative(findings.unusedAliases), (Lines{"fr/a.html>en/a.html"}));
  // No name of lost.html is used: each is a file to remove. fr/ holds only
  // a name of a file in use, so it is not unused either.
  EXPECT_EQ(Relative(findings.unusedFiles), (Lines{"de/lost.html", "en/lost.html"}));
  EXPECT_EQ(Relative(findings.unusedDirs), Lines{});
}

TEST_P(FileAliasCheckTest, ALinkThroughAnAliasAloneUsesThePageBehindIt) {
  site.Write("index.html", "<a href=\"fr/a.html\">fr</a>\n");
  Check();
  EXPECT_EQ(Relative(findings.pagesRead), (Lines{"index.html", "en/a.html", "fr/a.html"}));
  EXPECT_EQ(LinesOf(findings.broken), (Lines{"en/a.html:0:en/gone.html"}));
  EXPECT_EQ(Relative(findings.unusedAliases), (Lines{"de/a.html>en/a.html"}));
  EXPECT_EQ(Relative(findings.unusedFiles), (Lines{"de/lost.html", "en/lost.html"}));
}

TEST_P(FileAliasCheckTest, ARootPageThatIsAnAliasIsReadUnderItsOwnNameToo) {
  site.Write("en/home.html", "<a href=\"home.html\">self</a>\n<a href=\"gone.html\">x</a>\n");
  fs::remove(site.dir() + "index.html");
  Link("index.html", "en/home.html");
  Check();
  EXPECT_EQ(Relative(findings.pagesRead), (Lines{"en/home.html", "index.html"}));
  // From the site's top, home.html is missing; gone.html is from either.
  EXPECT_EQ(LinesOf(findings.broken),
            (Lines{"en/home.html:1:en/gone.html", "index.html:0:home.html"}));
  EXPECT_EQ(Relative(findings.unusedAliases), Lines{});
}

/// en/page.html, also named de/page.html and en/same.html; each language has
/// its own other.html, and some files only one language has.
void WriteTranslatedPage(TempDir& site) {
  site.Write("index.html",
             "<a href=\"en/page.html\">en</a>\n<a href=\"de/page.html\">de</a>\n"
             "<a href=\"en/same.html\">same</a>\n");
  site.Write("en/page.html",
             "<a href=\"./other.html#x\">other</a>\n"  // 0: each has its own other.html
             "<a href=\"./only-en.html\">en</a>\n"     // 1: missing from de/
             "<a href=\"./gone.html\">gone</a>\n"      // 2: missing from both
             "<a href=\"../shared.html#z\">s</a>\n"    // 3: one file, that lacks #z
             "<a href=\"./de-only.html\">de</a>\n"     // 4: missing from en/
             "<a href=\"#w\">self</a>\n"               // 5: the page itself lacks #w
             "<a href=\"./both.html#y\">both</a>\n");  // 6: two files, each lacks #y
  site.Write("en/other.html", "<p id=\"x\">x</p>\n");
  site.Write("de/other.html", "<p>no anchor</p>\n");
  site.Write("en/only-en.html", "");
  site.Write("de/de-only.html", "");
  site.Write("shared.html", "");
  site.Write("en/both.html", "");
  site.Write("de/both.html", "");
  fs::create_symlink("../en/page.html", site.dir() + "de/page.html");
  fs::create_symlink("page.html", site.dir() + "en/same.html");
}

TEST_P(FileAliasCheckTest, APageIsReadUnderANameInAnotherDirectoryAndToldWhatDiffers) {
  WriteTranslatedPage(site);
  const CheckSummary summary = Check();
  const Lines read = Relative(findings.pagesRead);
  EXPECT_THAT(read, Contains("de/page.html"));
  // en/same.html is in the preferred name's directory: never read again.
  EXPECT_THAT(read, Not(Contains("en/same.html")));
  EXPECT_EQ(LinesOf(findings.broken),
            (Lines{"en/page.html:2:en/gone.html", "en/page.html:4:en/de-only.html",
                   "de/page.html:1:de/only-en.html"}));
  EXPECT_EQ(summary.brokenLinks, 3);
  // What only the German name reaches is used, and read.
  EXPECT_THAT(read, Contains("de/de-only.html"));
  EXPECT_THAT(Relative(findings.unusedFiles), Not(Contains("de/de-only.html")));
}

TEST_P(FileAliasCheckTest, AMissingFragmentIsToldUnderAnotherNameWhenItsTargetIsAnotherFile) {
  if (GetParam() != ScanMode::kFull) GTEST_SKIP() << "fragments are checked in the full reading";
  options.fragments = true;
  WriteTranslatedPage(site);
  Check();
  Lines missing;
  for (const LinkFinding& link : findings.missingFragments)
    missing.push_back(Relative(link.page) + ":" + std::to_string(link.line) + ":" + link.asWritten);
  EXPECT_EQ(missing, (Lines{"en/page.html:3:../shared.html#z", "en/page.html:5:#w",
                            "en/page.html:6:./both.html#y", "de/page.html:0:./other.html#x",
                            "de/page.html:6:./both.html#y"}));
}

INSTANTIATE_TEST_SUITE_P(BothReadings, FileAliasCheckTest,
                         ::testing::Values(ScanMode::kFull, ScanMode::kClassic));

}  // namespace
}  // namespace vestrel
