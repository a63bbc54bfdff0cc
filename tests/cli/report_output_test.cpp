// vestrel-check's --format and --output over the sample site and fixture
// sites: the text report unchanged, each machine format carrying what the
// text report has, and a report file that appears only complete.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "run_process.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;
using testing::TempDir;

/// vestrel-check with ARGS, in Japanese whatever the machine's locale.
ProcessResult Check(std::vector<std::string> args, ProcessOptions options = {}) {
  args.insert(args.begin(), {VESTREL_CHECK_PATH, "--lang", "ja"});
  return RunProcess(args, options);
}

// Reads in binary mode, so the bytes compare exactly with what a run wrote to stdout. A file that
// cannot be opened gives an empty string rather than an error, so a missing report shows up as a
// failed comparison in the caller.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Sorted because directory_iterator gives entries in no set order. Hidden files are included, so a
// leftover temporary file is seen whatever its name. A directory that does not exist throws.
std::vector<std::string> DirectoryNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The root page has to stay last: several tests take it alone with kSampleArgs.back() and leave
// the options out.
const std::vector<std::string> kSampleArgs = {"--orphans", "--fragments", "--external",
                                              std::string(VESTREL_SAMPLE_SITE) + "index.html"};

// The format goes in front, which keeps the root page at the end of the list.
std::vector<std::string> WithFormat(const std::string& format) {
  std::vector<std::string> args = {"--format", format};
  args.insert(args.end(), kSampleArgs.begin(), kSampleArgs.end());
  return args;
}

TEST(ReportFormatTest, TextIsTheDefaultAndUnchanged) {
  const ProcessResult plain = Check(kSampleArgs);
  const ProcessResult text = Check(WithFormat("text"));
  // Exit status, stdout and stderr are compared between the two runs rather than with fixed texts,
  // so a change in the sample site does not touch this test.
  EXPECT_EQ(text.exitCode, plain.exitCode);
  EXPECT_EQ(text.out, plain.out);
  EXPECT_EQ(text.err, plain.err);
}

// Every format of the sample site: the same exit status and notices as the
// text report, the report alone on stdout.
TEST(ReportFormatTest, EveryFormatKeepsTheExitStatusAndNotices) {
  const ProcessResult text = Check(kSampleArgs);
  ASSERT_EQ(text.exitCode, 1);
  for (const char* format : {"json", "sarif", "junit", "github", "markdown", "html", "lines"}) {
    SCOPED_TRACE(format);
    const ProcessResult r = Check(WithFormat(format));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, text.err);
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.find("リンク不明"), std::string::npos) << "text report lines in " << format;
  }
}

// Compiler-style lines: one per finding, lines from 1, relative to the
// working directory, in the language asked for, KIND coloured on request;
// the site's bytes shown, never obeyed.
TEST(ReportFormatTest, LinesAreOnePerFindingAsCompilersWriteThem) {
  TempDir site;
  site.Write("index.html", "<p>\n<a href=\"gone\x1b[2J.html\">x</a>\n");
  site.Write("spare.gif", "");
  ProcessOptions inSite;
  inSite.cwd = site.dir();
  const std::vector<std::string> args = {"--format", "lines", site.dir() + "index.html"};
  std::vector<std::string> english = args;
  english.insert(english.begin(), {"--lang", "en"});
  const ProcessResult r = Check(english, inSite);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "index.html:2:10: error: Broken link 'gone\\x1B[2J.html': gone\\x1B[2J.html does not "
            "exist\n"
            "spare.gif: note: No link uses spare.gif\n");
  const ProcessResult japanese = Check(args, inSite);
  EXPECT_EQ(
      japanese.out,
      "index.html:2:10: エラー: リンク 'gone\\x1B[2J.html' の先 gone\\x1B[2J.html がありません\n"
      "spare.gif: 備考: spare.gif はどのリンクにも使われていません\n");
  std::vector<std::string> colored = english;
  colored.insert(colored.begin(), {"--color", "always"});
  EXPECT_EQ(Check(colored, inSite).out.rfind("index.html:2:10: \x1b[1;31merror\x1b[0m: ", 0), 0u);
}

// The JSON report of the sample site holds what its text report shows.
TEST(ReportFormatTest, JsonOfTheSampleSite) {
  const std::string site = VESTREL_SAMPLE_SITE;
  const ProcessResult r = Check(WithFormat("json"));
  const json report = json::parse(r.out);
  EXPECT_EQ(report["tool"]["version"], VESTREL_VERSION);
  EXPECT_EQ(report["siteRoot"], site);
  EXPECT_EQ(report["summary"]["brokenLinks"], 8);
  const json& first = report["brokenLinks"][0];
  EXPECT_EQ(first["page"]["relative"], "index.html");
  EXPECT_EQ(first["page"]["path"], site + "index.html");
  EXPECT_EQ(first["line"], 19);    // line 18 of the text report, which counts from 0
  EXPECT_EQ(first["column"], 14);  // <li><a href="contact.html">
  EXPECT_EQ(first["link"], "contact.html");
  EXPECT_EQ(first["target"]["relative"], "contact.html");
  EXPECT_EQ(report["fileUrlWarnings"][0]["link"], "file:///C:/site/archive.html");
  // The summary counts every unused file; the two in attic/ are listed under it.
  EXPECT_EQ(report["summary"]["unusedFiles"], 5);
  EXPECT_EQ(report["unusedFiles"].size(), 3u);
  const json& attic = report["unusedDirectories"][0];
  EXPECT_EQ(attic["relative"], "attic/");
  EXPECT_EQ(attic["fileCount"], 2);
  ASSERT_EQ(attic["files"].size(), 2u);
  EXPECT_EQ(attic["files"][0]["relative"], "attic/draft.html");
  EXPECT_EQ(report["externalLinks"].size(), 4u);
  EXPECT_EQ(report["missingFragments"][0]["link"], "install.html#uninstall");
  EXPECT_EQ(report["orphanBrokenLinks"][0]["page"]["relative"], "attic/draft.html");
  EXPECT_EQ(report["pagesScanned"][0]["relative"], "index.html");
  EXPECT_EQ(report["pagesScanned"].size(), report["summary"]["pagesScanned"]);
}

// The pages scanned are the pages read: a broken link's target, queued but
// not there, and a page too large to read are none of them, in every count
// and list.
TEST(ReportFormatTest, PagesScannedAreThePagesRead) {
  TempDir site;
  const std::string index = site.Write(
      "index.html",
      "<a href=\"a.html\">a</a> <a href=\"gone.html\">g</a> <a href=\"big.html\">b</a>\n");
  site.Write("a.html", "<p>a</p>\n");
  site.Write("big.html", std::string(2048, 'x'));
  const std::vector<std::string> args = {"--no-unused", "--max-page-size", "1024", index};
  const auto withFormat = [&](const char* format) {
    std::vector<std::string> all = {"--format", format};
    all.insert(all.end(), args.begin(), args.end());
    return Check(all);
  };

  const json report = json::parse(withFormat("json").out);
  EXPECT_EQ(report["summary"]["pagesScanned"], 2);
  ASSERT_EQ(report["pagesScanned"].size(), 2u);
  EXPECT_EQ(report["pagesScanned"][0]["relative"], "index.html");
  EXPECT_EQ(report["pagesScanned"][1]["relative"], "a.html");
  EXPECT_EQ(report["brokenLinks"][0]["target"]["relative"], "gone.html");
  EXPECT_EQ(report["unreadable"][0]["path"]["relative"], "big.html");

  const std::string junit = withFormat("junit").out;
  EXPECT_NE(junit.find("a.html\" name=\"links\""), std::string::npos) << junit;
  EXPECT_EQ(junit.find("gone.html\" name="), std::string::npos) << junit;
  EXPECT_EQ(junit.find("big.html\" name=\"links\""), std::string::npos) << junit;
  EXPECT_NE(junit.find("big.html\" name=\"could not be read\""), std::string::npos) << junit;
  EXPECT_NE(junit.find("<testsuite name=\"pages\" tests=\"2\""), std::string::npos) << junit;
  EXPECT_NE(withFormat("github").out.find(": 2 pages scanned,"), std::string::npos);
  EXPECT_NE(withFormat("markdown").out.find("| Pages scanned | 2 |"), std::string::npos);
  EXPECT_NE(withFormat("html").out.find("<tr><th>Pages scanned</th><td class=\"num\">2</td>"),
            std::string::npos);
  const json sarif = json::parse(withFormat("sarif").out);
  EXPECT_EQ(sarif["runs"][0]["properties"]["pagesScanned"], 2);
}

// --root-dir changes what root-relative links resolve against, not the site
// root the relative paths are given from.
TEST(ReportFormatTest, RelativePathsAreFromTheRootPagesDirectory) {
  TempDir site;
  const std::string index =
      site.Write("www/index.html", "<img src=\"/img/gone.gif\">\n<a href=\"../up.html\">x</a>\n");
  const ProcessResult r =
      Check({"--format", "json", "--no-unused", "--root-dir", site.dir(), index});
  const json report = json::parse(r.out);
  EXPECT_EQ(report["siteRoot"], site.dir() + "www/");
  // "/img/gone.gif" is looked up under --root-dir, which gives site.dir() + "img/gone.gif". Seen
  // from www/, the directory of the root page, that is one level up: "../img/gone.gif".
  EXPECT_EQ(report["brokenLinks"][0]["target"]["relative"], "../img/gone.gif");
  EXPECT_EQ(report["brokenLinks"][0]["target"]["path"], site.dir() + "img/gone.gif");
  // The second link stands on the second line of the page, and the JSON report counts lines from
  // 1.
  EXPECT_EQ(report["brokenLinks"][1]["line"], 2);
  EXPECT_EQ(report["brokenLinks"][1]["target"]["relative"], "../up.html");
}

// Each finding's column, the byte where its link's value starts, from both
// readings and from a linked style sheet, in the formats that show it.
TEST(ReportFormatTest, FindingsCarryTheirColumn) {
  TempDir site;
  const std::string index = site.Write(
      "index.html",
      "<link rel=stylesheet href=\"s.css\">\r\n\t<p>\xE6\xB3\xA8 <a href=\"gone.html\">x</a>\n");
  site.Write("s.css", "p {}\n  b { background: url('bg.gif') }\n");
  const std::vector<std::string> base = {"--no-unused", index};

  std::vector<std::string> args = {"--format", "json"};
  args.insert(args.end(), base.begin(), base.end());
  const json report = json::parse(Check(args).out);
  ASSERT_EQ(report["brokenLinks"].size(), 2u) << report.dump(2);
  EXPECT_EQ(report["brokenLinks"][0]["line"], 2);
  EXPECT_EQ(report["brokenLinks"][0]["column"], 18);  // after a tab and a 3-byte character
  EXPECT_EQ(report["brokenLinks"][1]["page"]["relative"], "s.css");
  EXPECT_EQ(report["brokenLinks"][1]["line"], 2);
  EXPECT_EQ(report["brokenLinks"][1]["column"], 24);

  args = {"--format", "json", "--scan", "classic"};
  args.insert(args.end(), base.begin(), base.end());
  const json classic = json::parse(Check(args).out);
  ASSERT_EQ(classic["brokenLinks"].size(), 1u) << classic.dump(2);  // the classic reads no LINK
  EXPECT_EQ(classic["brokenLinks"][0]["line"], 2);
  EXPECT_EQ(classic["brokenLinks"][0]["column"], 18);

  args = {"--format", "sarif"};
  args.insert(args.end(), base.begin(), base.end());
  const json sarif = json::parse(Check(args).out);
  const json& region = sarif["runs"][0]["results"][1]["locations"][0]["physicalLocation"]["region"];
  EXPECT_EQ(region["startLine"], 2);
  EXPECT_EQ(region["startColumn"], 24);

  args = {"--format", "github"};
  args.insert(args.end(), base.begin(), base.end());
  ProcessOptions inSite;
  inSite.cwd = site.dir();
  const std::string github = Check(args, inSite).out;
  EXPECT_NE(github.find("::error file=index.html,line=2,col=18,"), std::string::npos) << github;
  EXPECT_NE(github.find("::error file=s.css,line=2,col=24,"), std::string::npos) << github;
}

TEST(ReportFormatTest, UnknownFormatIsAUsageError) {
  // The page itself is a good one, so the exit status of 2 can come from the format alone.
  const ProcessResult r = Check({"--format", "yaml", kSampleArgs.back()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("--format must be text, json"), std::string::npos) << r.err;
}

TEST(ReportOutputTest, ReportGoesToTheFileRelativeToTheWorkingDirectory) {
  TempDir work;
  work.MakeDir("out");
  ProcessOptions inWork;
  inWork.cwd = work.dir();
  for (const char* format : {"text", "json", "html"}) {
    SCOPED_TRACE(format);
    std::vector<std::string> args = WithFormat(format);
    // The first run has no --output and stays in the test's own directory; its stdout is the
    // reference for the file written by the second. That second run works in another directory, so
    // the sample's path must not depend on the working one.
    const ProcessResult toStdout = Check(args);
    args.insert(args.begin(), {"--output", "out/report"});
    const ProcessResult toFile = Check(args, inWork);
    EXPECT_EQ(toFile.exitCode, toStdout.exitCode);
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(toFile.err, toStdout.err);
    // From the second format on, the file of the round before is replaced, so a leftover from the
    // longer of two reports would show here.
    EXPECT_EQ(ReadFile(work.dir() + "out/report"), toStdout.out);
    // Renamed into place: no temporary file stays beside it.
    EXPECT_EQ(DirectoryNames(work.dir() + "out"), std::vector<std::string>{"report"});
    // A temporary file is often created with mode 0600, and a rename keeps the mode. This checks
    // that the finished report can still be read by other users.
    const auto perms = fs::status(work.dir() + "out/report").permissions();
    EXPECT_NE(perms & fs::perms::others_read, fs::perms::none);
  }
}

TEST(ReportOutputTest, ReplacesAnOldReportKeepingItsPermissions) {
  TempDir work;
  const std::string path = work.Write("report.json", "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const ProcessResult r = Check({"--output", path, "--format", "json", kSampleArgs.back()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(json::accept(ReadFile(path)));
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// What the name holds stays what it is: a link stays a link (the file it
// names gets the report), a device stays a device.
TEST(ReportOutputTest, WritesThroughALinkAndIntoADeviceWithoutReplacingThem) {
  TempDir work;
  work.MakeDir("reports");
  fs::create_symlink("reports/links.json", work.dir() + "latest.json");  // dangling: made
  const ProcessResult viaLink =
      Check({"--output", work.dir() + "latest.json", "--format", "json", kSampleArgs.back()});
  EXPECT_EQ(viaLink.exitCode, 1);
  EXPECT_TRUE(fs::is_symlink(work.dir() + "latest.json"));
  EXPECT_TRUE(json::accept(ReadFile(work.dir() + "reports/links.json")));
  EXPECT_EQ(DirectoryNames(work.dir() + "reports"), std::vector<std::string>{"links.json"});

  const std::string null = work.MakeDevice("null", 1, 3);
  if (null.empty()) GTEST_SKIP() << "mknod is not permitted here: " << std::strerror(errno);
  const ProcessResult toNull = Check({"--output", null, "--format", "json", kSampleArgs.back()});
  EXPECT_EQ(toNull.exitCode, 1);
  EXPECT_EQ(toNull.out, "");
  EXPECT_EQ(toNull.err, viaLink.err);
  struct stat status {};
  ASSERT_EQ(lstat(null.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(status.st_rdev, makedev(1, 3));
  EXPECT_EQ(DirectoryNames(work.dir()),
            (std::vector<std::string>{"latest.json", "null", "reports"}));
}

TEST(ReportOutputTest, UnwritableDestinationExitsWithTwoBeforeTheCheck) {
  TempDir work;
  work.Write("file", "x");
  work.MakeDir("dir");
  std::vector<std::string> paths = {work.dir() + "no-such-dir/report.json",
                                    work.dir() + "file/report.json", work.dir() + "dir/",
                                    work.dir() + "dir"};
  // Root writes to a read-only file: the file replacement's own test checks
  // that case as an unprivileged user.
  if (geteuid() != 0) {
    fs::permissions(work.dir() + "file", fs::perms::owner_read);
    paths.push_back(work.dir() + "file");
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const ProcessResult r = Check({"--output", path, "--format", "json", kSampleArgs.back()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("vestrel-check: --output: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("終了"), std::string::npos) << "the check ran: " << r.err;
    EXPECT_EQ(DirectoryNames(work.dir()), (std::vector<std::string>{"dir", "file"}));
    EXPECT_EQ(ReadFile(work.dir() + "file"), "x");
  }
}

TEST(ReportOutputTest, FailedCheckLeavesNoFile) {
  TempDir work;
  const ProcessResult r =
      Check({"--output", work.dir() + "report.json", work.dir() + "missing.html"});
  EXPECT_EQ(r.exitCode, 2);
  // The destination is writable here and the root page is what fails, so this covers the clean-up
  // after the output was accepted.
  EXPECT_TRUE(DirectoryNames(work.dir()).empty());
}

// A site's own config file may choose the format, not where the report is
// written; the same file named by --config may, relative to its directory.
TEST(ReportOutputTest, OnlyATrustedConfigFileSetsTheOutput) {
  TempDir site;
  const std::string index = site.Write("index.html", "<a href=\"gone.html\">x</a>\n");
  const std::string toml =
      site.Write("vestrel.toml", "format = \"json\"\noutput = \"reports/links.json\"\n");
  site.MakeDir("reports");
  const ProcessResult refused = Check({index});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "vestrel-check: " + toml +
                             ":2: output is not taken from a site's own config file; to trust "
                             "this file, pass --config " +
                             toml + "\n");
  EXPECT_TRUE(DirectoryNames(site.dir() + "reports").empty());

  const ProcessResult trusted = Check({"--config", toml, index});
  EXPECT_EQ(trusted.exitCode, 1);
  EXPECT_EQ(trusted.out, "");
  const json report = json::parse(ReadFile(site.dir() + "reports/links.json"));
  EXPECT_EQ(report["brokenLinks"][0]["link"], "gone.html");
  // The command line wins.
  const ProcessResult text =
      Check({"--config", toml, "--format", "text", "--output", site.dir() + "t.txt", index});
  EXPECT_EQ(text.exitCode, 1);
  EXPECT_NE(ReadFile(site.dir() + "t.txt").find("gone.html"), std::string::npos);

  // The format alone is the site's to choose.
  site.Write("vestrel.toml", "format = \"json\"\n");
  const ProcessResult format = Check({index});
  EXPECT_EQ(format.exitCode, 1);
  EXPECT_EQ(json::parse(format.out)["brokenLinks"][0]["link"], "gone.html");
}

// A check that --max-pages cut short writes its whole report, then says so
// and exits with 2: what it left out may hold broken links.
TEST(ReportOutputTest, CheckCutShortByMaxPagesIsNoSuccess) {
  TempDir site;
  const std::string index =
      site.Write("index.html", "<a href=\"a.html\">a</a>\n<a href=\"b.html\">b</a>\n");
  site.Write("a.html", "");
  site.Write("b.html", "<a href=\"gone.html\">x</a>\n");
  const std::string incomplete =
      "vestrel-check: the check is incomplete: --max-pages 2 was reached, and the pages linked "
      "beyond it were not scanned\n";
  TempDir out;
  for (const char* format : {"text", "json"}) {
    SCOPED_TRACE(format);
    const std::string file = out.dir() + "report." + format;
    const ProcessResult r =
        Check({"--no-unused", "--max-pages", "2", "--format", format, "--output", file, index});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(incomplete), std::string::npos) << r.err;
    const std::string report = ReadFile(file);
    if (std::string(format) == "json") {
      const json parsed = json::parse(report);
      EXPECT_EQ(parsed["summary"]["completed"], false);
      EXPECT_EQ(parsed["summary"]["pagesScanned"], 2);
      EXPECT_EQ(parsed["tableFull"][0]["table"], "pageQueue");
    } else {
      EXPECT_NE(report.find("Ｃｈｅｃｋ終了"), std::string::npos) << report;
    }
    // On stdout just the same.
    const ProcessResult toStdout =
        Check({"--no-unused", "--max-pages", "2", "--format", format, index});
    EXPECT_EQ(toStdout.exitCode, 2);
    EXPECT_EQ(toStdout.out, report);
  }
  // A limit the site stays within changes nothing: b.html's broken link. (A
  // link to a missing page takes a place in the queue too: four in all.)
  const ProcessResult within =
      Check({"--no-unused", "--max-pages", "4", "--format", "json", index});
  EXPECT_EQ(within.exitCode, 1);
  EXPECT_EQ(json::parse(within.out)["summary"]["completed"], true);
  EXPECT_EQ(within.err.find("incomplete"), std::string::npos) << within.err;
}

// The run's own files are not the site's: the config file read, the report
// and its hidden temporary file are never listed as unused, in a first run or
// in one that replaces the report of the last, nor is the temporary file
// inventoried.
TEST(ReportOutputTest, TheReportDoesNotListItsOwnFiles) {
  TempDir site;
  const std::string index = site.Write("index.html", "<a href=\"sub/\">x</a>\n");
  site.Write("sub/index.html", "");
  site.Write("left.gif", "x");
  site.Write("vestrel.toml", "orphans = true\n");
  site.Write("sub/named.toml", "fragments = true\n");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const ProcessResult found =
        Check({"--format", "json", "--output", site.dir() + "report.json", index});
    ASSERT_EQ(found.exitCode, 0) << found.err;
    const json report = json::parse(ReadFile(site.dir() + "report.json"));
    std::vector<std::string> unused;
    for (const json& file : report["unusedFiles"]) unused.push_back(file["relative"]);
    // The text report of the first run is another run's file.
    std::vector<std::string> expected = {"left.gif", "sub/named.toml"};
    if (run == 1) expected.push_back("sub/report.txt");
    EXPECT_EQ(unused, expected);

    const ProcessResult named = Check({"--config", site.dir() + "sub/named.toml", "--output",
                                       site.dir() + "sub/report.txt", index});
    ASSERT_EQ(named.exitCode, 0) << named.err;
    const std::string text = ReadFile(site.dir() + "sub/report.txt");
    EXPECT_NE(text.find(site.dir() + "left.gif\n"), std::string::npos) << text;
    EXPECT_NE(text.find(site.dir() + "vestrel.toml\n"), std::string::npos) << text;
    for (const char* own : {"sub/named.toml", "sub/report.txt", "sub/.report.txt."})
      EXPECT_EQ(text.find(site.dir() + own), std::string::npos) << own << "\n" << text;
  }
  EXPECT_EQ(DirectoryNames(site.dir() + "sub"),
            (std::vector<std::string>{"index.html", "named.toml", "report.txt"}));
}

// One check writes every format asked for, each to its destination, each
// the same as a run of that format alone, the text report among them; the
// files are the run's own, never listed as unused.
TEST(SeveralFormatsTest, OneCheckWritesEachFormatAsItsOwnRunWould) {
  TempDir work;
  ProcessOptions inWork;
  inWork.cwd = work.dir();
  const std::vector<std::pair<std::string, std::string>> toFiles = {
      {"sarif", "links.sarif"}, {"html", "out/report.html"}, {"text", "report.txt"},
      {"json", "report.json"},  {"junit", "junit.xml"},      {"markdown", "summary.md"}};
  work.MakeDir("out");
  std::vector<std::string> args = {"--format", "github"};
  for (const auto& [format, file] : toFiles)
    args.insert(args.end(), {"--format", format + "=" + file});
  args.insert(args.end(), kSampleArgs.begin(), kSampleArgs.end());
  const ProcessResult all = Check(args, inWork);
  // The same working directory: the machine formats give paths relative to it.
  const ProcessResult github = Check(WithFormat("github"), inWork);
  EXPECT_EQ(all.exitCode, github.exitCode);
  EXPECT_EQ(all.out, github.out);
  EXPECT_EQ(all.err, github.err);
  for (const auto& [format, file] : toFiles) {
    SCOPED_TRACE(format);
    EXPECT_EQ(ReadFile(work.dir() + file), Check(WithFormat(format), inWork).out);
  }
  EXPECT_EQ(DirectoryNames(work.dir() + "out"), std::vector<std::string>{"report.html"});

  // --output names the destination of the format given without a file.
  const ProcessResult withOutput = Check(
      {"--format", "json=r.json", "--format", "text", "--output", "r.txt", kSampleArgs.back()},
      inWork);
  EXPECT_EQ(withOutput.out, "");
  EXPECT_EQ(ReadFile(work.dir() + "r.txt"), Check({kSampleArgs.back()}).out);
  EXPECT_TRUE(json::accept(ReadFile(work.dir() + "r.json")));

  TempDir site;
  const std::string index = site.Write("index.html", "<a href=\"gone.html\">x</a>\n");
  const ProcessResult inSite =
      Check({"--format", "json", "--format", "html=" + site.dir() + "r.html", "--format",
             "text=" + site.dir() + "r.txt", index});
  EXPECT_EQ(inSite.exitCode, 1);
  EXPECT_TRUE(json::parse(inSite.out)["unusedFiles"].empty()) << inSite.out;
}

// Two formats to stdout, or to one file, are a usage error that names both,
// before any file is made; a failed check leaves no file of any format.
TEST(SeveralFormatsTest, ConflictsAndFailuresLeaveNoFile) {
  TempDir work;
  const ProcessResult twice = Check({"--format", "github", "--format", "json", "--format",
                                     "html=" + work.dir() + "r.html", kSampleArgs.back()});
  EXPECT_EQ(twice.exitCode, 2);
  EXPECT_EQ(twice.out, "");
  EXPECT_EQ(twice.err.rfind("vestrel-check: --format github and --format json both write to "
                            "stdout; give all but one a file: --format json=FILE\n",
                            0),
            0u)
      << twice.err;
  const ProcessResult oneFile = Check({"--format", "json=" + work.dir() + "r", "--format",
                                       "sarif=" + work.dir() + "r", kSampleArgs.back()});
  EXPECT_EQ(oneFile.exitCode, 2);
  EXPECT_NE(oneFile.err.find("both write to " + work.dir() + "r"), std::string::npos);
  EXPECT_TRUE(DirectoryNames(work.dir()).empty());

  work.Write("site/index.txt", "not a page");
  const ProcessResult failed = Check({"--format", "json=" + work.dir() + "r.json", "--format",
                                      "sarif=" + work.dir() + "s", work.dir() + "site/index.txt"});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(DirectoryNames(work.dir()), std::vector<std::string>{"site"});
  // A destination that cannot be written stops the run before the check,
  // and the files already made go with it.
  const ProcessResult unwritable =
      Check({"--format", "json=" + work.dir() + "r.json", "--format",
             "html=" + work.dir() + "no-such-dir/r.html", kSampleArgs.back()});
  EXPECT_EQ(unwritable.exitCode, 2);
  EXPECT_EQ(unwritable.err.rfind(
                "vestrel-check: --format html=" + work.dir() + "no-such-dir/r.html: ", 0),
            0u)
      << unwritable.err;
  EXPECT_EQ(DirectoryNames(work.dir()), std::vector<std::string>{"site"});
}

// A site's own vestrel.toml may choose formats, not files to write.
TEST(SeveralFormatsTest, OnlyATrustedConfigFileNamesAFormatsFile) {
  TempDir site;
  const std::string index = site.Write("index.html", "<a href=\"gone.html\">x</a>\n");
  const std::string toml =
      site.Write("vestrel.toml", "format = [\"github\", \"sarif=links.sarif\"]\n");
  const ProcessResult refused = Check({index});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err, "vestrel-check: " + toml +
                             ":1: format \"sarif=links.sarif\" is not taken from a site's own "
                             "config file; to trust this file, pass --config " +
                             toml + "\n");
  EXPECT_EQ(DirectoryNames(site.dir()), (std::vector<std::string>{"index.html", "vestrel.toml"}));

  const ProcessResult trusted = Check({"--config", toml, index});
  EXPECT_EQ(trusted.exitCode, 1);
  EXPECT_NE(trusted.out.find("::error "), std::string::npos) << trusted.out;
  EXPECT_TRUE(json::accept(ReadFile(site.dir() + "links.sarif")));

  site.Write("vestrel.toml", "format = [\"github\", \"json\"]\n");
  const ProcessResult twoToStdout = Check({index});
  EXPECT_EQ(twoToStdout.exitCode, 2);
  EXPECT_NE(twoToStdout.err.find("both write to stdout"), std::string::npos) << twoToStdout.err;
  // The command line's formats replace the file's.
  EXPECT_EQ(Check({"--format", "json", index}).exitCode, 1);
}

// Hostile names and links through every format on the command line: no
// crash, and the same exit status.
TEST(ReportFormatTest, HostileSiteInEveryFormat) {
  TempDir site;
  // The first link tries to end a CDATA section and a script element, and holds a control byte,
  // bytes that are not UTF-8 and a backslash. The second is 10000 characters long. Both targets
  // are missing, so they reach the list of broken links.
  const std::string index =
      site.Write("index.html",
                 std::string("<a href=\"]]></script>\x01\xff\x82\xa0\\.html\">x</a>\n<a href=\"") +
                     std::string(10000, 'x') + "\">y</a>\n");
  // No page links to this file, so its name reaches the report by another way, the list of unused
  // files.
  site.Write("\xff\x01\"'<&>.gif", "x");
  // The text format is left out: it writes path bytes as they are, and the check for 0xFF below
  // would not hold for it.
  for (const char* format : {"json", "sarif", "junit", "github", "markdown", "html"}) {
    SCOPED_TRACE(format);
    const ProcessResult r = Check({"--format", format, index});
    EXPECT_EQ(r.exitCode, 1);
    // The byte 0xFF cannot occur in UTF-8, so finding it would mean a name was copied into the
    // report without conversion.
    EXPECT_EQ(r.out.find("\xff"), std::string::npos);
    if (std::string(format) == "json" || std::string(format) == "sarif") {
      // accept checks the UTF-8 of strings as well as the syntax. SARIF is JSON too, so the same
      // parser serves both.
      EXPECT_TRUE(json::accept(r.out));
    }
  }
}

}  // namespace
}  // namespace vestrel
