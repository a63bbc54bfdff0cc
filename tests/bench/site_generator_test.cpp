// The synthetic site generator: same seed, same bytes; the tree it writes has
// the counts it was asked for; it never goes beyond the checker's limits; and
// a check of the site finds exactly what its manifest says.
#include "bench/site_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "engine/text_report.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

/// Every directory (key ending with "/", empty value) and every file with its
/// bytes, keyed by the path relative to `root`.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      tree[relative + "/"] = "";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      tree[relative] = bytes.str();
    }
  }
  return tree;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

size_t CountOf(const std::string& text, const std::string& needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++count;
  return count;
}

SiteOptions SmallSite() {
  SiteOptions o;
  o.seed = 7;
  o.pages = 40;
  o.files = 70;
  o.dirs = 8;
  o.depth = 3;
  o.orphanFiles = 6;
  o.orphanDirs = 3;
  o.linksPerPage = 8;
  o.brokenFraction = 0.1;
  o.externalFraction = 0.1;
  o.crlfFraction = 0.5;
  o.minifiedFraction = 0.3;
  o.pageBytes = 600;
  return o;
}

SiteManifest Generate(const SiteOptions& options, const TempDir& dir) {
  SiteManifest manifest;
  std::string error;
  EXPECT_TRUE(GenerateSite(options, dir.dir() + "site", &manifest, &error)) << error;
  return manifest;
}

TEST(SiteGenerator, SameSeedWritesTheSameTreeAndAnotherSeedAnother) {
  TempDir a, b, c;
  SiteOptions options = SmallSite();
  Generate(options, a);
  Generate(options, b);
  options.seed = 8;
  Generate(options, c);
  const auto first = Snapshot(a.dir() + "site");
  EXPECT_EQ(first, Snapshot(b.dir() + "site"));
  EXPECT_NE(first, Snapshot(c.dir() + "site"));
}

struct TreeCounts {
  int files = 0;
  int dirs = 0;  // the root included
  int depth = 0;
};

TreeCounts CountTree(const std::string& root) {
  TreeCounts counts{0, 1, 0};
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->is_directory()) {
      ++counts.dirs;
      counts.depth = std::max(counts.depth, it.depth() + 1);
    } else {
      ++counts.files;
    }
  }
  return counts;
}

TEST(SiteGenerator, WritesTheCountsAskedFor) {
  struct Case {
    const char* name;
    SiteOptions options;
  };
  SiteOptions flat = SmallSite();
  flat.dirs = flat.orphanDirs = flat.depth = 0;
  SiteOptions deep = SmallSite();
  deep.dirs = 30;
  deep.depth = 12;
  SiteOptions onlyPages = SmallSite();
  onlyPages.files = onlyPages.pages + onlyPages.orphanFiles;
  const Case cases[] = {
      {"nested", SmallSite()},
      {"everything in the root directory", flat},
      {"a deep chain of directories", deep},
      {"no assets, every linked file a page", onlyPages},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const SiteManifest m = Generate(c.options, dir);
    const TreeCounts tree = CountTree(m.root);
    EXPECT_EQ(tree.files, c.options.files);
    EXPECT_EQ(m.files, c.options.files);
    EXPECT_EQ(tree.dirs, 1 + c.options.dirs + c.options.orphanDirs);
    EXPECT_EQ(m.dirs, tree.dirs);
    EXPECT_EQ(tree.depth, std::min(c.options.depth, c.options.dirs));
    EXPECT_EQ(m.depth, tree.depth);
    EXPECT_EQ(m.pages, c.options.pages);
    ASSERT_EQ(m.pagePaths.size(), static_cast<size_t>(c.options.pages));
    EXPECT_EQ(m.pagePaths[0], m.rootPage);
    EXPECT_EQ(m.rootPage, m.root + "index.html");
    for (const std::string& page : m.pagePaths) {
      const std::string ext = fs::path(page).extension().string();
      EXPECT_TRUE(ext == ".html" || ext == ".htm" || ext == ".shtml") << page;
    }
    EXPECT_EQ(m.brokenLinks, static_cast<int32_t>(m.broken.size()));
    EXPECT_GE(m.queuedPages, m.pages);
  }
}

TEST(SiteGenerator, LineEndsFollowTheOptions) {
  struct Case {
    const char* name;
    double crlf;
    double minified;
    bool anyCrlf, anyLfOnly, anyOneLine;
  };
  const Case cases[] = {
      {"all LF", 0, 0, false, true, false},
      {"all CRLF", 1, 0, true, false, false},
      {"all one line", 0.5, 1, false, false, true},
      {"a mix", 0.5, 0.3, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SiteOptions options = SmallSite();
    options.crlfFraction = c.crlf;
    options.minifiedFraction = c.minified;
    const SiteManifest m = Generate(options, dir);
    bool crlf = false, lfOnly = false, oneLine = false;
    for (const std::string& path : m.pagePaths) {
      const std::string page = ReadAll(path);
      const bool hasCr = page.find('\r') != std::string::npos;
      const bool hasLf = page.find('\n') != std::string::npos;
      crlf |= hasCr;
      lfOnly |= hasLf && !hasCr;
      oneLine |= !hasLf;
      if (hasCr) {
        EXPECT_EQ(CountOf(page, "\n"), CountOf(page, "\r\n")) << path;
      }
    }
    EXPECT_EQ(crlf, c.anyCrlf);
    EXPECT_EQ(lfOnly, c.anyLfOnly);
    EXPECT_EQ(oneLine, c.anyOneLine);
  }
}

TEST(SiteGenerator, TheRootPageCarriesEveryLinkForm) {
  TempDir dir;
  SiteOptions options = SmallSite();
  options.minifiedFraction = 0;
  const SiteManifest m = Generate(options, dir);
  const std::string root = ReadAll(m.rootPage);
  for (const char* form :
       {"<a href=\"", "<area shape=\"rect\" coords=\"0,0,40,20\" href=\"", "<body background=\"",
        "<table background=\"", "<img src=\"", "<frame src=\"", "<input type=\"image\" src=\"",
        "<form action=\"", "content=\"60; URL=", "<!--#exec cgi=\"", "window.open(\"", "<xmp>",
        "href=\"#top\"", "href=\"mailto:"}) {
    EXPECT_NE(root.find(form), std::string::npos) << form;
  }
  std::string site;
  for (const std::string& path : m.pagePaths) site += ReadAll(path);
  for (const char* value : {"=\"../", "=\"./", "=\"/", "\"http://", "\"https://", "\"ftp://"}) {
    EXPECT_NE(site.find(value), std::string::npos) << value;
  }
}

TEST(SiteGenerator, FillsTheFileLimitExactly) {
  TempDir dir;
  SiteOptions options = SmallSite();
  options.pages = 200;
  options.files = 10000;
  options.dirs = 40;
  options.linksPerPage = 1;
  options.pageBytes = 0;
  const SiteManifest m = Generate(options, dir);
  EXPECT_EQ(CountTree(m.root).files, 10000);
}

TEST(SiteGenerator, RefusesWhatTheCheckerCannotTakeAndWritesNothing) {
  struct Case {
    const char* name;
    void (*change)(SiteOptions&);
  };
  const Case cases[] = {
      {"10001 files", [](SiteOptions& o) { o.files = 10001; }},
      {"1001 directories", [](SiteOptions& o) { o.dirs = 990, o.orphanDirs = 10, o.files = 1100; }},
      {"no root page", [](SiteOptions& o) { o.pages = 0; }},
      {"fewer files than pages and orphans", [](SiteOptions& o) { o.files = o.pages; }},
      {"subdirectories at depth 0", [](SiteOptions& o) { o.depth = 0; }},
      {"a linked directory without a file", [](SiteOptions& o) { o.dirs = o.files; }},
      {"a fraction above 1", [](SiteOptions& o) { o.crlfFraction = 1.5; }},
      {"broken and external above 1",
       [](SiteOptions& o) { o.brokenFraction = 0.6, o.externalFraction = 0.6; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SiteOptions options = SmallSite();
    c.change(options);
    SiteManifest m;
    std::string error;
    EXPECT_FALSE(GenerateSite(options, dir.dir() + "site", &m, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir.dir() + "site"));
  }
}

TEST(SiteGenerator, RefusesADirectoryThatHoldsFiles) {
  TempDir dir;
  dir.Write("site/old.html", "x");
  SiteManifest m;
  std::string error;
  EXPECT_FALSE(GenerateSite(SmallSite(), dir.dir() + "site", &m, &error));
  EXPECT_EQ(ReadAll(dir.dir() + "site/old.html"), "x");
  EXPECT_EQ(CountTree(dir.dir() + "site").files, 1);
}

/// The page and target of every broken-link line ("page  Line=  n  :  target").
std::vector<std::pair<std::string, std::string>> BrokenLines(const MemoryReport& report) {
  std::vector<std::pair<std::string, std::string>> links;
  for (const std::string& text : report.texts()) {
    const size_t line = text.find("  Line=");
    if (line == std::string::npos) continue;
    const std::string page = text.substr(0, text.find(' '));
    links.emplace_back(page, text.substr(text.find("  :  ", line) + 5));
  }
  std::sort(links.begin(), links.end());
  return links;
}

int32_t Unmarked(const std::vector<bool>& marks, int32_t count) {
  return static_cast<int32_t>(std::count(marks.begin(), marks.begin() + count, false));
}

TEST(SiteGenerator, ACheckOfTheSiteFindsWhatTheManifestSays) {
  struct Case {
    const char* name;
    void (*change)(SiteOptions&);
  };
  const Case cases[] = {
      {"nested, mixed line ends", [](SiteOptions&) {}},
      {"every page on one line", [](SiteOptions& o) { o.minifiedFraction = 1; }},
      {"all in the root directory", [](SiteOptions& o) { o.dirs = o.orphanDirs = o.depth = 0; }},
      {"many broken and external links",
       [](SiteOptions& o) { o.seed = 99, o.brokenFraction = 0.4, o.externalFraction = 0.4; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SiteOptions options = SmallSite();
    c.change(options);
    const SiteManifest m = Generate(options, dir);
    ASSERT_GT(m.brokenLinks, 0);
    ASSERT_GT(m.externalLinks, 0);
    ASSERT_GT(m.queuedPages, m.pages);  // some broken links lead to missing pages
    CheckTables tables;
    InitCheckTables(tables);
    MemoryReport report;
    TextReport findings(report);
    RecordingNotices notices;
    CheckProgress progress;
    SelectRootPage(tables, m.rootPage, notices);
    const CheckSummary summary =
        CheckSite(tables, CheckOptions{true, true}, findings, notices, progress);

    const Inventory& inventory = tables.inventory;
    EXPECT_EQ(inventory.fileCount, m.files);
    EXPECT_EQ(inventory.dirCount, m.dirs);
    EXPECT_EQ(tables.queue.count, m.queuedPages);
    EXPECT_EQ(summary.brokenLinks, m.brokenLinks);
    EXPECT_EQ(summary.externalLinks, m.externalLinks);
    // Unused: the orphans, and the root page aside from them.
    EXPECT_EQ(Unmarked(inventory.fileUsed, inventory.fileCount), m.orphanFiles);
    EXPECT_EQ(Unmarked(inventory.dirUsed, inventory.dirCount), m.orphanDirs);
    std::vector<std::pair<std::string, std::string>> expected;
    for (const BrokenLink& link : m.broken) expected.emplace_back(link.page, link.target);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(BrokenLines(report), expected);
    ASSERT_EQ(notices.notices().size(), 1u);
    EXPECT_EQ(notices.notices()[0].text, "終了しました");
  }
}

}  // namespace
}  // namespace vestrel
