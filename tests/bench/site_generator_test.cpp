// The synthetic site generator: same seed, same bytes, and the classic
// markup's bytes never change; the tree it writes has the counts it was asked
// for; it never goes beyond the checker's limits; the modern markup writes
// every link form of the full reading; and a check of the site, classic or
// full, finds exactly what its manifest says.
#include "bench/site_generator.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/check_tables.h"
#include "engine/findings.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "engine/text_report.h"
#include "support/recorded_findings.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::RecordedFindings;
using testing::TempDir;

/// Every directory (key ending with "/", empty value) and every file with its
/// bytes, keyed by the path relative to `root`.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  // The ordered map makes two snapshots comparable with == and gives DigestOf a fixed order,
  // whatever order the directory iterator yields.
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      // The final slash keeps an empty directory in the snapshot and tells it apart from an empty
      // file of the same name.
      tree[relative + "/"] = "";
    } else {
      // Binary mode keeps CR LF pairs as they are on disk; a text-mode read may translate them on
      // some platforms and hide a change in line ends.
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      tree[relative] = bytes.str();
    }
  }
  return tree;
}

// Returns the whole file unchanged, and an empty string when the file cannot be opened. A caller
// that must tell a missing file from an empty one has to compare with known contents, as the test
// of a directory that holds files does with "x".
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The search resumes one character after each hit, so overlapping hits count: "aa" occurs twice in
// "aaa".
size_t CountOf(const std::string& text, const std::string& needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++count;
  return count;
}

// The base that the other tests change one or two values of. Files include pages and orphans, so
// 70 - 40 - 6 leaves 24 other linked files. The directories exclude the root and the orphans, so
// the classic tree has 1 + 8 + 3 = 12. Any new value here changes the digests expected of the
// classic markup.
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
  // The broken and external shares are taken from the same links, so their sum may not pass 1;
  // here it is 0.2.
  o.brokenFraction = 0.1;
  o.externalFraction = 0.1;
  // Together with the one-line share below, this gives a site that has LF pages, CRLF pages and
  // pages without a line end, which LineEndsFollowTheOptions relies on for its mix.
  o.crlfFraction = 0.5;
  o.minifiedFraction = 0.3;
  o.pageBytes = 600;
  return o;
}

// Writes into "site" below the temporary directory, a path that does not exist until the generator
// makes it. A failure is recorded with EXPECT_TRUE because the ASSERT macros need a function
// returning void, so after a failure the test goes on with whatever the manifest holds.
SiteManifest Generate(const SiteOptions& options, const TempDir& dir) {
  SiteManifest manifest;
  std::string error;
  EXPECT_TRUE(GenerateSite(options, dir.dir() + "site", &manifest, &error)) << error;
  return manifest;
}

// Differs from SmallSite in the markup alone, so a test can run the same counts through both
// kinds.
SiteOptions ModernSite() {
  SiteOptions o = SmallSite();
  o.markup = Markup::kModern;
  return o;
}

TEST(SiteGenerator, SameSeedWritesTheSameTreeAndAnotherSeedAnother) {
  for (const SiteOptions& site : {SmallSite(), ModernSite()}) {
    SCOPED_TRACE(site.markup == Markup::kModern ? "modern" : "classic");
    TempDir a, b, c;
    SiteOptions options = site;
    Generate(options, a);
    Generate(options, b);
    // The seed is the one option that differs from the first two sites, so a different tree can
    // come from nothing else.
    options.seed = 8;
    Generate(options, c);
    const auto first = Snapshot(a.dir() + "site");
    // Snapshot keys are relative to the site's root, so the two trees can be equal although they
    // lie in different temporary directories. A page that contained the absolute path would break
    // this.
    EXPECT_EQ(first, Snapshot(b.dir() + "site"));
    EXPECT_NE(first, Snapshot(c.dir() + "site"));
  }
}

/// FNV-1a over every path and its bytes, in path order.
uint64_t DigestOf(const std::map<std::string, std::string>& tree) {
  // The 64-bit offset basis of FNV-1a; the multiplier below is the matching prime, and the product
  // wraps modulo 2^64 as unsigned arithmetic does.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const auto& [path, bytes] : tree) {
    for (const std::string* text : {&path, &bytes}) {
      // The cast matters where char is signed: a byte from 0x80 up would otherwise be
      // sign-extended and flip the high bits of the hash, making the digest depend on the
      // platform.
      for (char ch : *text) hash = (hash ^ static_cast<unsigned char>(ch)) * 0x100000001b3ull;
      // Ends each path and each file with a byte that valid UTF-8 never holds. Without it, path
      // "ab" with bytes "c" would hash like path "a" with bytes "bc". A directory, whose bytes are
      // empty, still adds its own end mark.
      hash = (hash ^ 0xFF) * 0x100000001b3ull;
    }
  }
  return hash;
}

// Benchmark figures and golden reports rest on these bytes: a change to the
// classic markup, or a random number drawn more or less, shows here.
TEST(SiteGenerator, TheClassicMarkupWritesTheBytesItAlwaysWrote) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*change)(SiteOptions&);
    uint64_t digest;
  };
  // The digests are recorded results, not derived from anything here; they hold for the exact
  // values of SmallSite, seed included. In the second row dirs, orphanDirs and depth go to 0
  // together, because subdirectories at depth 0 are refused.
  const Case cases[] = {
      {"mixed line ends, some one-line pages", [](SiteOptions&) {}, 2230523772795165596ull},
      {"all in the root directory, all CRLF",
       [](SiteOptions& o) { o.dirs = o.orphanDirs = o.depth = 0, o.crlfFraction = 1; },
       17106745817184310303ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SiteOptions options = SmallSite();
    c.change(options);
    Generate(options, dir);
    EXPECT_EQ(DigestOf(Snapshot(dir.dir() + "site")), c.digest);
  }
}

struct TreeCounts {
  int files = 0;
  int dirs = 0;  // the root included
  // Levels below the root: 0 when all files lie in the root directory itself.
  int depth = 0;
};

TreeCounts CountTree(const std::string& root) {
  // Starts with one directory because the iterator visits what is inside the root but not the root
  // itself.
  TreeCounts counts{0, 1, 0};
  // The loop is written with an explicit iterator because depth() belongs to the iterator; a
  // range-based loop would give the entries alone.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->is_directory()) {
      ++counts.dirs;
      // The iterator's depth is 0 for an entry directly in the root, hence the 1 added: root/a/b
      // has b at iterator depth 1, which is level 2.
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
  // All three must be zeroed: depth 0 with any linked subdirectory left is an option error.
  flat.dirs = flat.orphanDirs = flat.depth = 0;
  SiteOptions deep = SmallSite();
  // More directories than levels, so the chain of 12 can be reached, and fewer than the 64 linked
  // files, since each linked directory needs a file.
  deep.dirs = 30;
  deep.depth = 12;
  SiteOptions onlyPages = SmallSite();
  // 40 pages + 6 orphans = 46 files, which leaves none for images and other assets.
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
    // The root is counted on top of the options: 1 + 8 + 3 = 12 for the nested case, 1 for the
    // flat one.
    EXPECT_EQ(tree.dirs, 1 + c.options.dirs + c.options.orphanDirs);
    EXPECT_EQ(m.dirs, tree.dirs);
    // A chain cannot have more levels than there are linked directories: min(3, 8) = 3 for the
    // nested case, min(12, 30) = 12 for the deep one, 0 for the flat one.
    EXPECT_EQ(tree.depth, std::min(c.options.depth, c.options.dirs));
    EXPECT_EQ(m.depth, tree.depth);
    EXPECT_EQ(m.pages, c.options.pages);
    // Stops the case here when the list has the wrong size, since the next line reads its first
    // element.
    ASSERT_EQ(m.pagePaths.size(), static_cast<size_t>(c.options.pages));
    EXPECT_EQ(m.pagePaths[0], m.rootPage);
    EXPECT_EQ(m.rootPage, m.root + "index.html");
    for (const std::string& page : m.pagePaths) {
      const std::string ext = fs::path(page).extension().string();
      EXPECT_TRUE(ext == ".html" || ext == ".htm" || ext == ".shtml") << page;
    }
    EXPECT_EQ(m.brokenLinks, static_cast<int32_t>(m.broken.size()));
    // A lower bound only, as the queue also takes in pages that a broken link names but that do
    // not exist, and their number follows from the random draw.
    EXPECT_GE(m.queuedPages, m.pages);
  }
}

TEST(SiteGenerator, LineEndsFollowTheOptions) {
  struct Case {
    const char* name;
    double crlf;
    double minified;
    // Whether at least one page of the site must be of that kind; false means that no page may be.
    bool anyCrlf, anyLfOnly, anyOneLine;
  };
  // In the third row the CRLF share of 0.5 has no effect: a page written on one line has no line
  // end to choose.
  const Case cases[] = {
      {"all LF", 0, 0, false, true, false},
      {"all CRLF", 1, 0, true, false, false},
      {"all one line", 0.5, 1, false, false, true},
      {"a mix", 0.5, 0.3, true, true, true},
  };
  for (const Case& c : cases) {
    for (const SiteOptions& site : {SmallSite(), ModernSite()}) {
      SCOPED_TRACE(std::string(c.name) + (site.markup == Markup::kModern ? ", modern" : ""));
      TempDir dir;
      SiteOptions options = site;
      options.crlfFraction = c.crlf;
      options.minifiedFraction = c.minified;
      const SiteManifest m = Generate(options, dir);
      // Each flag turns true once any page of that kind is seen, and stays so for the rest of the
      // site.
      bool crlf = false, lfOnly = false, oneLine = false;
      for (const std::string& path : m.pagePaths) {
        const std::string page = ReadAll(path);
        const bool hasCr = page.find('\r') != std::string::npos;
        const bool hasLf = page.find('\n') != std::string::npos;
        crlf |= hasCr;
        // The three kinds do not overlap for a well-formed page: CR present, LF without CR, or no
        // LF at all.
        lfOnly |= hasLf && !hasCr;
        oneLine |= !hasLf;
        if (hasCr) {
          // Every LF in a CRLF page must follow a CR. A single bare LF would make the first count
          // larger than the second, so this catches a page with mixed line ends.
          EXPECT_EQ(CountOf(page, "\n"), CountOf(page, "\r\n")) << path;
        }
      }
      // Compared for equality, so a kind of page that should not appear fails the case just as a
      // missing one does.
      EXPECT_EQ(crlf, c.anyCrlf);
      EXPECT_EQ(lfOnly, c.anyLfOnly);
      EXPECT_EQ(oneLine, c.anyOneLine);
    }
  }
}

TEST(SiteGenerator, TheRootPageCarriesEveryLinkForm) {
  TempDir dir;
  SiteOptions options = SmallSite();
  options.minifiedFraction = 0;
  const SiteManifest m = Generate(options, dir);
  const std::string root = ReadAll(m.rootPage);
  // The forms are matched byte for byte, quotes and spacing included, which suits the classic
  // markup's fixed spelling. The modern root page needs Plain first.
  for (const char* form :
       {"<a href=\"", "<area shape=\"rect\" coords=\"0,0,40,20\" href=\"", "<body background=\"",
        "<table background=\"", "<img src=\"", "<frame src=\"", "<input type=\"image\" src=\"",
        "<form action=\"", "content=\"60; URL=", "<!--#exec cgi=\"", "window.open(\"", "<xmp>",
        "href=\"#top\"", "href=\"mailto:"}) {
    EXPECT_NE(root.find(form), std::string::npos) << form;
  }
  // The path spellings are looked for in all pages joined together, because no single page has to
  // carry every one.
  std::string site;
  for (const std::string& path : m.pagePaths) site += ReadAll(path);
  for (const char* value : {"=\"../", "=\"./", "=\"/", "\"http://", "\"https://", "\"ftp://"}) {
    EXPECT_NE(site.find(value), std::string::npos) << value;
  }
}

// The desktop program's capacities are no limit of the command line, nor of
// the sites generated for it.
TEST(SiteGenerator, WritesPastTheDesktopProgramsCapacities) {
  for (const SiteOptions& site : {SmallSite(), ModernSite()}) {
    SCOPED_TRACE(site.markup == Markup::kModern ? "modern" : "classic");
    TempDir dir;
    SiteOptions options = site;
    options.pages = 200;
    options.files = kFileCapacity + 500;
    options.dirs = kDirCapacity + 50;
    // One link a page and no wanted page size keep the pages small; this test is about the number
    // of files and directories.
    options.linksPerPage = 1;
    options.pageBytes = 0;
    const SiteManifest m = Generate(options, dir);
    EXPECT_EQ(CountTree(m.root).files, kFileCapacity + 500);
    EXPECT_EQ(m.files, kFileCapacity + 500);
    // Only a bound is checked because the total differs by markup: both add the root and the
    // orphan directories, and the modern one adds four of its own.
    EXPECT_GT(m.dirs, kDirCapacity);
  }
}

TEST(SiteGenerator, RefusesWhatTheCheckerCannotTakeAndWritesNothing) {
  struct Case {
    const char* name;
    void (*change)(SiteOptions&);
  };
  // Each row breaks one rule and leaves the rest of SmallSite valid. With files = pages = 40 there
  // is no room for the 6 orphans. With 70 directories there are just 64 linked files to fill them.
  // In the last row each share is within 0 to 1, but their sum is 1.2.
  const Case cases[] = {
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
    // Not even the empty output directory may be left behind, so the options have to be checked
    // before anything is created.
    EXPECT_FALSE(fs::exists(dir.dir() + "site"));
  }
}

TEST(SiteGenerator, RefusesADirectoryThatHoldsFiles) {
  TempDir dir;
  // The options are valid here; the file already in the target directory is the sole ground for
  // the refusal.
  dir.Write("site/old.html", "x");
  SiteManifest m;
  std::string error;
  EXPECT_FALSE(GenerateSite(SmallSite(), dir.dir() + "site", &m, &error));
  // The old file must keep its contents. A deleted file would fail too, as ReadAll returns an
  // empty string for it.
  EXPECT_EQ(ReadAll(dir.dir() + "site/old.html"), "x");
  // One file means that nothing was written beside the old one before the refusal.
  EXPECT_EQ(CountTree(dir.dir() + "site").files, 1);
}

/// The page and target of every broken-link line ("page  Line=  n  :  target").
std::vector<std::pair<std::string, std::string>> BrokenLines(const MemoryReport& report) {
  std::vector<std::pair<std::string, std::string>> links;
  for (const std::string& text : report.texts()) {
    // Report lines without this mark are headings or other findings and are passed over.
    const size_t line = text.find("  Line=");
    if (line == std::string::npos) continue;
    // The page ends at the first space, so this works only for paths that contain none.
    const std::string page = text.substr(0, text.find(' '));
    // The separator is sought from the line mark on, and 5 is its length: two spaces, a colon, two
    // spaces. What follows, to the end of the text, is the target.
    links.emplace_back(page, text.substr(text.find("  :  ", line) + 5));
  }
  // Sorting makes the result independent of the order in which pages were checked. Duplicates
  // stay, so a link reported twice does not equal one listed once.
  std::sort(links.begin(), links.end());
  return links;
}

// Counts the entries whose used flag is still false, which after a check are those that no link
// reached.
int32_t Unmarked(const EntryTable& table) {
  return static_cast<int32_t>(std::count(table.used.begin(), table.used.end(), false));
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
    // These three guards keep the test from passing on a site with nothing to find.
    ASSERT_GT(m.brokenLinks, 0);
    ASSERT_GT(m.externalLinks, 0);
    ASSERT_GT(m.queuedPages, m.pages);  // some broken links lead to missing pages
    CheckTables tables;
    MemoryReport report;
    // The findings go through the text report into memory, and BrokenLines reads them back from
    // the lines, so the text format is tested along with the check.
    TextReport findings(report);
    RecordingNotices notices;
    CheckProgress progress;
    // Has to come before CheckSite, which is given no path of its own and takes the root page from
    // the tables.
    SelectRootPage(tables, m.rootPage, notices);
    const CheckSummary summary =
        CheckSite(tables, CheckOptions{.listUnused = true, .listExternal = true}, findings, notices,
                  progress);

    const Inventory& inventory = tables.inventory;
    EXPECT_EQ(inventory.files.size(), m.files);
    EXPECT_EQ(inventory.dirs.size(), m.dirs);
    // The queue also holds missing pages named by broken links, so it is compared with queuedPages
    // and not with pages.
    EXPECT_EQ(tables.queue.size(), m.queuedPages);
    EXPECT_EQ(summary.brokenLinks, m.brokenLinks);
    EXPECT_EQ(summary.externalLinks, m.externalLinks);
    // Unused: the orphans, and the root page aside from them.
    EXPECT_EQ(Unmarked(inventory.files), m.orphanFiles);
    EXPECT_EQ(Unmarked(inventory.dirs), m.orphanDirs);
    std::vector<std::pair<std::string, std::string>> expected;
    for (const BrokenLink& link : m.broken) expected.emplace_back(link.page, link.target);
    std::sort(expected.begin(), expected.end());
    // Compares whole lists of page and target, so two errors that cancel out in the totals above
    // still show.
    EXPECT_EQ(BrokenLines(report), expected);
    // Exactly one notice, the closing one: neither the choice of the root page nor the check may
    // have raised another. The assertion also guards the index below.
    ASSERT_EQ(notices.notices().size(), 1u);
    EXPECT_EQ(notices.notices()[0].text, "終了しました");
  }
}

// --- The modern markup ------------------------------------------------------

bool IsPagePath(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  // Upper-case extensions such as PAGE.HTML count as pages too. The cast to unsigned char is
  // needed because tolower is undefined for negative values other than EOF.
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".html" || ext == ".htm" || ext == ".shtml" || ext == ".xhtml";
}

// The directory must end with a slash, as the name is appended directly: "bare/" becomes
// "bare/index.html".
bool HoldsIndexPage(const std::string& dir) {
  for (const char* name : {"index.html", "index.htm", "index.shtml"})
    if (fs::exists(dir + name)) return true;
  return false;
}

TEST(SiteGenerator, ModernSitesHaveTheCountsAskedFor) {
  struct Case {
    const char* name;
    void (*change)(SiteOptions&);
  };
  // The fourth row is the tightest site in these tests that must be accepted: 18 files less 5
  // pages and 2 orphans leave 11 others. RefusesModernSitesWithoutRoomForItsFixedSet goes one
  // below each of these numbers: 4 pages, 1 orphan, 10 others.
  const Case cases[] = {
      {"nested", [](SiteOptions&) {}},
      {"no directory but its own", [](SiteOptions& o) { o.dirs = o.orphanDirs = o.depth = 0; }},
      {"a deep chain of directories", [](SiteOptions& o) { o.dirs = 30, o.depth = 12; }},
      {"the fixed set and the root page alone",
       [](SiteOptions& o) { o.pages = 5, o.files = 18, o.orphanFiles = 2, o.dirs = 0; }},
      {"many orphan pages", [](SiteOptions& o) { o.seed = 3, o.orphanFiles = 20, o.files = 90; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SiteOptions options = ModernSite();
    c.change(options);
    const SiteManifest m = Generate(options, dir);
    const TreeCounts tree = CountTree(m.root);
    EXPECT_EQ(m.markup, Markup::kModern);
    EXPECT_EQ(tree.files, options.files);
    EXPECT_EQ(m.files, options.files);
    // The modern markup's own directories come on top of those asked for: 1 + 8 + 3 + 4 = 16 for
    // the nested case.
    EXPECT_EQ(tree.dirs, 1 + options.dirs + options.orphanDirs + 4);  // guide bare style media
    EXPECT_EQ(m.dirs, tree.dirs);
    // Checked against the tree and not the options, because the four fixed directories give the
    // site a level even when no directory is asked for.
    EXPECT_EQ(m.depth, tree.depth);
    EXPECT_EQ(m.pages, options.pages);
    EXPECT_EQ(m.pagePaths.size(), static_cast<size_t>(options.pages));
    EXPECT_EQ(m.orphanFiles, options.orphanFiles);
    EXPECT_EQ(m.unusedFiles.size(), static_cast<size_t>(options.orphanFiles));
    EXPECT_EQ(m.orphanDirs, options.orphanDirs);
    EXPECT_EQ(m.unusedDirs.size(), static_cast<size_t>(options.orphanDirs));
    EXPECT_EQ(m.brokenLinks, static_cast<int32_t>(m.broken.size()));
    EXPECT_EQ(m.externalLinks, static_cast<int32_t>(m.externals.size()));
    // The root page must be listed exactly once; unlike in the classic test, its place in the list
    // is not checked.
    EXPECT_EQ(std::count(m.pagePaths.begin(), m.pagePaths.end(), m.rootPage), 1);
    for (const std::string& page : m.pagePaths) EXPECT_TRUE(IsPagePath(page)) << page;
    for (const std::string& file : m.unusedFiles) EXPECT_TRUE(fs::is_regular_file(file)) << file;
    for (const std::string& d : m.unusedDirs) EXPECT_TRUE(fs::is_directory(d)) << d;
    // A broken target is missing, or a directory without an index page.
    for (const auto* list : {&m.broken, &m.orphanPageBroken}) {
      for (const BrokenLink& link : *list) {
        // The linking file may be a style sheet as well as a page, so only its existence is
        // checked, not its extension.
        EXPECT_TRUE(fs::is_regular_file(link.page)) << link.page;
        // A directory target carries its final slash in the manifest even where the page wrote the
        // link without one, and that slash decides which of the two checks applies.
        if (link.target.ends_with('/'))
          EXPECT_TRUE(fs::is_directory(link.target) && !HoldsIndexPage(link.target)) << link.target;
        else
          EXPECT_FALSE(fs::exists(link.target)) << link.target;
      }
    }
  }
}

/// The page's text in one form whatever its spelling: lower case, without
/// quotes, each run of white space one space.
std::string Plain(const std::string& page) {
  std::string plain;
  for (char ch : page) {
    // Without quotes, href="x", href='x' and href=x all read the same. An empty value, href="",
    // becomes "href=" directly followed by whatever comes next.
    if (ch == '"' || ch == '\'') continue;
    if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
    // Line ends and tabs are already spaces at this point, so CR LF plus indentation shrinks to
    // one space: an IMG tag with SRC='a.png' on its next line becomes "<img src=a.png>".
    if (ch == ' ' && !plain.empty() && plain.back() == ' ') continue;
    // In the default "C" locale tolower leaves the bytes of multi-byte UTF-8 characters alone, so
    // the Japanese text in the patterns still matches.
    plain += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return plain;
}

TEST(SiteGenerator, TheModernRootPageCarriesEveryLinkForm) {
  TempDir dir;
  SiteOptions options = ModernSite();
  options.minifiedFraction = 0;
  const SiteManifest m = Generate(options, dir);
  // The forms below are therefore written in lower case, without quotes and with single spaces;
  // one spelled otherwise could not match.
  const std::string root = Plain(ReadAll(m.rootPage));
  for (const char* form :
       {"<a class=reference internal href=", "<area shape=rect",
        "<iframe title=", "http-equiv=refresh", "url=", "<script>function open", "window.open(",
        "onclick=window.open(",
        "<!--#include virtual=", "<form action=", "formaction=", "<img alt=画像 src=",
        "<img alt=画像 srcset=", "<source type=image/webp srcset=", "poster=", "<input type=image",
        "<td background=", "<body background=", " style=background", "<style>.b", "<style>@import",
        "<object data=", "<embed src=", "<script src=", "rel=stylesheet", "<audio controls src=",
        "<track kind=captions src=", "srcset=media/bg.png 1x, media/logo.svg 2x",
        "src=//cdn.example.com/lib.js", "href=guide/", "href=bare/",
        // Counted nowhere:
        "<!-- 旧版 <a href=", "<script>var s0 = <a href=", "<style>p { color: #333 }",
        "<textarea name=t0><a href=", "<title>ページ 0 <a href=", "href=mailto:",
        "href=javascript:", "src=data:image", "href=#top", "href=>", "href=?lang=en"}) {
    EXPECT_NE(root.find(form), std::string::npos) << form;
  }
}

TEST(SiteGenerator, ModernPagesSpellTheirTagsAndValuesEveryWay) {
  TempDir dir;
  const SiteManifest m = Generate(ModernSite(), dir);
  std::string site;
  // The pages are joined because spellings are drawn at random: each must turn up somewhere in the
  // site, not in every page.
  for (const std::string& path : m.pagePaths) site += ReadAll(path);
  struct Case {
    const char* what;
    const char* pattern;  ///< names in any letter case, unless upper case is the point
  };
  // The character classes that close some patterns fix where a value ends. The root-relative one
  // requires something other than a second slash, which would make the link external, and the one
  // for "guide" requires a quote, space or bracket right after the name, so "guide/" does not
  // match.
  const Case cases[] = {
      {"upper-case names", R"(<(A|IMG|SCRIPT|LINK|IFRAME|AUDIO)\s[A-Z]+=)"},
      {"a single-quoted value", R"(\s(href|src|srcset)=')"},
      {"an unquoted value", R"(\s(href|src)=[^"'\s>])"},
      {"attributes on several lines", R"(\n(href|src)=)"},
      {"another attribute before href", R"(<a\sclass=["']reference internal["']\shref=)"},
      {"&amp; in a value", R"(=["']?[^"'\s>]*&amp;)"},
      {"a decimal or hex reference for /", R"(&#(47|x2F);)"},
      {"a %XX escape", R"(%[0-9A-F]{2})"},
      {"a fragment", R"(\.[A-Z]+#(top|intro))"},
      {"a query", R"(\.[A-Z]+\?(v|frame)=)"},
      {"root-relative", R"((href|src)=["']?/[^/])"},
      {"dot-relative", R"((href|src)=["']?\./[^\s"'>])"},
      {"the page's own directory", R"(href=["']?\./[\s"'>])"},
      {"the parent directory", R"(href=["']?\.\./[\s"'>])"},
      {"a directory without the final slash", R"(href=["']?guide[\s"'>])"},
      {"<base href>", R"(<base\shref=["']?media/)"},
      {"meta refresh with content first", R"(<meta\scontent=)"},
      {"an external link", R"((href|src)=["']?(https?:|ftp:)?//)"},
  };
  for (const Case& c : cases) {
    RE2::Options options;
    // Compares the two pointers, not the text, so it is true for the first row alone. That row
    // looks for upper-case names and has to stay first; the other rows match in any letter case.
    options.set_case_sensitive(c.what == cases[0].what);
    EXPECT_TRUE(RE2::PartialMatch(site, RE2(c.pattern, options))) << c.what << ": " << c.pattern;
  }
  // Page names in every letter case and extension, and directories with and
  // without an index page.
  std::string names;
  // The space after each name marks its end for the patterns below, so "\.htm " does not match a
  // name ending in .html.
  for (const std::string& path : m.pagePaths) names += fs::path(path).filename().string() + " ";
  // These patterns are case-sensitive, so the first four need a page with a lower-case extension,
  // and the fifth needs one in upper case.
  for (const char* pattern :
       {R"(\.html )", R"(\.htm )", R"(\.shtml )", R"(\.xhtml )",
        R"([A-Z0-9]+\.(HTML|HTM|SHTML|XHTML) )", R"(index\.htm )", R"(index\.shtml )", R"(&)"})
    EXPECT_TRUE(RE2::PartialMatch(names, pattern)) << pattern;
}

/// The pairs of a list of broken links, sorted.
std::vector<std::pair<std::string, std::string>> Pairs(const std::vector<BrokenLink>& links) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const BrokenLink& link : links) pairs.emplace_back(link.page, link.target);
  // Both sides of a comparison are sorted the same way and keep their duplicates, so two lists are
  // equal only if they hold the same links the same number of times.
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

/// The pages and targets of recorded findings, sorted.
std::vector<std::pair<std::string, std::string>> Pairs(const std::vector<LinkFinding>& links) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const LinkFinding& link : links) pairs.emplace_back(link.page, link.target);
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

/// The pages and links of recorded external links, sorted.
std::vector<std::pair<std::string, std::string>> Pairs(const std::vector<ExternalLink>& links) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // The address takes the place that the target has in the other overloads.
  for (const ExternalLink& link : links) pairs.emplace_back(link.page, link.url);
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

bool Holds(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& a,
           const std::string& b) {
  return std::find(pairs.begin(), pairs.end(), std::make_pair(a, b)) != pairs.end();
}

// The fixed set's truth, worked out by hand: where the manifest must follow
// <base href>, directory links, style sheets and orphan pages.
TEST(SiteGenerator, TheModernManifestFollowsTheFullReadingsRules) {
  TempDir dir;
  const SiteManifest m = Generate(ModernSite(), dir);
  // Ends with a slash, so names relative to the root are appended as they are.
  const std::string r = m.root;
  const auto broken = Pairs(m.broken);
  struct Case {
    const char* page;
    const char* target;
    const char* why;
  };
  // The pages and targets are relative to the root. For based.html the base is media/, so a link
  // to the page's own name points to media/based.html, which does not exist. A relative url() in
  // style/site.css starts from style/, not from the page that loads the sheet.
  const Case brokenCases[] = {
      {"index.html", "bare/", "a directory without an index page"},
      {"PAGE.HTML", "bare/", "the same, written without its slash, on an upper-case page"},
      {"PAGE.HTML", "media/upper-lost.png", "an upper-case page is scanned"},
      {"based.html", "media/lost-under-base.html", "resolved against <base href>"},
      {"based.html", "media/based.html", "the page's own name, under <base href>"},
      {"style/site.css", "style/missing-bg.png", "url() against the sheet's directory"},
      {"style/print.css", "media/gone.woff2", "a sheet reached by @import is scanned"},
  };
  for (const Case& c : brokenCases) EXPECT_TRUE(Holds(broken, r + c.page, r + c.target)) << c.why;
  // Broken links of pages that nothing reaches are kept in a list of their own; the loops below
  // check that neither list holds the other's pages.
  const auto orphans = Pairs(m.orphanPageBroken);
  EXPECT_TRUE(Holds(orphans, r + "orphan.html", r + "orphan-lost.html"));
  EXPECT_TRUE(Holds(orphans, r + "orphan.html", r + "bare/"));
  for (const auto& [page, target] : orphans)  // no reached page among them
    EXPECT_EQ(std::find(m.pagePaths.begin(), m.pagePaths.end(), page), m.pagePaths.end()) << page;
  for (const auto& [page, target] : broken) {
    // Targets with this mark stand in places where a link is mere text and must not be counted, so
    // one in the list means that the manifest took it for a real link.
    EXPECT_EQ(target.find("-lost0"), std::string::npos) << "a hidden link counted: " << target;
    EXPECT_NE(page, r + "orphan.html");
  }
  for (const char* unused : {"orphan.html", "only-orphan.gif"})
    EXPECT_NE(std::find(m.unusedFiles.begin(), m.unusedFiles.end(), r + unused),
              m.unusedFiles.end())
        << unused;
  // The root page links to "guide/", so the index page behind a directory link has to be listed
  // under its full name. The name with "&" is listed with the plain character.
  for (const char* page : {"guide/index.html", "guide/a&b.html", "PAGE.HTML", "based.html"})
    EXPECT_NE(std::find(m.pagePaths.begin(), m.pagePaths.end(), r + page), m.pagePaths.end())
        << page;
  // The empty name stands for the root itself. The directory bare/ counts as used although links
  // to it are broken for want of an index page.
  for (const char* d : {"", "guide/", "bare/", "style/", "media/"})
    EXPECT_EQ(std::find(m.unusedDirs.begin(), m.unusedDirs.end(), r + d), m.unusedDirs.end()) << d;
  // The address is kept as the page writes it, without a scheme put in front.
  const ExternalLinkAt cdn{m.rootPage, "//cdn.example.com/lib.js"};
  EXPECT_TRUE(std::any_of(m.externals.begin(), m.externals.end(), [&](const ExternalLinkAt& e) {
    return e.page == cdn.page && e.url == cdn.url;
  }));
}

TEST(SiteGenerator, RefusesModernSitesWithoutRoomForItsFixedSet) {
  struct Case {
    const char* name;
    void (*change)(SiteOptions&);
  };
  // In the third row 40 pages, 6 orphans and 10 others make 56 files: enough for the pages and
  // orphans, but not for the files of the fixed set.
  const Case cases[] = {
      {"4 pages", [](SiteOptions& o) { o.pages = 4; }},
      {"1 orphan file", [](SiteOptions& o) { o.orphanFiles = 1; }},
      {"too few files beyond pages and orphans", [](SiteOptions& o) { o.files = 40 + 6 + 10; }},
      {"a fraction above 1", [](SiteOptions& o) { o.brokenFraction = 1.5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SiteOptions options = ModernSite();
    c.change(options);
    SiteManifest m;
    std::string error;
    EXPECT_FALSE(GenerateSite(options, dir.dir() + "site", &m, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir.dir() + "site"));
  }
}

TEST(SiteGenerator, TheManifestSaysWhichMarkupItCounts) {
  TempDir classicDir, modernDir;
  const std::string classic = FormatManifest(Generate(SmallSite(), classicDir));
  const SiteManifest modern = Generate(ModernSite(), modernDir);
  const std::string text = FormatManifest(modern);
  // The leading line end ties the key to the start of a line.
  EXPECT_NE(classic.find("\nqueued_pages="), std::string::npos);
  // Searched without a line end in front, so the key may not appear anywhere in the classic text,
  // not even within another key.
  EXPECT_EQ(classic.find("markup="), std::string::npos);
  EXPECT_EQ(text.find("queued_pages="), std::string::npos);
  EXPECT_NE(text.find("\nmarkup=modern\n"), std::string::npos);
  EXPECT_NE(text.find("\norphan_page_broken_links=" +
                      std::to_string(modern.orphanPageBroken.size()) + "\n"),
            std::string::npos);
  // Here the line end in front is essential: "orphan_page_broken_links=" contains "broken_links="
  // and could otherwise match in its place.
  EXPECT_NE(text.find("\nbroken_links=" + std::to_string(modern.brokenLinks) + "\n"),
            std::string::npos);
}

// Takes the list by value and sorts that copy, so the const manifest and the recorded findings
// stay in their own order.
std::vector<std::string> Sorted(std::vector<std::string> list) {
  std::sort(list.begin(), list.end());
  return list;
}

TEST(SiteGenerator, AFullCheckOfAModernSiteFindsWhatTheManifestSays) {
  struct Case {
    const char* name;
    void (*change)(SiteOptions&);
  };
  const Case cases[] = {
      {"nested, mixed line ends, some one-line pages", [](SiteOptions&) {}},
      {"every page on one line", [](SiteOptions& o) { o.minifiedFraction = 1; }},
      {"every page CRLF", [](SiteOptions& o) { o.crlfFraction = 1, o.minifiedFraction = 0; }},
      {"no directory but its own", [](SiteOptions& o) { o.dirs = o.orphanDirs = o.depth = 0; }},
      {"many broken and external links, many orphan pages",
       [](SiteOptions& o) {
         // The file count has to rise with the orphans: 90 - 40 - 20 leaves 30 other files, while
         // the usual 70 would leave 10, too few for the fixed set.
         o.seed = 99, o.brokenFraction = 0.4, o.externalFraction = 0.4, o.orphanFiles = 20,
         o.files = 90;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SiteOptions options = ModernSite();
    c.change(options);
    const SiteManifest m = Generate(options, dir);
    CheckTables tables;
    // Records the findings as lists instead of text, so that each kind can be compared with its
    // own list in the manifest.
    RecordedFindings findings;
    RecordingNotices notices;
    CheckProgress progress;
    // Nothing below would mean anything without a root page in the tables, so a failure ends the
    // case.
    ASSERT_EQ(SelectRootPage(tables, m.rootPage, notices), RootPage::kReady);
    // The full reading is what the modern manifest is counted by. The orphans option is needed for
    // the links of unreached pages, and fragments for the check below that every #name leads
    // somewhere.
    const CheckSummary summary = CheckSite(
        tables,
        CheckOptions{
            .scan = ScanMode::kFull, .fragments = true, .orphans = true, .listExternal = true},
        findings, notices, progress);

    EXPECT_EQ(tables.inventory.files.size(), m.files);
    EXPECT_EQ(tables.inventory.dirs.size(), m.dirs);
    EXPECT_EQ(Pairs(findings.broken), Pairs(m.broken));
    EXPECT_EQ(summary.brokenLinks, m.brokenLinks);
    EXPECT_EQ(Pairs(findings.orphanBroken), Pairs(m.orphanPageBroken));
    EXPECT_EQ(summary.orphanBrokenLinks, static_cast<int32_t>(m.orphanPageBroken.size()));
    EXPECT_EQ(Sorted(findings.unusedFiles), Sorted(m.unusedFiles));
    EXPECT_EQ(Sorted(findings.unusedDirs), Sorted(m.unusedDirs));
    // The manifest's external links have a type of their own that Pairs does not take, so the list
    // is built here.
    std::vector<std::pair<std::string, std::string>> externals;
    for (const ExternalLinkAt& link : m.externals) externals.emplace_back(link.page, link.url);
    std::sort(externals.begin(), externals.end());
    EXPECT_EQ(Pairs(findings.externals), externals);
    EXPECT_EQ(summary.externalLinks, m.externalLinks);
    EXPECT_TRUE(findings.fileUrlWarnings.empty());
    // The message after << is evaluated only when the expectation fails, so the first element is
    // never read from an empty list.
    EXPECT_TRUE(findings.missingFragments.empty()) << findings.missingFragments[0].target;
    // The tables must not have filled up, or the lists compared above could be cut short.
    EXPECT_EQ(findings.tablesFull, 0);
    EXPECT_TRUE(findings.unreadable.empty());
    ASSERT_EQ(notices.notices().size(), 1u);
    EXPECT_EQ(notices.notices()[0].text, "終了しました");
  }
}

}  // namespace
}  // namespace vestrel
