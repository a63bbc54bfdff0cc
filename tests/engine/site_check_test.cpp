// The check run over small fixture sites: the report lines of every row, the
// unused and external sections, the progress, the closing notice, and the
// marks kept from run to run.
#include "engine/site_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/report_texts.h"
#include "engine/root_page.h"
#include "engine/text_report.h"
#include "support/path_texts.h"
#include "support/recorded_progress.h"
#include "support/temp_dir.h"
#include "support/unreadable_recorder.h"

namespace vestrel {
namespace {

using testing::RecordedProgress;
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

class SiteCheckTest : public ::testing::Test {
 protected:
  /// Selects `page` (relative to the site) as the root page; the report is
  /// emptied before the walk, as the window does.
  void Select(const std::string& page) {
    ASSERT_EQ(SelectRootPage(tables, site.dir() + page, notices, [&] { report.Clear(); }),
              RootPage::kReady);
    notices.clear();
  }

  /// Runs the check and returns the report lines it appended.
  Lines Run() {
    const size_t before = report.lines().size();
    summary = CheckSite(tables, options, findings, notices, progress);
    const Lines all = report.texts();
    return Lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }

  std::string Path(const std::string& relative) const { return site.dir() + relative; }
  std::string Broken(const std::string& page, int line, const std::string& target) const {
    return texts::BrokenLinkLine(Path(page), line, Path(target));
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

  CheckTables tables;
  CheckOptions options;  // the window's defaults: unused entries listed, external links not
  MemoryReport report;
  testing::UnreadableRecorder findings{report};
  RecordingNotices notices;
  RecordedProgress progress;
  CheckSummary summary;
  TempDir site;
};

TEST_F(SiteCheckTest, WritesEveryRowOfTheReportWithBothListsOn) {
  WriteSmallSite();
  Select("index.html");
  options.listUnused = true;
  options.listExternal = true;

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
  ASSERT_EQ(notices.notices().size(), 1u);
  EXPECT_EQ(notices.notices()[0].text, "終了しました");
  EXPECT_EQ(notices.notices()[0].caption, "報告");
  EXPECT_EQ(summary.brokenLinks, 2);
  EXPECT_EQ(summary.externalLinks, 2);
  EXPECT_EQ(tables.external.size(), 2);
}

TEST_F(SiteCheckTest, WithBothListsOffWritesOnlyTheBrokenLinks) {
  WriteSmallSite();
  Select("index.html");
  options.listUnused = false;
  options.listExternal = false;
  EXPECT_EQ(Run(),
            (Lines{kHeading, Broken("index.html", 2, "missing.html"),
                   Broken("a.html", 1, "img/gone.gif"), std::string(kBrokenCount) + "2", kEnd}));
}

TEST_F(SiteCheckTest, ScansEachQueuedPageOnceInQueueOrderAndReportsProgress) {
  WriteSmallSite();
  Select("index.html");
  Run();
  // index.html queues a.html and missing.html; a.html links back to the root.
  // missing.html, queued but not there, is no page read: it drops out of the
  // count when its turn comes.
  EXPECT_EQ(progress.reports,
            (std::vector<std::array<int32_t, 3>>{{1, 3, 1}, {2, 3, 2}, {2, 2, 2}}));
  EXPECT_EQ(summary.pagesScanned, 2);
  EXPECT_EQ(testing::TextsOf(tables.queue.pages),
            (Lines{Path("index.html"), Path("a.html"), Path("missing.html")}));
}

// A queued page the inventory lacks is reported broken and never opened,
// even when it appeared after the walk; in a directory whose listing left a
// name out (here a link back to its parent), the inventory cannot say so and
// the page is opened as any other.
TEST_F(SiteCheckTest, AQueuedPageTheInventoryLacksIsNotOpened) {
  struct Case {
    const char* late;  ///< the page linked, written after the walk
    bool read;
  };
  for (const Case& c :
       {Case{"late.html", false}, Case{"sub/late.html", false}, Case{"loop/late.html", true}}) {
    site.Write("index.html", std::string("<a href=\"") + c.late + "\">L</a>\n");
    site.Write("sub/a.gif", "GIF89a");
    site.MakeDir("loop");
    std::filesystem::create_directory_symlink("..", Path("loop/up"));
    Select("index.html");
    site.Write(c.late, "<img src=\"gone.gif\">\n");
    options.listUnused = false;
    const Lines lines = Run();
    EXPECT_EQ(summary.pagesScanned, c.read ? 2 : 1) << c.late;
    const std::string late(c.late);
    Lines expected{kHeading, Broken("index.html", 0, late)};
    if (c.read)
      expected.push_back(Broken(late, 0, late.substr(0, late.rfind('/') + 1) + "gone.gif"));
    expected.push_back(std::string(kBrokenCount) + (c.read ? "2" : "1"));
    expected.push_back(kEnd);
    EXPECT_EQ(lines, expected) << c.late;
    std::filesystem::remove_all(Path("loop"));
    std::filesystem::remove_all(Path("sub"));
    std::filesystem::remove(Path("late.html"));
  }
}

// A stop asked after a page ends the check there, on one thread or with pages
// read ahead: that page's findings stand, nothing after it is told, and the
// summary says the check stopped.
TEST_F(SiteCheckTest, AStopAfterAPageEndsTheCheckThereAndSaysSo) {
  WriteSmallSite();
  for (const int32_t threads : {1, 2}) {
    SCOPED_TRACE(threads);
    Select("index.html");
    options.threads = threads;
    progress = RecordedProgress();
    progress.stopAfter = 1;
    EXPECT_EQ(Run(), (Lines{kHeading, Broken("index.html", 2, "missing.html")}));
    EXPECT_TRUE(summary.ran);
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(progress.reports, (std::vector<std::array<int32_t, 3>>{{1, 3, 1}}));
    EXPECT_TRUE(notices.notices().empty()) << "no end notice";
  }
  progress = RecordedProgress();
  Run();
  EXPECT_FALSE(summary.stopped) << "a check that runs to its end";
}

TEST_F(SiteCheckTest, RootPageWithoutLinksListsEveryOtherFileAndEveryDirectory) {
  site.Write("a.txt", "");
  site.Write("index.html", "<p>nothing here</p>\n");
  site.Write("sub/b.txt", "");
  Select("index.html");
  options.listUnused = true;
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

TEST_F(SiteCheckTest, MarksTheRootPageOwnEntryAsUsed) {
  site.Write("a.txt", "");
  site.Write("index.html", "");
  Select("index.html");
  Run();
  ASSERT_EQ(tables.inventory.files.paths[0], Path("a.txt"));
  EXPECT_FALSE(tables.inventory.files.used[0]);
  ASSERT_EQ(tables.inventory.files.paths[1], Path("index.html"));
  EXPECT_TRUE(tables.inventory.files.used[1]);
}

TEST_F(SiteCheckTest, WithoutRootPageOnlyWarns) {
  SelectRootPage(tables, "", notices);
  notices.clear();
  report.AddLine("kept", LineColor::kBlack);

  EXPECT_TRUE(Run().empty());
  ASSERT_EQ(notices.notices().size(), 1u);
  EXPECT_EQ(notices.notices()[0].text, "フアイルを選択して下さい　！");
  EXPECT_EQ(notices.notices()[0].caption, "警告");
  EXPECT_EQ(report.lines().size(), 1u);
  EXPECT_FALSE(summary.ran);
  EXPECT_TRUE(progress.reports.empty());
}

TEST_F(SiteCheckTest, ExternalLinksAreThoseOfTheRunAlone) {
  const char* pages[] = {
      "<a href=\"http://example.com/\">x</a>", "<a href=\"http://example.com/\">x</a>",
      "<a href=\"local.html\">x</a>",  // none after runs that found some
  };
  const int32_t expected[] = {1, 1, 0};
  for (size_t i = 0; i < std::size(pages); ++i) {
    SCOPED_TRACE(pages[i]);
    site.Write("index.html", pages[i]);
    Select("index.html");
    Run();
    EXPECT_EQ(summary.externalLinks, expected[i]);
    EXPECT_EQ(tables.external.size(), expected[i]);
  }
}

// Pages read ahead on worker threads give the lines, progress and notices of
// one thread, and tell the pages that cannot be read in the same order: too
// large, a FIFO, a link to nothing; a page removed after the walk is a broken
// link's target, not told again.
TEST_F(SiteCheckTest, ThreadsGiveTheRunOfOneThreadWithUnreadablePages) {
  site.Write("index.html",
             "<a href=\"a.html\">a</a> <a href=\"big.html\">b</a> <a href=\"fifo.html\">f</a>\n"
             "<a href=\"dangling.html\">d</a> <a href=\"removed.html\">r</a> "
             "<a href=\"big.html\">b</a>\n<a href=\"z.html\">z</a>\n");
  site.Write("a.html", "<img src=\"gone-a.gif\">\n");
  site.Write("z.html", "\n<img src=\"gone-z.gif\">\n");
  site.Write("removed.html", "<img src=\"gone-r.gif\">\n");
  // Sparse: a page too large to hold costs no disk.
  std::filesystem::resize_file(site.Write("big.html", ""), uintmax_t{1} << 31);
  ASSERT_EQ(mkfifo(Path("fifo.html").c_str(), 0600), 0);
  std::filesystem::create_symlink(Path("nowhere.html"), Path("dangling.html"));
  Select("index.html");
  std::filesystem::remove(Path("removed.html"));

  options.threads = 1;
  const Lines one = Run();
  const std::vector<RecordingNotices::Notice> oneNotices = notices.notices();
  const auto oneProgress = progress.reports;
  EXPECT_EQ(findings.unreadable,
            (Lines{Path("big.html") + ": 2147483648 bytes, more than the page size limit of "
                                      "2147483647 bytes",
                   Path("fifo.html") + ": not a regular file",
                   Path("dangling.html") + ": No such file or directory"}));
  const Lines oneUnreadable = findings.unreadable;
  EXPECT_EQ(summary.brokenLinks, 2);  // the images of a.html and z.html: the others read empty
  for (const int32_t threads : {2, 4}) {
    options.threads = threads;
    notices.clear();
    progress.reports.clear();
    findings.unreadable.clear();
    EXPECT_EQ(Run(), one) << threads;
    EXPECT_EQ(progress.reports, oneProgress) << threads;
    EXPECT_EQ(findings.unreadable, oneUnreadable) << threads;
    ASSERT_EQ(notices.notices().size(), oneNotices.size()) << threads;
    for (size_t i = 0; i < oneNotices.size(); ++i)
      EXPECT_EQ(notices.notices()[i].text, oneNotices[i].text) << threads;
  }
}

// A run marks and queues each linked file once; the next run, over the same
// marks, must still queue and scan every page again.
TEST_F(SiteCheckTest, SecondRunScansTheLinkedPagesAgain) {
  site.Write("index.html", "<a href=\"sub.html\">s</a> <a href=\"sub.html\">s</a>\n");
  site.Write("sub.html", "\n<img src=\"gone.gif\">\n");
  Select("index.html");
  const Lines first = Run();
  EXPECT_EQ(summary.pagesScanned, 2);
  EXPECT_EQ(summary.brokenLinks, 1);
  const Lines second = Run();
  EXPECT_EQ(summary.pagesScanned, 2);
  EXPECT_EQ(summary.brokenLinks, 1);
  EXPECT_EQ(second, first);
}

TEST_F(SiteCheckTest, SecondRunAppendsAndKeepsTheFirstRunsMarks) {
  site.Write("index.html", "<img src=\"a.gif\">\n");
  site.Write("a.gif", "");
  site.Write("b.gif", "");
  Select("index.html");
  options.listUnused = true;
  options.listExternal = true;
  const Lines first = Run();

  // The page no longer uses a.gif, but the mark of the first run stays.
  site.Write("index.html", "<img src=\"gone.gif\">\n<a href=\"http://example.com/\">x</a>\n");
  const Lines second = Run();
  EXPECT_EQ(report.lines().size(), first.size() + second.size());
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
  EXPECT_EQ(tables.queue.size(), 1);
}

TEST_F(SiteCheckTest, AfterTheExtensionWarningScansTheChosenFileOnThePreviousInventory) {
  site.Write("index.html", "");
  site.Write("notes.txt", "<a href=\"nowhere.html\">x</a>\n");
  Select("index.html");
  ASSERT_EQ(SelectRootPage(tables, Path("notes.txt"), notices), RootPage::kNotHtml);
  options.listUnused = false;
  EXPECT_EQ(Run(), (Lines{kHeading, Broken("notes.txt", 0, "nowhere.html"),
                          std::string(kBrokenCount) + "1", kEnd}));
}

TEST_F(SiteCheckTest, RootRelativeLinksResolveAgainstTheSiteRoot) {
  site.Write("index.html", "<a href=\"sub/page.html\">x</a>\n");
  site.Write("sub/page.html", "<img src=\"/img/a.gif\">\n<img src=\"/img/none.gif\">\n");
  site.Write("img/a.gif", "");
  Select("index.html");
  options.listUnused = false;
  EXPECT_EQ(Run(), (Lines{kHeading, Broken("sub/page.html", 1, "img/none.gif"),
                          std::string(kBrokenCount) + "1", kEnd}));
}

/// A directory with a second name (a symbolic link such as assets -> static):
/// links through either name reach its files, which share one mark, and what
/// no link uses is listed once, under the name that passes through no link.
/// With threads, the links are located while their page is read.
TEST_F(SiteCheckTest, ADirectoryWithTwoNamesSharesItsMarks) {
  site.Write("static/app.css", "");
  site.Write("static/logo.gif", "");
  site.Write("static/old.gif", "");
  std::filesystem::create_directory_symlink("static", Path("assets"));
  site.Write("index.html",
             "<img src=\"assets/logo.gif\">\n"
             "<body background=\"static/app.css\">\n");
  Select("index.html");
  for (const int32_t threads : {1, 2}) {
    SCOPED_TRACE(threads);
    options.threads = threads;
    EXPECT_EQ(Run(), (Lines{kHeading, std::string(kBrokenCount) + "0", "", kUnusedHeading, "",
                            Path("static/old.gif"), "", std::string(kUnusedFileCount) + "1", "",
                            kUnusedDirHeading, "", std::string(kUnusedDirCount) + "0", "", kEnd}));
  }
}

TEST_F(SiteCheckTest, AnUnusedDirectoryWithTwoNamesIsListedOnceUnderItsOwnName) {
  site.Write("index.html", "");
  site.Write("v2/a.gif", "");
  std::filesystem::create_directory_symlink("v2", Path("latest"));  // walked first
  Select("index.html");
  EXPECT_EQ(Run(),
            (Lines{kHeading, std::string(kBrokenCount) + "0", "", kUnusedHeading, "",
                   Path("v2/a.gif"), "", std::string(kUnusedFileCount) + "1", "", kUnusedDirHeading,
                   Path(""), Path("v2/"), "", std::string(kUnusedDirCount) + "2", "", kEnd}));
}

// A page with two names is read once, under the name the first link used, so
// that its own links resolve from there; a fragment through the other name
// is judged against that one reading.
TEST_F(SiteCheckTest, APageWithTwoNamesIsReadOnceUnderTheFirstNameUsed) {
  site.Write("v2/page.html", "<a id=\"here\"></a><img src=\"gone.gif\">\n");
  std::filesystem::create_directory_symlink("v2", Path("latest"));
  site.Write("index.html",
             "<a href=\"latest/page.html\">\n"
             "<a href=\"v2/page.html#here\">\n"
             "<a href=\"v2/page.html#nowhere\">\n");
  Select("index.html");
  options.listUnused = false;
  options.scan = ScanMode::kFull;
  options.fragments = true;
  for (const int32_t threads : {1, 2}) {
    SCOPED_TRACE(threads);
    options.threads = threads;
    const Lines lines = Run();
    EXPECT_EQ(summary.pagesScanned, 2);
    EXPECT_EQ(summary.brokenLinks, 1);
    EXPECT_EQ(summary.missingFragments, 1);
    ASSERT_GT(lines.size(), 1u);
    EXPECT_EQ(lines[1], Broken("latest/page.html", 0, "latest/gone.gif"));
  }
}

// The links of pages read ahead are located on the reading threads; the run
// must be that of one thread, whatever form a link takes: repeated on its
// page, through a second name of its directory and then its own, escaped,
// with backslashes or "./", root-relative, climbing above the site to a file
// there, with a fragment, or broken.
TEST_F(SiteCheckTest, LinksLocatedWhileTheirPageIsReadGiveTheRunOfOneThread) {
  TempDir above;
  above.Write("outside.gif", "");
  site.Write("v2/page.html",
             "<a href=\"../index.html\">\n<img src=\"gone.gif\"><img src=\"gone.gif\">\n"
             "<img src=\"..\\img\\a%20b.gif\"><a href=\"./page.html#top\">\n");
  std::filesystem::create_directory_symlink("v2", Path("latest"));
  site.Write("img/a b.gif", "");
  site.Write("img/spare.gif", "");
  std::filesystem::create_directory_symlink(above.dir(), Path("up"));
  site.Write("index.html",
             "<a href=\"latest/page.html\"><a href=\"v2/page.html\"><a href=\"latest/page.html\">\n"
             "<img src=\"/img/a%20b.gif\"><img src=\"img/a b.gif\"><img src=\"img/none.gif\">\n"
             "<img src=\"img/none.gif\"><a href=\"v2/\"><a href=\"latest/missing.html\">\n"
             "<img src=\"up/outside.gif\"><img src=\"up/outside.gif\"><a href=\"#x\">\n");
  Select("index.html");
  options.scan = ScanMode::kFull;
  options.fragments = true;
  options.threads = 1;
  const Lines one = Run();
  const CheckSummary oneSummary = summary;
  EXPECT_EQ(oneSummary.pagesScanned, 2);
  EXPECT_EQ(oneSummary.brokenLinks, 6);
  for (const int32_t threads : {2, 4}) {
    options.threads = threads;
    EXPECT_EQ(Run(), one) << threads;
    EXPECT_EQ(summary.pagesScanned, oneSummary.pagesScanned) << threads;
    EXPECT_EQ(summary.brokenLinks, oneSummary.brokenLinks) << threads;
    EXPECT_EQ(summary.missingFragments, oneSummary.missingFragments) << threads;
  }
}

}  // namespace
}  // namespace vestrel
