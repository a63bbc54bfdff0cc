// How a check takes paths and schemes that pages get wrong or that lead out
// of the site, in both readings: empty path segments, files outside the site
// that are there on disk, and malformed or unknown URL schemes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/report_sink.h"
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

constexpr ScanMode kReadings[] = {ScanMode::kClassic, ScanMode::kFull};

const char* NameOf(ScanMode scan) {
  return scan == ScanMode::kFull ? "full" : "classic";
}

/// A site in site/ of a temporary directory, whose parent holds files outside it.
class SitePathsTest : public ::testing::Test {
 protected:
  std::string Site() const { return tmp.dir() + "site/"; }

  /// Checks the site from site/index.html in `scan`, into a fresh `findings`.
  CheckSummary Check(ScanMode scan, Findings& sink) {
    EXPECT_EQ(SelectRootPage(tables, Site() + "index.html", notices, [] {}), RootPage::kReady);
    tables.rootRelativeBase = rootDir;
    CheckOptions options;
    options.scan = scan;
    return CheckSite(tables, options, sink, notices, progress);
  }
  CheckSummary Check(ScanMode scan) {
    findings = RecordedFindings();
    return Check(scan, findings);
  }

  /// Each link as "line:target" (or "line:link as written" when no target),
  /// paths relative to the temporary directory.
  Lines Of(const std::vector<LinkFinding>& links) const {
    Lines lines;
    for (const LinkFinding& link : links) {
      const std::string& shown = link.target.empty() ? link.asWritten : link.target;
      lines.push_back(std::to_string(link.line) + ":" +
                      (shown.starts_with(tmp.dir()) ? shown.substr(tmp.dir().size()) : shown));
    }
    return lines;
  }
  Lines Relative(const std::vector<std::string>& paths) const {
    Lines lines;
    for (const std::string& path : paths) lines.push_back(path.substr(tmp.dir().size()));
    return lines;
  }

  TempDir tmp;
  CheckTables tables;
  std::string rootDir;  ///< as --root-dir sets it
  RecordedFindings findings;
  SilentNotices notices;
  CheckProgress progress;
};

TEST_F(SitePathsTest, EmptySegmentsNameTheFileTheyLeadTo) {
  tmp.Write("site/index.html",
            "<img src=\"images//a.png\">\n"
            "<a href=\"sub//page.html\">x</a>\n"
            "<a href=\"sub///gone.html\">y</a>\n");
  tmp.Write("site/images/a.png", "png");
  tmp.Write("site/sub/page.html", "<a href=\"..//images/a.png\">z</a>\n");
  for (const ScanMode scan : kReadings) {
    Check(scan);
    // The target is shown resolved, without the empty segment.
    EXPECT_EQ(Of(findings.broken), Lines{"2:site/sub/gone.html"}) << NameOf(scan);
    EXPECT_TRUE(findings.unusedFiles.empty()) << NameOf(scan);
    EXPECT_EQ(Relative(findings.pagesRead), (Lines{"site/index.html", "site/sub/page.html"}))
        << NameOf(scan);
  }
}

// A file outside the site is no broken link when it is there, but it is not
// part of the check: never read, never listed.
TEST_F(SitePathsTest, FilesOutsideTheSiteAreToldApartFromBrokenLinks) {
  tmp.Write("site/index.html",
            "<a href=\"../specs/jvmti.html\">a</a>\n"
            "<a href=\"../specs/gone.html\">b</a>\n"
            "<a href=\"../specs/\">c</a>\n"
            "<a href=\"../specs/jvmti.html\">again</a>\n");
  tmp.Write("specs/jvmti.html", "<a href=\"nowhere.html\">x</a>\n");
  tmp.Write("specs/index.html", "");
  for (const ScanMode scan : kReadings) {
    const CheckSummary summary = Check(scan);
    EXPECT_EQ(Of(findings.outside), (Lines{"0:specs/jvmti.html", "2:specs/", "3:specs/jvmti.html"}))
        << NameOf(scan);
    EXPECT_EQ(Of(findings.broken), Lines{"1:specs/gone.html"}) << NameOf(scan);
    EXPECT_EQ(Relative(findings.pagesRead), Lines{"site/index.html"}) << NameOf(scan);
    EXPECT_EQ(summary.brokenLinks, 1);
    EXPECT_EQ(summary.outsideLinks, 3);
  }
}

TEST_F(SitePathsTest, ARootDirAboveTheSiteLeadsOutsideAndSlashReadsAsInstalled) {
  tmp.Write("site/index.html",
            "<script src=\"/lib/mathjax.js\"></script>\n"
            "<a href=\"../lib/mathjax.js\">b</a>\n"
            "<a href=\"/lib/gone.js\">c</a>\n");
  tmp.Write("lib/mathjax.js", "");
  rootDir = tmp.dir();
  // The classic reading knows no script tag: the A links tell the same.
  Check(ScanMode::kFull);
  EXPECT_EQ(Of(findings.outside), (Lines{"0:lib/mathjax.js", "1:lib/mathjax.js"}));
  EXPECT_EQ(Of(findings.broken), Lines{"2:lib/gone.js"});
  // Read as installed, every file of the machine is one the pages may use.
  rootDir = "/";
  tmp.Write("site/index.html", "<a href=\"" + tmp.dir() +
                                   "lib/mathjax.js\">a</a>\n"
                                   "<a href=\"../lib/mathjax.js\">b</a>\n"
                                   "<a href=\"../lib/gone.js\">c</a>\n");
  for (const ScanMode scan : kReadings) {
    const CheckSummary summary = Check(scan);
    EXPECT_TRUE(findings.outside.empty()) << NameOf(scan);
    EXPECT_EQ(Of(findings.broken), Lines{"2:lib/gone.js"}) << NameOf(scan);
    EXPECT_EQ(summary.outsideLinks, 0);
  }
}

// The Japanese report shows such a link as the broken link it always showed,
// counted with them; the English one gives it a section of its own, and one
// for malformed URLs, which the Japanese report never showed.
TEST_F(SitePathsTest, TheTextReportsShowOutsideLinksEachInItsWay) {
  tmp.Write("site/index.html",
            "<a href=\"../out.gif\">a</a>\n"
            "<a href=\"gone.gif\">b</a>\n"
            "<a href=\"ttps://example.org/\">c</a>\n");
  tmp.Write("out.gif", "");
  const std::string page = Site() + "index.html";
  for (const ScanMode scan : kReadings) {
    MemoryReport japanese;
    TextReport ja(japanese);
    Check(scan, ja);
    Lines lines;
    for (const MemoryReport::Line& line : japanese.lines()) lines.push_back(line.text);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
              (Lines{std::string(texts::kCheckHeading),
                     texts::BrokenLinkLine(page, 0, tmp.dir() + "out.gif"),
                     texts::BrokenLinkLine(page, 1, Site() + "gone.gif"),
                     texts::CountLine(texts::Message::kBrokenCount, 2)}))
        << NameOf(scan);

    MemoryReport english;
    TextReport en(english, false, texts::Language::kEnglish);
    Check(scan, en);
    lines.clear();
    for (const MemoryReport::Line& line : english.lines()) lines.push_back(line.text);
    const auto en1 = [&](texts::Message m) {
      return std::string(texts::Text(m, texts::Language::kEnglish));
    };
    const auto count = [&](texts::Message m, int32_t n) {
      return texts::CountLine(m, n, texts::Language::kEnglish);
    };
    const auto line = [&](int32_t at, const std::string& target) {
      return texts::BrokenLinkLine(page, at, target, texts::Language::kEnglish);
    };
    EXPECT_EQ(
        Lines(lines.begin(), lines.begin() + 15),
        (Lines{en1(texts::Message::kCheckHeading), line(1, Site() + "gone.gif"),
               count(texts::Message::kBrokenCount, 1), "", en1(texts::Message::kOutsideHeading), "",
               line(0, tmp.dir() + "out.gif"), "", count(texts::Message::kOutsideCount, 1), "", "",
               en1(texts::Message::kBadUrlHeading), "", line(2, "ttps://example.org/"), ""}))
        << NameOf(scan);
  }
}

TEST_F(SitePathsTest, MalformedAndUnknownSchemesAreFindingsOfTheirOwn) {
  struct Case {
    std::string link;
    bool badInClassic;
    bool badInFull;
    std::string verified;  ///< full reading: the external link recorded, if any
  };
  const Case cases[] = {
      {"ttps://download.gnome.org/sources/", true, true, ""},
      {"htp:x.html", true, true, ""},
      {"httpss://example.org/", true, true, ""},
      {"slice::sort_by_key", true, true, ""},
      // A web scheme without "//": the classic reading takes a local path.
      {"http:www.example.org", false, true, "http://www.example.org"},
      {"HTTPS:/example.org/a", false, true, "https://example.org/a"},
      {"http:", false, true, ""},
      // One letter: a drive letter in the classic reading, a scheme in the full one.
      {"g:gnat.html", false, true, ""},
      // Known schemes are no link to check.
      {"mailto:a@example.org", false, false, ""},
      {"news:comp.lang.c", false, false, ""},
      {"x-man-page:ls", false, false, ""},
  };
  for (const Case& c : cases) {
    tmp.Write("site/index.html", "<a href=\"" + c.link + "\">x</a>\n");
    for (const ScanMode scan : kReadings) {
      Check(scan);
      const bool full = scan == ScanMode::kFull;
      const bool bad = full ? c.badInFull : c.badInClassic;
      EXPECT_EQ(Of(findings.badUrls), bad ? Lines{"0:" + c.link} : Lines{})
          << c.link << " " << NameOf(scan);
      Lines external;
      for (const ExternalLink& link : tables.external.links) external.push_back(link.url);
      EXPECT_EQ(external, full && !c.verified.empty() ? Lines{c.verified} : Lines{})
          << c.link << " " << NameOf(scan);
      // Not a bad URL in the classic reading: a local path, as it always was.
      const bool local = !full && !c.badInClassic && !c.link.starts_with("mailto:") &&
                         !c.link.starts_with("news:") && !c.link.starts_with("x-");
      EXPECT_EQ(Of(findings.broken), local ? Lines{"0:site/" + c.link} : Lines{})
          << c.link << " " << NameOf(scan);
    }
  }
}

}  // namespace
}  // namespace vestrel
