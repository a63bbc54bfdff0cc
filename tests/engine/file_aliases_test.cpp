// Files that symbolic links give several names: which name is preferred, and
// a check that reads such a page once, tells its findings once under that
// name, and lists a name no link used of a file in use as an alias, never as
// unused, in both readings.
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
#include "support/temp_dir.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::RecordedFindings;
using testing::TempDir;
using Lines = std::vector<std::string>;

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
class FileAliasCheckTest : public ::testing::TestWithParam<ScanMode> {
 protected:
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

  CheckSummary Check() {
    EXPECT_EQ(SelectRootPage(tables, site.dir() + "index.html", notices, [] {}), RootPage::kReady);
    return CheckSite(tables, options, findings, notices, progress);
  }

  std::string Relative(std::string_view path) const {
    return std::string(path.starts_with(site.dir()) ? path.substr(site.dir().size()) : path);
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

  TempDir site;
  CheckTables tables;
  CheckOptions options;
  RecordedFindings findings;
  SilentNotices notices;
  CheckProgress progress;
};

TEST_P(FileAliasCheckTest, APageWithSeveralNamesIsReadAndToldOnceUnderItsPreferredName) {
  const CheckSummary summary = Check();
  EXPECT_EQ(Relative(findings.pagesRead), (Lines{"index.html", "en/a.html"}));
  EXPECT_EQ(summary.brokenLinks, 1);
  EXPECT_EQ(LinesOf(findings.broken), (Lines{"en/a.html:0:en/gone.html"}));
  EXPECT_EQ(Relative(findings.fileAliases),
            (Lines{"de/a.html>en/a.html", "de/lost.html>en/lost.html", "fr/a.html>en/a.html"}));
  // The page no link reached is scanned once, under its own name.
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
  EXPECT_EQ(Relative(findings.pagesRead), (Lines{"index.html", "en/a.html"}));
  EXPECT_EQ(LinesOf(findings.broken), (Lines{"en/a.html:0:en/gone.html"}));
  EXPECT_EQ(Relative(findings.unusedAliases), (Lines{"de/a.html>en/a.html"}));
  EXPECT_EQ(Relative(findings.unusedFiles), (Lines{"de/lost.html", "en/lost.html"}));
}

TEST_P(FileAliasCheckTest, ARootPageThatIsAnAliasIsReadOnceUnderItsPreferredName) {
  site.Write("en/home.html", "<a href=\"home.html\">self</a>\n<a href=\"gone.html\">x</a>\n");
  fs::remove(site.dir() + "index.html");
  Link("index.html", "en/home.html");
  Check();
  EXPECT_EQ(Relative(findings.pagesRead), (Lines{"en/home.html"}));
  EXPECT_EQ(LinesOf(findings.broken), (Lines{"en/home.html:1:en/gone.html"}));
  EXPECT_EQ(Relative(findings.unusedAliases), Lines{});
}

INSTANTIATE_TEST_SUITE_P(BothReadings, FileAliasCheckTest,
                         ::testing::Values(ScanMode::kFull, ScanMode::kClassic));

}  // namespace
}  // namespace vestrel
