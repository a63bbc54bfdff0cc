// The check in the full reading over small fixture sites: which files are
// read, style sheets resolved against their own directory, fragments checked
// against their target's anchors, and the broken links of pages no link
// reached. The scanners' own rules are tested with the scanners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report_texts.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "engine/text_report.h"
#include "support/recorded_findings.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::RecordedFindings;
using testing::TempDir;
using Lines = std::vector<std::string>;

class FullCheckTest : public ::testing::Test {
 protected:
  FullCheckTest() {
    options.scan = ScanMode::kFull;
    options.listExternal = true;
  }

  /// Checks the site from index.html with `options`.
  CheckSummary Check() {
    // The root page has to be selected first, since CheckSite starts from what this puts in the
    // tables. A failure here is reported, but the check still runs.
    EXPECT_EQ(SelectRootPage(tables, site.dir() + "index.html", notices, [] {}), RootPage::kReady);
    return CheckSite(tables, options, findings, notices, progress);
  }

  TempDir site;
  CheckTables tables;
  CheckOptions options;
  RecordedFindings findings;
  SilentNotices notices;
  CheckProgress progress;

  // The findings by kind, paths relative to the site, a link as
  // "page:line:target".
  Lines Broken() const { return LinesOf(findings.broken); }
  Lines Orphans() const { return LinesOf(findings.orphanBroken); }
  Lines Fragments() const {
    Lines lines;
    for (const LinkFinding& link : findings.missingFragments)
      lines.push_back(Relative(link.page) + ":" + std::to_string(link.line) + ":" + link.target);
    return lines;
  }
  Lines BrokenAsWritten() const { return AsWritten(findings.broken); }
  Lines OrphansAsWritten() const { return AsWritten(findings.orphanBroken); }
  Lines Unused() const {
    Lines lines;
    for (const std::string& file : findings.unusedFiles) lines.push_back(Relative(file));
    for (const std::string& dir : findings.unusedDirs) lines.push_back(Relative(dir));
    return lines;
  }
  Lines External() const {
    Lines lines;
    for (const ExternalLink& link : findings.externals) lines.push_back(link.url);
    return lines;
  }

 private:
  std::string Relative(std::string_view path) const {
    return std::string(path.starts_with(site.dir()) ? path.substr(site.dir().size()) : path);
  }
  Lines LinesOf(const std::vector<LinkFinding>& links) const {
    Lines lines;
    for (const LinkFinding& link : links)
      lines.push_back(Relative(link.page) + ":" + std::to_string(link.line) + ":" +
                      Relative(link.target));
    return lines;
  }
  static Lines AsWritten(const std::vector<LinkFinding>& links) {
    Lines lines;
    for (const LinkFinding& link : links) lines.push_back(link.asWritten);
    return lines;
  }
};

TEST_F(FullCheckTest, ReadsTodaysMarkupAndTheStyleSheetsItLinks) {
  site.Write("index.html",
             "<!doctype html>\n"
             "<link rel=\"stylesheet\" href=\"css/site.css\">\n"
             "<a class=\"reference internal\" href=\"guide/\">guide</a>\n"
             "<!-- <a href=\"commented-out.html\"> -->\n"
             "<A\n  HREF='PAGE.HTML#part'>upper</A>\n"
             "<script src=\"js/app.js\"></script>\n"
             "<img srcset=\"img/a.png 1x, img/gone.png 2x\" src=\"img/a.png\">\n");
  site.Write("css/site.css", "@import 'more.css';\nbody { background: url(../img/bg.png) }\n");
  site.Write("css/more.css", "div { background: url(\"missing.png\") }\n");
  site.Write("guide/index.html", "<a href=\"../index.html\">up</a>\n");
  site.Write("PAGE.HTML", "<a href=\"nowhere.html\">x</a>\n");
  site.Write("js/app.js", "");
  site.Write("img/a.png", "");
  site.Write("img/bg.png", "");
  site.Write("img/unused.png", "");

  const CheckSummary summary = Check();

  EXPECT_EQ(Broken(), (Lines{"index.html:7:img/gone.png", "PAGE.HTML:0:nowhere.html",
                             "css/more.css:0:css/missing.png"}));
  EXPECT_EQ(Unused(), (Lines{"img/unused.png"}));
  EXPECT_EQ(summary.brokenLinks, 3);
  // index, site.css, guide/index, PAGE.HTML, more.css: nowhere.html, queued, does not exist.
  EXPECT_EQ(summary.pagesScanned, 5);
}

// Each broken link comes with the link as its page writes it, for the
// writers that show both.
TEST_F(FullCheckTest, BrokenLinksComeWithTheLinkAsWritten) {
  site.Write("index.html",
             "<a href=\"sub/../gone.html#part\">x</a> <a href=\"empty\">d</a>\n"
             "<img src=\"a%20b.gif\">\n");
  site.MakeDir("empty");
  site.Write("orphan.html", "<img src=\"./no.gif?v=1\">\n");
  options.orphans = true;
  Check();
  EXPECT_EQ(Broken(),
            (Lines{"index.html:0:gone.html", "index.html:0:empty/", "index.html:1:a b.gif"}));
  EXPECT_EQ(BrokenAsWritten(), (Lines{"sub/../gone.html#part", "empty", "a%20b.gif"}));
  EXPECT_EQ(Orphans(), Lines{"orphan.html:0:no.gif"});
  EXPECT_EQ(OrphansAsWritten(), Lines{"./no.gif?v=1"});
}

TEST_F(FullCheckTest, TheClassicReadingKeepsItsRules) {
  site.Write("index.html",
             "<a class=\"x\" href=\"second-attribute.html\">not read</a>\n"
             "<a href=\"PAGE.HTML\">checked, not scanned</a>\n"
             "<link rel=\"stylesheet\" href=\"site.css\">\n");
  site.Write("PAGE.HTML", "<a href=\"nowhere.html\">x</a>\n");
  site.Write("site.css", "body { background: url(missing.png) }\n");
  options.scan = ScanMode::kClassic;

  Check();

  EXPECT_TRUE(Broken().empty());
  EXPECT_EQ(Unused(), (Lines{"site.css"}));
}

TEST_F(FullCheckTest, FragmentsAreCheckedAgainstTheTargetsAnchorsAfterTheCrawl) {
  site.Write("index.html",
             "<a href=\"b.html#there\">1</a>\n"
             "<a href=\"b.html#nowhere\">2</a>\n"
             "<a href=\"#top\">3</a> <a href=\"#\">4</a> <a href=\"#own\">5</a>\n"
             "<a href=\"#lost\">6</a> <h2 id=\"own\">own</h2>\n"
             "<a href=\"doc.pdf#page=2\">7</a> <a href=\"gone.html#x\">8</a>\n"
             "<a href=\"sub/#intro\">9</a> <a href=\"b.html#caf%C3%A9\">10</a>\n");
  site.Write("b.html", "<p id=\"there\">t</p> <a name=\"café\">c</a>\n");
  site.Write("sub/index.html", "<section id=\"intro\"></section>\n");
  site.Write("doc.pdf", "");
  options.fragments = true;

  const CheckSummary summary = Check();

  EXPECT_EQ(Fragments(), (Lines{"index.html:1:b.html#nowhere", "index.html:3:#lost"}));
  EXPECT_EQ(Broken(), (Lines{"index.html:4:gone.html"}));
  EXPECT_EQ(summary.missingFragments, 2);
}

// Documentation generators leave redirect pages where pages used to be; a
// fragment is looked for where an immediate redirect leads.
TEST_F(FullCheckTest, AFragmentIsLookedForWhereAnImmediateRedirectLeads) {
  site.Write("index.html",
             "<a href=\"old.html#kept\">1</a> <a href=\"old.html#lost\">2</a>\n"
             "<a href=\"later.html#kept\">3</a> <a href=\"loop-a.html#x\">4</a>\n"
             "<a href=\"twice.html#kept\">5</a> <a href=\"own.html#kept\">6</a>\n"
             "<a href=\"to-dir.html#intro\">7</a>\n");
  const auto redirect = [](const char* delay, const char* url) {
    return std::string("<meta http-equiv=\"refresh\" content=\"") + delay + "; url=" + url +
           "\">\n";
  };
  site.Write("old.html", redirect("0", "new/page.html"));
  site.Write("later.html", redirect("5", "new/page.html"));  // a page of its own first
  site.Write("loop-a.html", redirect("0", "loop-b.html"));
  site.Write("loop-b.html", redirect("0", "loop-a.html"));
  site.Write("twice.html", redirect("0.5", "old.html"));
  site.Write("own.html", redirect("0", "new/page.html#elsewhere"));
  site.Write("to-dir.html", redirect("00", "guide/"));
  site.Write("new/page.html", "<h2 id=\"kept\">kept</h2> <h2 id=\"elsewhere\"></h2>\n");
  site.Write("guide/index.html", "<section id=\"intro\"></section>\n");
  options.fragments = true;

  Check();

  EXPECT_EQ(Fragments(), (Lines{"index.html:0:old.html#lost", "index.html:1:later.html#kept",
                                "index.html:1:loop-a.html#x", "index.html:2:own.html#kept"}));
  EXPECT_TRUE(Broken().empty());
}

// Links into a page scanned already are judged at once, the others after the
// crawl; the missing ones still come in link order. A page's own redirect is
// known only after its links, so a fragment it lacks waits for the crawl too.
TEST_F(FullCheckTest, FragmentsIntoPagesScannedAlreadyKeepTheLinkOrder) {
  site.Write("index.html",
             "<p id=\"top-id\"></p> <a name=\"n\"></a> <p id=\"twice\"></p> <p id=\"twice\"></p>\n"
             "<a href=\"b.html#b-lost\">1</a> <a href=\"b.html#b-kept\">2</a>\n"
             "<a href=\"moved.html#there\">3</a> <p id=\"café\"></p>\n");
  site.Write("b.html",
             "<h2 id=\"b-kept\"></h2>\n"
             "<a href=\"index.html#top-id\">1</a> <a href=\"index.html#gone\">2</a>\n"
             "<a href=\"index.html#twice\">3</a> <a href=\"index.html#caf%C3%A9\">4</a>\n"
             "<a href=\"index.html#n\">5</a> <a href=\"b.html#b-lost-too\">6</a>\n");
  site.Write("moved.html",
             "<meta http-equiv=\"refresh\" content=\"0; url=new.html\">\n"
             "<a href=\"#there\">1</a> <a href=\"#nowhere\">2</a>\n");
  site.Write("new.html", "<h2 id=\"there\"></h2>\n");
  options.fragments = true;

  Check();

  EXPECT_EQ(Fragments(), (Lines{"index.html:1:b.html#b-lost", "b.html:1:index.html#gone",
                                "b.html:3:b.html#b-lost-too", "moved.html:1:#nowhere"}));
}

TEST_F(FullCheckTest, WithoutFragmentsNoFragmentSection) {
  site.Write("index.html", "<a href=\"#lost\">x</a>\n");
  options.fragments = false;
  Check();
  EXPECT_TRUE(Fragments().empty());
}

TEST_F(FullCheckTest, OrphanPagesReportTheirBrokenLinksAndMarkNothing) {
  for (const ScanMode mode : {ScanMode::kFull, ScanMode::kClassic}) {
    SCOPED_TRACE(mode == ScanMode::kFull ? "full" : "classic");
    site.Write("index.html", "<a href=\"used.html\">u</a>\n");
    site.Write("used.html", "");
    site.Write("old/orphan.html",
               "<a href=\"../used.html\">good</a>\n"
               "<img src=\"only-here.gif\">\n"
               "<a href=\"../gone.html\">broken</a>\n"
               "<a href=\"../old/\">no index page</a>\n");
    site.Write("old/only-here.gif", "");
    site.Write("notes.txt", "<a href=\"not-a-page.html\">x</a>\n");
    findings = RecordedFindings();
    options.scan = mode;
    options.orphans = true;

    const CheckSummary summary = Check();

    EXPECT_EQ(Orphans(), (Lines{"old/orphan.html:2:gone.html", "old/orphan.html:3:old/"}));
    EXPECT_EQ(Unused(), (Lines{"notes.txt", "old/only-here.gif", "old/orphan.html", "old/"}));
    EXPECT_TRUE(Broken().empty());
    EXPECT_EQ(summary.orphanBrokenLinks, 2);
    EXPECT_EQ(summary.brokenLinks, 0);
  }
}

TEST_F(FullCheckTest, TheSectionsComeAfterTheUnusedOnesAndStayWithoutThem) {
  site.Write("index.html", "<a href=\"#lost\">x</a>\n");
  site.Write("orphan.html", "<a href=\"gone.html\">x</a>\n");
  options.fragments = true;
  options.orphans = true;
  options.listUnused = false;
  options.listExternal = false;
  MemoryReport memory;
  TextReport report(memory);
  ASSERT_EQ(SelectRootPage(tables, site.dir() + "index.html", notices, [] {}), RootPage::kReady);
  CheckSite(tables, options, report, notices, progress);

  const Lines lines = memory.texts();
  const Lines expected = {
      std::string(texts::kCheckHeading),
      texts::CountLine(texts::Message::kBrokenCount, 0),
      "",
      std::string(texts::kMissingFragmentsHeading),
      "",
      texts::BrokenLinkLine(site.dir() + "index.html", 0, "#lost"),
      "",
      texts::CountLine(texts::Message::kMissingFragmentsCount, 1),
      "",
      "",
      std::string(texts::kOrphanPagesHeading),
      "",
      texts::BrokenLinkLine(site.dir() + "orphan.html", 0, site.dir() + "gone.html"),
      "",
      texts::CountLine(texts::Message::kOrphanBrokenCount, 1),
      "",
      std::string(texts::kCheckEnd),
  };
  EXPECT_EQ(lines, expected);
}

// An excluded link is skipped entirely: its target is neither reported,
// marked, queued nor recorded, whether its value or its target matched. An
// excluded path is neither listed as unused nor scanned, even when linked or
// reached by the orphan scan.
TEST_F(FullCheckTest, ExclusionsSkipLinksAndLeaveOutPaths) {
  site.Write("index.html",
             "<a href=\"skip/gone.html\">value</a>\n"
             "<a href=\"sub/../drafts/gone.html\">target</a>\n"
             "<a href=\"kept.html#frag-skip\">fragment</a>\n"
             "<img src=\"img/used-by-skip.png\">\n"
             "<a href=\"https://skip.example/\">external</a>\n"
             "<a href=\"https://kept.example/\">external</a>\n"
             "<a href=\"file:///x/drafts/f.html\">file URL</a>\n"
             "<a href=\"_sources/page.html\">excluded page, linked</a>\n"
             "<a href=\"gone.html\">broken</a>\n"
             "<a href=\"kept.html\">kept</a>\n");
  site.Write("kept.html", "");
  site.Write("img/used-by-skip.png", "");
  site.Write("_sources/page.html", "<a href=\"never-read.html\">x</a>\n");
  site.Write("_sources/unused.txt", "");
  site.Write("_sources/orphan.html", "<a href=\"orphan-gone.html\">x</a>\n");
  site.Write("orphan.html", "<a href=\"skip-me.html\">x</a> <a href=\"lost.html\">y</a>\n");
  site.Write("notes.map", "");
  options.fragments = true;
  options.orphans = true;
  options.exclusions.link = [](std::string_view text) {
    return text.find("skip") != std::string_view::npos ||
           text.find("/drafts/") != std::string_view::npos;
  };
  options.exclusions.path = [](std::string_view path) {
    return path.starts_with("_sources/") || path.ends_with(".map");
  };

  const CheckSummary summary = Check();

  EXPECT_EQ(Broken(), Lines{"index.html:8:gone.html"});
  EXPECT_TRUE(Fragments().empty());
  EXPECT_EQ(Orphans(), Lines{"orphan.html:0:lost.html"});
  EXPECT_EQ(External(), Lines{"https://kept.example/"});
  // The image only an excluded link used is not marked.
  EXPECT_EQ(Unused(), (Lines{"orphan.html", "img/used-by-skip.png", "img/"}));
  // The linked page under _sources/ is good but never scanned.
  EXPECT_EQ(summary.pagesScanned, 2);  // index, kept: gone.html is queued, and does not exist
  EXPECT_EQ(summary.brokenLinks, 1);
}

// A value met again on a page takes its first verdict: each broken one is
// reported again on its own line with its own value as written, and a good
// or excluded one again gives nothing.
TEST_F(FullCheckTest, ARepeatedValueGivesTheSameVerdictOnEachLine) {
  site.Write(
      "index.html",
      "<a href=\"gone.html\">1</a><a href=\"a.html\">2</a>\n"
      "<a href=\"gone.html?x\">3</a><a href=\"a.html\">4</a>\n"
      "<a href=\"empty/\">5</a><a href=\"drafts/x.html\">6</a>\n"
      "<a href=\"empty/\">7</a><a href=\"drafts/x.html\">8</a><a href=\"gone.html\">9</a>\n");
  site.Write("a.html", "<a href=\"gone.html\">again, on another page</a>\n");
  site.MakeDir("empty");
  options.exclusions.link = [](std::string_view text) {
    return text.find("/drafts/") != std::string_view::npos;
  };
  const CheckSummary summary = Check();
  EXPECT_EQ(Broken(),
            (Lines{"index.html:0:gone.html", "index.html:1:gone.html", "index.html:2:empty/",
                   "index.html:3:empty/", "index.html:3:gone.html", "a.html:0:gone.html"}));
  EXPECT_EQ(BrokenAsWritten(),
            (Lines{"gone.html", "gone.html?x", "empty/", "empty/", "gone.html", "gone.html"}));
  EXPECT_EQ(summary.brokenLinks, 6);
  EXPECT_EQ(summary.pagesScanned, 2);  // index, a: gone.html is queued, and does not exist
}

}  // namespace
}  // namespace vestrel
