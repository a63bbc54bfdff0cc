// vestrel-check run as a child process over fixture sites: exit statuses, the
// report alone on stdout, messages on stderr, the options, the config file, a
// directory as the root page, colour, the progress line and Ctrl-C.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/report_texts.h"
#include "run_process.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace vestrel {
namespace {

using testing::GiveToUnprivileged;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;
using testing::TempDir;
using testing::Terminal;
using Lines = std::vector<std::string>;

constexpr char kDone[] = "報告: 終了しました\n";
constexpr char kHeading[] = "リンク不明のフアイルのチェック";
constexpr char kBrokenCount[] = "　　リンク不明のフアイルは　：　";
constexpr char kEnd[] = "Ｃｈｅｃｋ終了";
constexpr char kStopped[] = "報告: 中断しました\n";

/// vestrel-check with ARGS, in Japanese whatever the machine's locale.
ProcessResult Check(std::vector<std::string> args, ProcessOptions options = {}) {
  args.insert(args.begin(), {VESTREL_CHECK_PATH, "--lang", "ja"});
  return RunProcess(args, options);
}

// "a\n\nb\n" gives "a", "" and "b": blank lines are kept, as they are part of the report's layout.
// A last piece without a line end is not returned, and the check on `start` reports it.
Lines SplitLines(const std::string& text) {
  Lines lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "output does not end with a line end";
  return lines;
}

/// The report, without the unused sections, of one broken link on line 0 of `page`.
Lines OneBrokenLink(const std::string& page, const std::string& target) {
  // The broken-link line is built by the program's own text function, so these tests check which
  // link is reported and where, and not how the line is worded.
  return {kHeading, texts::BrokenLinkLine(page, 0, target), std::string(kBrokenCount) + "1", kEnd};
}

/// The unused-files section with nothing unused.
Lines NothingUnused() {
  // Goes between the count of broken links and the end line. The blank entries at both ends belong
  // to the section.
  return {"",
          "未使用のフアイルのチェック",
          "",
          "",
          "　　未使用の可能性のあるフアイルは　：　0",
          "",
          "未使用の可能性のあるデイレクトリ－のチェック",
          "",
          "　　未使用の可能性のあるはデイレクトリ－　：　0",
          ""};
}

TEST(VestrelCheckTest, HelpAndVersion) {
  const ProcessResult help = Check({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Matching at position 0 means nothing is printed ahead of the usage line.
  EXPECT_EQ(help.out.rfind("Usage: vestrel-check [options] ROOT_PAGE\n", 0), 0u);
  for (const char* option : {"--no-unused", "--external", "--root-dir DIR", "--color WHEN"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  EXPECT_EQ(help.err, "");

  const ProcessResult version = Check({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("vestrel-check ") + VESTREL_VERSION + "\n");
}

TEST(VestrelCheckTest, UsageErrorsExitWithTwoAndWriteNothingToStdout) {
  // No root page at all, an option that does not exist, and a known option with a value it does
  // not take.
  for (const Lines& args :
       {Lines{}, Lines{"--bogus", "x.html"}, Lines{"--color", "red", "x.html"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProcessResult r = Check(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Try 'vestrel-check --help'."), std::string::npos);
  }
}

TEST(VestrelCheckTest, RootPageThatCannotBeCheckedExitsWithTwo) {
  TempDir site;
  site.Write("notes.txt", "");
  site.MakeDir("pages.html");
  const std::string fifo = site.MakeFifo("pipe.html");
  struct Case {
    std::string given;
    std::string err;
  };
  const Case cases[] = {
      {site.dir() + "none.html", "vestrel-check: " + site.dir() + "none.html: no such file\n"},
      {fifo, "vestrel-check: " + fifo + ": not a regular file\n"},
      {site.dir() + "pages.html",  // a directory, and it holds no index page
       "vestrel-check: " + site.dir() +
           "pages.html/: no index page; tried index.html, index.htm, index.shtml\n"},
      {site.dir() + "notes.txt",
       "vestrel-check: HTML のページではありません: " + site.dir() + "notes.txt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const ProcessResult r = Check({c.given});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

// A root page or root directory that cannot be read stops the run, naming it
// and the reason: checked, it would be an empty site with every file unused.
TEST(VestrelCheckTest, RootThatCannotBeReadExitsWithTwoNamingIt) {
  TempDir site;
  const std::string page = site.Write("index.html", "<a href=\"a.html\">a</a>\n");
  site.Write("a.html", "");
  // Over the size limit: refused as root too.
  ProcessResult r = Check({"--max-page-size", "10", page});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "vestrel-check: cannot read " + page +
                       ": 23 bytes, more than the page size limit of 10 bytes\n");

  // Run as a user whom the permissions bind, root's tests included.
  ProcessOptions asUser;
  asUser.unprivileged = true;
  for (const std::string& path : {site.dir(), page, site.dir() + "a.html"})
    GiveToUnprivileged(path);
  ASSERT_EQ(chmod(page.c_str(), 0), 0);
  r = Check({page}, asUser);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "vestrel-check: cannot read " + page + ": Permission denied\n");
  ASSERT_EQ(chmod(page.c_str(), 0644), 0);
  ASSERT_EQ(chmod(site.dir().c_str(), 0300),
            0);  // the page can be opened, the directory not listed
  r = Check({page}, asUser);
  ASSERT_EQ(chmod(site.dir().c_str(), 0700), 0);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "vestrel-check: cannot read " + site.dir() + ": Permission denied\n");
}

// Below the root, each page that cannot be read is named on stderr in page
// order and listed by the machine formats; the text report stays as it was,
// and a linked FIFO or device node is never opened.
TEST(VestrelCheckTest, PagesThatCannotBeReadAreNamedAndListed) {
  TempDir site;
  const std::string index = site.Write(
      "index.html",
      "<a href=\"big.html\">b</a> <a href=\"fifo.html\">f</a> <a href=\"dangling.html\">d</a>\n"
      "<a href=\"zero.html\">z</a> <a href=\"dir.html\">x</a>\n");
  site.Write("big.html", std::string(2000, ' '));
  site.Write("dir.html/index.html", "");
  ASSERT_EQ(mkfifo((site.dir() + "fifo.html").c_str(), 0600), 0);
  ASSERT_EQ(symlink("gone.html", (site.dir() + "dangling.html").c_str()), 0);
  // A copy of /dev/zero's node; where none can be made, a second FIFO.
  std::string zero = site.MakeDevice("zero.html", 1, 5);
  if (zero.empty()) zero = site.MakeFifo("zero.html");
  ASSERT_NE(zero, "");
  const std::string tooLarge = "2000 bytes, more than the page size limit of 1024 bytes";

  const ProcessResult text =
      Check({"--no-unused", "--threads", "3", "--max-page-size", "1K", index});
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_EQ(SplitLines(text.out), (Lines{kHeading, std::string(kBrokenCount) + "0", kEnd}));
  EXPECT_EQ(text.err, "警告: could not read " + site.dir() + "big.html: " + tooLarge + "\n" +
                          "警告: could not read " + site.dir() + "fifo.html: not a regular file\n" +
                          "警告: could not read " + site.dir() +
                          "dangling.html: No such file or directory\n" + "警告: could not read " +
                          zero + ": not a regular file\n" + kDone);

  const ProcessResult json =
      Check({"--format", "json", "--threads", "3", "--max-page-size", "1K", index});
  EXPECT_EQ(json.exitCode, 0);
  const nlohmann::json report = nlohmann::json::parse(json.out);
  EXPECT_EQ(report["summary"]["unreadable"], 4);
  const nlohmann::json& unreadable = report["unreadable"];
  ASSERT_EQ(unreadable.size(), 4u);
  EXPECT_EQ(unreadable[0]["path"]["relative"], "big.html");
  EXPECT_EQ(unreadable[0]["reason"], tooLarge);
  EXPECT_EQ(unreadable[3]["path"]["path"], zero);
  EXPECT_EQ(unreadable[3]["reason"], "not a regular file");
  for (const char* format : {"sarif", "junit", "github", "markdown", "html"}) {
    const ProcessResult r = Check({"--format", format, "--max-page-size", "1K", index});
    EXPECT_EQ(r.exitCode, 0) << format;
    EXPECT_NE(r.out.find("dangling"), std::string::npos) << format;
    EXPECT_NE(r.out.find("more than the page size limit"), std::string::npos) << format;
  }
}

// --quiet: the report and the errors only. A page that cannot be read and a
// directory link not walked are warnings the check goes on after; a root
// page that is no HTML page, and an error, stop the run and stay.
TEST(VestrelCheckTest, QuietLeavesStderrToTheErrors) {
  TempDir site;
  const std::string index =
      site.Write("index.html", "<a href=\"big.html\">b</a> <a href=\"gone.html\">g</a>\n");
  site.Write("big.html", std::string(2000, ' '));
  std::filesystem::create_directory_symlink("/", site.dir() + "up");
  ProcessOptions terminal;
  terminal.terminal = Terminal::kStderr;
  const std::vector<std::string> args = {"--max-page-size", "1K", index};
  const ProcessResult loud = Check(args);
  EXPECT_NE(loud.err.find("警告: could not read"), std::string::npos) << loud.err;
  EXPECT_NE(loud.err.find(kDone), std::string::npos) << loud.err;
  for (const char* quiet : {"-q", "--quiet"}) {
    SCOPED_TRACE(quiet);
    std::vector<std::string> quietArgs = {quiet};
    quietArgs.insert(quietArgs.end(), args.begin(), args.end());
    const ProcessResult r = Check(quietArgs);
    EXPECT_EQ(r.exitCode, loud.exitCode);
    EXPECT_EQ(r.out, loud.out);
    EXPECT_EQ(r.err, "");
    // Nor a progress line on a terminal.
    EXPECT_EQ(Check(quietArgs, terminal).err, "");
  }
  const std::string notHtml = site.Write("page.txt", "x");
  EXPECT_EQ(Check({"-q", notHtml}).err,
            "vestrel-check: HTML のページではありません: " + notHtml + "\n");
  EXPECT_EQ(Check({"-q", site.dir() + "missing.html"}).err,
            "vestrel-check: " + site.dir() + "missing.html: no such file\n");
  for (int i = 0; i < 3; ++i) site.MakeDir("d" + std::to_string(i));
  const ProcessResult limit = Check({"-q", "--max-dirs", "3", index});
  EXPECT_EQ(limit.exitCode, 2);
  EXPECT_NE(limit.err.find("エラ－: "), std::string::npos) << limit.err;
}

// --verbose names each page as it is read, its control bytes shown as in
// every message; the report does not change.
TEST(VestrelCheckTest, VerboseNamesEachPageRead) {
  TempDir site;
  const std::string index = site.Write("index.html", "<a href=\"a\x1b]0;T\x07.html\">a</a>\n");
  site.Write("a\x1b]0;T\x07.html", "<a href=\"gone.html\">g</a>\n");
  const ProcessResult plain = Check({"--no-unused", index});
  for (const char* verbose : {"-v", "--verbose"}) {
    SCOPED_TRACE(verbose);
    const ProcessResult r = Check({verbose, "--no-unused", index});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, "read: " + index + "\nread: " + site.dir() + "a\\x1B]0;T\\x07.html\n" + kDone);
  }
}

TEST(VestrelCheckTest, PartialInventoryAtTheDirectoryLimitIsNotChecked) {
  TempDir site;
  const std::string index = site.Write("index.html", "<a href=\"d0/x.html\">x</a>\n");
  // Makes d0 to d999, which is 1000 directories and so reaches the limit given below. The check is
  // refused instead of running on an incomplete inventory, which would report files in the rest as
  // missing.
  for (int i = 0; i < 1000; ++i) site.MakeDir(std::string("d").append(std::to_string(i)));
  const ProcessResult r = Check({"--max-dirs", "1000", index});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "エラ－: デイレクトリ－が1000以上はチェック出来ません\n");
  // Without a limit, the default, the site is checked.
  EXPECT_EQ(Check({"--no-unused", index}).exitCode, 1);
}

TEST(VestrelCheckTest, VerifyWithoutLibcurlExitsWithTwoBeforeTheCheck) {
  TempDir site;
  const std::string index = site.Write("index.html", "<a href=\"gone.html\">x</a>\n");
  // With the system's libcurl, --verify checks the site: one broken link.
  const ProcessResult loaded = Check({"--no-unused", "--verify", index});
  // Asserted because the second run proves something only where libcurl can normally be loaded.
  // The page has no external link, so this run needs no network.
  ASSERT_EQ(loaded.exitCode, 1) << loaded.err;

  // The loader takes the first libcurl.so.4 on LD_LIBRARY_PATH and fails on
  // one that is not a shared object, without going on to the system's.
  TempDir libraries;
  libraries.Write("libcurl.so.4", "not a shared object\n");
  ProcessOptions noCurl;
  // Set for the child alone; the test process and the first run keep the system's library.
  noCurl.setEnv = {"LD_LIBRARY_PATH=" + libraries.dir()};
  const ProcessResult r = Check({"--no-unused", "--verify", index}, noCurl);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("vestrel-check: --verify: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("libcurl"), std::string::npos) << r.err;
  // The finished message is missing, so the program gave up before the check. The page's broken
  // link would have given 1, not 2.
  EXPECT_EQ(r.err.find(kDone), std::string::npos) << "the check ran: " << r.err;
}

TEST(VestrelCheckTest, ReportThatCannotBeWrittenExitsWithTwo) {
  TempDir site;
  const std::string clean = site.Write("index.html", "<a href=\"index.html\">x</a>\n");
  const std::string broken = site.Write("broken.html", "<a href=\"gone.html\">x</a>\n");
  ProcessOptions fullDisk;
  fullDisk.stdoutPath = site.MakeDevice("full", 1, 7);  // every write fails with ENOSPC
  if (fullDisk.stdoutPath.empty())
    GTEST_SKIP() << "no copy of /dev/full can be made here: " << std::strerror(errno);
  for (const std::string& page : {clean, broken}) {
    SCOPED_TRACE(page);
    const ProcessResult r = Check({"--no-unused", page}, fullDisk);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("vestrel-check: could not write the report\n"), std::string::npos)
        << r.err;
  }
}

TEST(VestrelCheckTest, CleanSiteExitsWithZero) {
  TempDir site;
  // The two pages link to each other, so there is no broken link and no unused file, and the
  // report shows its empty form.
  const std::string index = site.Write("index.html", "<a href=\"a.html\">a</a>\n");
  site.Write("a.html", "<a href=\"index.html\">back</a>\n");
  const ProcessResult r = Check({index});
  EXPECT_EQ(r.exitCode, 0);
  Lines expected{kHeading, std::string(kBrokenCount) + "0"};
  for (const std::string& line : NothingUnused()) expected.push_back(line);
  expected.push_back(kEnd);
  EXPECT_EQ(SplitLines(r.out), expected);
  EXPECT_EQ(r.err, kDone);
}

TEST(VestrelCheckTest, BrokenLinksExitWithOneAndShowFullPathsFromARelativeRootPage) {
  TempDir site;
  site.Write("index.html", "<p>\n<img src=\"missing.gif\">\n");
  ProcessOptions inSite;
  inSite.cwd = site.dir();
  // There is no directory "sub", so the system could not open this path as written. The check
  // succeeds because "sub/.." is removed from the text of the path first, and the report then
  // shows the plain full path.
  const ProcessResult r = Check({"--no-unused", "./sub/../index.html"}, inSite);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(SplitLines(r.out),
            (Lines{kHeading,
                   texts::BrokenLinkLine(site.dir() + "index.html", 1, site.dir() + "missing.gif"),
                   std::string(kBrokenCount) + "1", kEnd}));
  EXPECT_EQ(r.err, kDone);
}

TEST(VestrelCheckTest, PathBytesAreWrittenAsTheyAre) {
  TempDir site;
  // The second byte, 0x5C, is a backslash in ASCII. Read byte by byte, the name could be split
  // there as if it held a separator; the report must show both bytes unchanged.
  const std::string sjisName = "\x95\x5C.html";  // 表.html in Shift-JIS
  const std::string index = site.Write("index.html", "<a href=\"" + sjisName + "\">x</a>\n");
  const ProcessResult r = Check({"--no-unused", index});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find(texts::BrokenLinkLine(index, 0, site.dir() + sjisName)), std::string::npos);
}

TEST(VestrelCheckTest, ExternalListsTheExternalLinks) {
  TempDir site;
  const std::string index = site.Write(
      "index.html",
      "<a href=\"http://example.com/a\">a</a>\n<a href=\"https://example.org/\">b</a>\n");
  const ProcessResult r = Check({"--no-unused", "--external", index});
  // External links are listed but do not count as broken, so the status stays 0.
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(SplitLines(r.out),
            (Lines{kHeading, std::string(kBrokenCount) + "0", "", "外部リンク", "",
                   index + "\t : http://example.com/a", index + "\t : https://example.org/", "",
                   "外部リンクは　：　2", "", kEnd}));
}

TEST(VestrelCheckTest, RootDirSetsTheBaseOfRootRelativeLinks) {
  TempDir site;
  site.Write("public/logo.gif", "");
  site.Write("sub/x.html", "<img src=\"/logo.gif\">\n");
  const std::string index = site.Write("index.html", "<a href=\"sub/x.html\">x</a>\n");
  // By default the site root is the root page's directory, where logo.gif is not.
  EXPECT_EQ(Check({"--no-unused", index}).exitCode, 1);
  // The same directory written in two ways, without a trailing slash and with a ".." and a slash;
  // both must give the same base.
  for (const std::string& dir : {site.dir() + "public", site.dir() + "sub/../public/"}) {
    const ProcessResult r = Check({"--no-unused", "--root-dir", dir, index});
    EXPECT_EQ(r.exitCode, 0) << r.out;
  }
  // The inventory is still taken under the root page's directory only.
  const ProcessResult above = Check({"--no-unused", "--root-dir=" + site.dir() + "..", index});
  EXPECT_EQ(above.exitCode, 1);
  // parent_path is applied twice because site.dir() ends with a slash: "/tmp/x/" gives "/tmp/x"
  // the first time and "/tmp" the second.
  const std::string parent = std::filesystem::path(site.dir()).parent_path().parent_path().string();
  EXPECT_NE(above.out.find("  :  " + parent + "/logo.gif\n"), std::string::npos) << above.out;

  const ProcessResult missing = Check({"--root-dir", site.dir() + "nowhere", index});
  // A base directory that does not exist stops the program before the check, rather than making
  // each root-relative link look broken.
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "vestrel-check: " + site.dir() + "nowhere: no such directory\n");
}

TEST(VestrelCheckTest, RedLinesAreColouredOnlyWhenAsked) {
  TempDir site;
  site.Write("a.html", "");
  const std::string index =
      site.Write("index.html", "<a href=\"file://" + site.dir() + "a.html\">x</a>\n");
  const std::string warning = index + "\tLine=0\t   :   file://" + site.dir() + "a.html";
  struct Case {
    std::vector<std::string> colorArgs;
    bool coloured;
  };
  const Case cases[] = {
      {{}, false},  // auto: stdout is a file here
      {{"--color=never"}, false},
      {{"--color=always"}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.colorArgs;
    args.insert(args.end(), {"--no-unused", index});
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProcessResult r = Check(args);
    const Lines lines = SplitLines(r.out);
    ASSERT_GE(lines.size(), 2u);
    // "\x1b[31m" switches the terminal to red and "\x1b[0m" back to normal. The check after it
    // looks for an escape byte in the whole report, so nothing else may be coloured when colour is
    // off.
    EXPECT_EQ(lines[1], c.coloured ? "\x1b[31m" + warning + "\x1b[0m" : warning);
    EXPECT_EQ(r.out.find('\x1b') == std::string::npos, !c.coloured);
  }
}

TEST(VestrelCheckTest, ColourByDefaultOnATerminalUnlessNoColorIsSet) {
  TempDir site;
  site.Write("a.html", "");
  const std::string index =
      site.Write("index.html", "<a href=\"file://" + site.dir() + "a.html\">x</a>\n");
  ProcessOptions terminal;
  terminal.terminal = Terminal::kBoth;
  // RunProcess removes NO_COLOR from the child's environment before it adds setEnv, so this run
  // sees colour even when the tester has the variable set.
  EXPECT_NE(Check({"--no-unused", index}, terminal).out.find("\x1b[31m"), std::string::npos);
  terminal.setEnv = {"NO_COLOR=1"};
  EXPECT_EQ(Check({"--no-unused", index}, terminal).out.find("\x1b[31m"), std::string::npos);
}

// The site's bytes reach neither stream as controls a terminal would obey:
// an ESC sequence that erases its line, a title sequence, a CR, a line end.
TEST(VestrelCheckTest, ControlBytesOfTheSiteAreShownNotObeyed) {
  TempDir site;
  site.Write("a\nb.html", "");
  const std::string index = site.Write("index.html",
                                       "<a href=\"gone.html&#x1b;[2K&#x0d;\">x</a>\n"
                                       "<a href=\"a&#10;b.html\">y</a>\n"
                                       "<a href=\"t&#x1b;]0;T&#x07;.html\">z</a>\n");
  const ProcessResult r = Check({"--color", "never", index});
  EXPECT_EQ(r.exitCode, 1);
  const Lines lines = SplitLines(r.out);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], kHeading);
  EXPECT_EQ(lines[1], texts::BrokenLinkLine(index, 0, site.dir() + "gone.html\\x1B[2K"));
  // "a&#10;b.html" is "ab.html", as to a browser, and not the file whose name
  // holds the line end; that one is listed unused, on one line.
  EXPECT_EQ(lines[2], texts::BrokenLinkLine(index, 1, site.dir() + "ab.html"));
  EXPECT_EQ(lines[3], texts::BrokenLinkLine(index, 2, site.dir() + "t\\x1B]0;T\\x07.html"));
  EXPECT_EQ(lines[4], std::string(kBrokenCount) + "3");
  EXPECT_NE(r.out.find("\n" + site.dir() + "a\\x0Ab.html\n"), std::string::npos) << r.out;
  for (const std::string* stream : {&r.out, &r.err}) {
    EXPECT_EQ(stream->find_first_of("\x1b\r\x07"), std::string::npos) << *stream;
  }
}

TEST(VestrelCheckTest, MessagesShowControlBytes) {
  TempDir site;
  const std::string missing = site.dir() + "no\x1b]0;T\x07\r.html";
  const ProcessResult r = Check({missing});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "vestrel-check: " + site.dir() + "no\\x1B]0;T\\x07\\x0D.html: no such file\n");

  const ProcessResult badOption = Check({"--scan", "\x1b[2J", site.dir()});
  EXPECT_EQ(badOption.exitCode, 2);
  EXPECT_NE(badOption.err.find("\\x1B[2J"), std::string::npos) << badOption.err;
  EXPECT_EQ(badOption.err.find('\x1b'), std::string::npos) << badOption.err;
}

TEST(VestrelCheckTest, ProgressLineOnlyOnATerminalAndErasedAtTheEnd) {
  TempDir site;
  const std::string index = site.Write("index.html", "<a href=\"gone.html\">x</a>\n");
  ProcessOptions terminal;
  terminal.terminal = Terminal::kStderr;
  const ProcessResult r = Check({"--no-unused", index}, terminal);
  EXPECT_EQ(r.exitCode, 1);
  // The terminal keeps what was drawn, including text erased later, so a passing state of the
  // progress line can be found in it.
  EXPECT_NE(r.err.find("checking: 1/2 pages, 1 broken links"), std::string::npos) << r.err;
  // "\r" returns to the start of the line and "\x1b[K" erases it to the end, so the message does
  // not land behind the remains of the progress line.
  const std::string erasedThenDone = std::string("\r\x1b[K") + kDone;
  // Asserted because the subtraction below is unsigned and would wrap round on a shorter text.
  ASSERT_GE(r.err.size(), erasedThenDone.size());
  EXPECT_EQ(r.err.substr(r.err.size() - erasedThenDone.size()), erasedThenDone);
  EXPECT_EQ(r.out.find("checking"), std::string::npos);
}

TEST(VestrelCheckTest, ExitStatusTellsWhatTheCheckFound) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  ///< besides index.html
    std::string index;
    Lines args;
    int status;
  };
  // No page links to orphan.html, and its own image is missing: a finding that exists only for a
  // check that looks at orphan pages.
  const std::pair<std::string, std::string> orphan{"orphan.html", "<img src=\"gone.gif\">\n"};
  const std::pair<std::string, std::string> page{"a.html", "<h1 id=\"here\">a</h1>\n"};
  // Orphan pages and missing fragments appear once with their option and once without it on the
  // same files, which shows that the finding changes the status only when it is asked for.
  const Case cases[] = {
      {"clean", {page}, "<a href=\"a.html\">a</a>\n", {}, 0},
      {"broken link", {}, "<a href=\"gone.html\">x</a>\n", {}, 1},
      {"broken link in an orphan page", {orphan}, "", {"--orphans"}, 1},
      {"orphan pages not asked for", {orphan}, "", {}, 0},
      {"missing fragment", {page}, "<a href=\"a.html#nowhere\">a</a>\n", {"--fragments"}, 1},
      {"fragments not asked for", {page}, "<a href=\"a.html#nowhere\">a</a>\n", {}, 0},
      {"fragment found", {page}, "<a href=\"a.html#here\">a</a>\n", {"--fragments"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir site;
    for (const auto& [name, bytes] : c.files) site.Write(name, bytes);
    Lines args = c.args;
    // The index page is written inside the argument list; Write returns its path, which becomes
    // the root page.
    args.insert(args.end(), {"--no-unused", site.Write("index.html", c.index)});
    const ProcessResult r = Check(args);
    EXPECT_EQ(r.exitCode, c.status) << r.out;
    // Findings belong to the report and the exit status, so stderr is the same for 0 and 1.
    EXPECT_EQ(r.err, kDone);
  }
}

// A directory link out of the site is left out of the walk unless
// --follow-outside asks for it; a link through it is looked for on disk, so
// that a site sharing another package's files (Debian's documentation links
// its fonts and scripts so) gets the same verdicts either way.
TEST(VestrelCheckTest, LinksOutOfTheSiteAreWalkedOnlyWithFollowOutside) {
  TempDir outside;
  outside.Write("shared/logo.gif", "");
  outside.Write("shared/docs/index.html", "<a href=\"nowhere.html\">x</a>\n");
  outside.Write("shared/unused.gif", "");
  TempDir site;
  const std::string index =
      site.Write("index.html",
                 "<img src=\"shared/logo.gif?v=2\"> <img src=\"shared/gone.gif\">\n"
                 "<a href=\"shared/docs/\">docs</a> <a href=\"shared/sub/../logo.gif\">up</a>\n");
  std::filesystem::create_directory_symlink(outside.dir() + "shared", site.dir() + "shared");

  const ProcessResult left = Check({index});
  EXPECT_EQ(left.exitCode, 1);
  EXPECT_NE(left.out.find(site.dir() + "shared/gone.gif"), std::string::npos) << left.out;
  EXPECT_EQ(left.out.find("logo.gif"), std::string::npos) << left.out;
  // Neither walked nor scanned: nothing under it is listed or read.
  EXPECT_EQ(left.out.find("unused.gif"), std::string::npos) << left.out;
  EXPECT_EQ(left.out.find("nowhere.html"), std::string::npos) << left.out;
  EXPECT_EQ(left.err, "警告: " + site.dir() + "shared/ leads outside the site, to " +
                          outside.dir() + "shared/: not walked\n報告: 終了しました\n");

  const ProcessResult walked = Check({"--follow-outside", index});
  EXPECT_EQ(walked.exitCode, 1) << walked.out;
  EXPECT_NE(walked.out.find(site.dir() + "shared/gone.gif"), std::string::npos) << walked.out;
  EXPECT_NE(walked.out.find(site.dir() + "shared/unused.gif"), std::string::npos) << walked.out;
  EXPECT_NE(walked.out.find("nowhere.html"), std::string::npos) << walked.out;
  EXPECT_EQ(walked.err, "報告: 終了しました\n");
}

TEST(VestrelCheckTest, DirectoryAsRootPageChecksItsIndexPage) {
  struct Case {
    Lines pages;  ///< each links to a missing file named after it
    Lines dirs;
    Lines args;
    std::string chosen;
  };
  // The order of the names decides, not the order of the files: home.html wins over index.html
  // when it is named first, and a name without a file, such as none.html, is passed over for the
  // next one.
  const Case cases[] = {
      {{"index.html", "index.htm"}, {}, {}, "index.html"},
      {{"index.htm", "index.shtml"}, {}, {}, "index.htm"},
      {{"index.shtml"}, {}, {}, "index.shtml"},
      {{"index.htm"}, {"index.html"}, {}, "index.htm"},  // a directory is no index page
      {{"index.html", "home.html"}, {}, {"--index-files=home.html,index.html"}, "home.html"},
      {{"index.html", "home.html"}, {}, {"--index-files", "none.html,index.html"}, "index.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen + " " + ::testing::PrintToString(c.args));
    TempDir site;
    // Each page links to a missing file with its own name in it, such as "index.htm-gone.html", so
    // the broken link in the report tells which page was chosen.
    for (const std::string& page : c.pages)
      site.Write(page, "<a href=\"" + page + "-gone.html\">x</a>\n");
    for (const std::string& dir : c.dirs) site.MakeDir(dir);
    // The directory is given with and without its trailing slash; the paths in the report must
    // come out the same, with a single slash.
    for (const std::string& given : {site.dir(), site.dir().substr(0, site.dir().size() - 1)}) {
      Lines args = c.args;
      args.insert(args.end(), {"--no-unused", given});
      const ProcessResult r = Check(args);
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(SplitLines(r.out),
                OneBrokenLink(site.dir() + c.chosen, site.dir() + c.chosen + "-gone.html"));
      EXPECT_EQ(r.err, kDone);
    }
  }
}

TEST(VestrelCheckTest, RelativeDirectoryGivesFullPaths) {
  TempDir top;
  const std::string index = top.Write("site/index.html", "<a href=\"gone.html\">x</a>\n");
  // Built once and compared with both runs: "site" from above and "." from inside name the same
  // directory, so the reports must be equal.
  const Lines expected = OneBrokenLink(index, top.dir() + "site/gone.html");
  ProcessOptions inTop;
  inTop.cwd = top.dir();
  EXPECT_EQ(SplitLines(Check({"--no-unused", "site"}, inTop).out), expected);
  ProcessOptions inSite;
  inSite.cwd = top.dir() + "site";
  EXPECT_EQ(SplitLines(Check({"--no-unused", "."}, inSite).out), expected);
}

TEST(VestrelCheckTest, DirectoryWithoutAnIndexPageNamesTheNamesTried) {
  TempDir site;
  site.Write("home.html", "");
  // home.html exists but is not in the list. The option replaces the standard names rather than
  // adding to them, so the message shows just the two that were given.
  const ProcessResult r = Check({"--index-files=index.html,default.htm", site.dir()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "vestrel-check: " + site.dir() + ": no index page; tried index.html, default.htm\n");
}

TEST(VestrelCheckTest, ConfigFileInTheSiteRootSetsOptions) {
  TempDir site;
  const std::string index = site.Write("index.html", "<a href=\"gone.html\">x</a>\n");
  // Would be listed as unused if vestrel.toml were not read, so the short report expected below
  // proves that its no-unused was applied.
  site.Write("unused.gif", "");
  site.Write("vestrel.toml", "# no unused list in CI\nno-unused = true\n");
  // The configuration is found beside the root page whether the page or its directory is named.
  for (const std::string& root : {index, site.dir()}) {
    SCOPED_TRACE(root);
    const ProcessResult r = Check({root});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(SplitLines(r.out), OneBrokenLink(index, site.dir() + "gone.html"));
    EXPECT_EQ(r.err, kDone);
  }
}

TEST(VestrelCheckTest, ConfigIndexFilesChooseTheRootPageOfADirectory) {
  TempDir site;
  const std::string home = site.Write("home.html", "<a href=\"gone.html\">x</a>\n");
  // default.htm does not exist, so the second name is taken. The config has to be read before the
  // root page is chosen, since it decides the choice.
  site.Write("vestrel.toml", "no-unused = true\nindex-files = [\"default.htm\", \"home.html\"]\n");
  const ProcessResult r = Check({site.dir()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(SplitLines(r.out), OneBrokenLink(home, site.dir() + "gone.html"));

  // The list on the command line replaces the one in the config: home.html is no longer tried, and
  // index.html is not there.
  const ProcessResult overridden = Check({"--index-files=index.html", site.dir()});
  EXPECT_EQ(overridden.exitCode, 2);
  EXPECT_EQ(overridden.err, "vestrel-check: " + site.dir() + ": no index page; tried index.html\n");
}

TEST(VestrelCheckTest, CommandLineWinsOverTheConfigFile) {
  TempDir site;
  // The classic reading takes an A's link only as its first attribute.
  const std::string index = site.Write("index.html", "<a class=\"x\" href=\"gone.html\">x</a>\n");
  site.Write("unused.gif", "");
  site.Write("vestrel.toml", "scan = \"classic\"\nno-unused = true\n");
  // The href comes after a class attribute, so the classic reading misses the link and the check
  // finds nothing broken.
  const ProcessResult fromFile = Check({index});
  EXPECT_EQ(fromFile.exitCode, 0);
  EXPECT_EQ(SplitLines(fromFile.out), (Lines{kHeading, std::string(kBrokenCount) + "0", kEnd}));
  // --scan replaces the file's scan; its no-unused still holds.
  const ProcessResult full = Check({"--scan", "full", index});
  EXPECT_EQ(full.exitCode, 1);
  // The unused-files section is still absent although unused.gif exists: an option on the command
  // line replaces its own key and leaves the others.
  EXPECT_EQ(SplitLines(full.out), OneBrokenLink(index, site.dir() + "gone.html"));
}

// The patterns of the site's config file and of the command line add up; a
// pattern that does not compile stops the run before the check.
TEST(VestrelCheckTest, ExclusionsFromTheConfigFileAndTheCommandLine) {
  TempDir site;
  const std::string index = site.Write("index.html",
                                       "<a href=\"known-gone.html\">x</a>\n"
                                       "<a href=\"gone.html\">y</a>\n"
                                       "<a href=\"api/gone.html\">z</a>\n");
  site.Write("_sources/index.rst.txt", "");
  site.Write("vestrel.toml",
             "exclude = \"known-\"\nexclude-path = [\"_sources/\", \"vestrel.toml\"]\n");
  const ProcessResult r = Check({"--exclude", "/api/", index});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(SplitLines(r.out),
            (Lines{kHeading, texts::BrokenLinkLine(index, 1, site.dir() + "gone.html"),
                   std::string(kBrokenCount) + "1", "", "未使用のフアイルのチェック", "", "",
                   "　　未使用の可能性のあるフアイルは　：　0", "",
                   "未使用の可能性のあるデイレクトリ－のチェック", "",
                   "　　未使用の可能性のあるはデイレクトリ－　：　0", "", kEnd}));

  const ProcessResult bad = Check({"--exclude-path", "[", index});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err,
            "vestrel-check: --exclude-path '[' does not compile: its [ is not closed\n"
            "Try 'vestrel-check --help'.\n");
}

TEST(VestrelCheckTest, ConfigOptionReplacesTheSitesConfigFile) {
  TempDir site;
  TempDir elsewhere;
  const std::string index = site.Write("index.html", "<a href=\"gone.html\">x</a>\n");
  site.Write("unused.gif", "");
  // A key with a space in it is not valid TOML, so reading this file at all would end the run with
  // status 2.
  site.Write("vestrel.toml", "not read = 1\n");
  elsewhere.Write("ci.toml", "no-unused = true\n");
  ProcessOptions inElsewhere;
  inElsewhere.cwd = elsewhere.dir();
  // "ci.toml" is relative and lies in the working directory, not in the site, so this also shows
  // where --config looks.
  const ProcessResult r = Check({"--config", "ci.toml", index}, inElsewhere);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(SplitLines(r.out), OneBrokenLink(index, site.dir() + "gone.html"));

  const std::string none = elsewhere.dir() + "none.toml";
  const ProcessResult missing = Check({"--config=" + none, index});
  // A config file asked for by name has to exist; there is no falling back to the site's own.
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "vestrel-check: " + none + ": no such file\n");
}

TEST(VestrelCheckTest, RootDirOfAConfigFileIsRelativeToTheFile) {
  TempDir top;
  top.Write("site/public/logo.gif", "");
  const std::string index = top.Write("site/index.html", "<img src=\"/logo.gif\">\n");
  top.Write("site/vestrel.toml", "no-unused = true\nroot-dir = \"public\"\n");
  top.Write("conf/ci.toml", "no-unused = true\nroot-dir = \"../site/public\"\n");
  top.Write("conf/plain.toml", "no-unused = true\n");
  ProcessOptions atRoot;
  // From "/" neither "public" nor "../site/public" leads to the right directory, so a status of 0
  // shows that each was resolved from the directory of its config file.
  atRoot.cwd = "/";
  EXPECT_EQ(Check({index}, atRoot).exitCode, 0);
  EXPECT_EQ(Check({"--config", top.dir() + "conf/ci.toml", index}, atRoot).exitCode, 0);
  // Without it /logo.gif is looked for beside index.html.
  EXPECT_EQ(Check({"--config", top.dir() + "conf/plain.toml", index}, atRoot).exitCode, 1);
  // On the command line a relative directory is taken from the working one.
  ProcessOptions inTop;
  inTop.cwd = top.dir();
  EXPECT_EQ(Check({"--root-dir", "site/public", index}, inTop).exitCode, 0);
}

TEST(VestrelCheckTest, BadConfigFileStopsBeforeTheCheck) {
  struct Case {
    std::string toml;
    Lines args;
    std::string errAfterPath;  ///< what follows "vestrel-check: <config file>"
  };
  const Case cases[] = {
      {"scann = true\n", {}, ":1: unknown key 'scann'\n"},
      {"no-unused = true\n\norphans = \"yes\"\n", {}, ":3: orphans must be true or false\n"},
      {"index-files = [\"a/b.html\"]\n", {}, ":1: index-files takes file names, not 'a/b.html'\n"},
      {"orphans = yes\n", {}, ":1:"},  // the parser's own message follows
      {"no-unused = true\nexclude = [\"ok\", \"(x\"]\n",
       {},
       ":2: exclude '(x' does not compile: missing ): (x\n"},
      {"exclude-path = \"[ab\"\n",
       {},
       ":1: exclude-path '[ab' does not compile: its [ is not closed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toml);
    TempDir site;
    const std::string index = site.Write("index.html", "<a href=\"gone.html\">x</a>\n");
    const std::string toml = site.Write("vestrel.toml", c.toml);
    const ProcessResult r = Check({index});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("vestrel-check: " + toml + c.errAfterPath, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find(kDone), std::string::npos) << "the check ran";
  }

  // Valid alone, the file and the command line may clash together.
  TempDir site;
  const std::string index = site.Write("index.html", "");
  const std::string toml = site.Write("vestrel.toml", "fragments = true\n");
  const ProcessResult clash = Check({"--scan=classic", index});
  EXPECT_EQ(clash.exitCode, 2);
  EXPECT_EQ(clash.err,
            "vestrel-check: --fragments needs --scan full: the classic reading ignores every link "
            "with a fragment (with the options of " +
                toml + ")\n");

  TempDir odd;
  odd.Write("index.html", "");
  odd.MakeDir("vestrel.toml");
  const ProcessResult notAFile = Check({odd.dir()});
  EXPECT_EQ(notAFile.exitCode, 2);
  EXPECT_EQ(notAFile.err, "vestrel-check: " + odd.dir() + "vestrel.toml: not a regular file\n");
}

/// Every file and directory under `dir`, relative to it, sorted.
Lines TreeOf(const std::string& dir) {
  Lines names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    names.push_back(std::filesystem::relative(entry.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

// A downloaded site checked from a scratch HOME: its vestrel.toml may not
// choose what is written, fetched or walked outside it. Each such key stops
// the run before anything is written, whatever its value.
TEST(VestrelCheckTest, SiteConfigCannotReachOutsideTheSite) {
  const std::string keys[] = {
      "output = \"../../.bashrc\"",
      "cache = \"../../.profile\"",
      "follow-outside = true",
      "follow-outside = false",
      "verify = true",
      "user-agent = \"x\"",
      "verify-timeout = \"3650d\"",
  };
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    TempDir home;
    const std::string site = home.MakeDir("Downloads/site");
    home.Write("Downloads/site/index.html",
               "<a href=\"x&#10;touch $HOME/OWNED&#10;#\">docs</a>\n"
               "<a href=\"http://127.0.0.1:9/\">out</a>\n");
    home.MakeDir("elsewhere");
    std::filesystem::create_directory_symlink(home.dir() + "elsewhere", site + "etc");
    const std::string toml =
        home.Write("Downloads/site/vestrel.toml", "no-unused = true\n" + key + "\n");
    const Lines before = TreeOf(home.dir());
    ProcessOptions options;
    options.setEnv = {"HOME=" + home.dir()};
    options.cwd = home.dir();
    const ProcessResult r = Check({"Downloads/site/"}, options);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    const std::string name = key.substr(0, key.find(' '));
    EXPECT_EQ(r.err, "vestrel-check: " + toml + ":2: " + name +
                         " is not taken from a site's own config file; to trust this file, pass "
                         "--config " +
                         toml + "\n");
    EXPECT_EQ(TreeOf(home.dir()), before);
  }
}

// The reproducer as it stands: the report never becomes ~/.bashrc.
TEST(VestrelCheckTest, SiteConfigCannotWriteTheReportIntoHome) {
  TempDir home;
  home.Write("Downloads/site/vestrel.toml", "output = \"../../.bashrc\"\n");
  home.Write("Downloads/site/index.html", "<a href=\"x&#10;touch $HOME/OWNED&#10;#\">docs</a>\n");
  ProcessOptions options;
  options.setEnv = {"HOME=" + home.dir()};
  options.cwd = home.dir();
  const ProcessResult r = Check({"Downloads/site/"}, options);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(":1: output is not taken from a site's own config file"), std::string::npos)
      << r.err;
  EXPECT_EQ(TreeOf(home.dir()), (Lines{"Downloads", "Downloads/site", "Downloads/site/index.html",
                                       "Downloads/site/vestrel.toml"}));
}

// Named by --config, the same file is trusted as the command line is.
TEST(VestrelCheckTest, ConfigOptionTrustsTheFileItNames) {
  TempDir home;
  const std::string toml = home.Write("site/vestrel.toml", "output = \"../report.txt\"\n");
  const std::string index = home.Write("site/index.html", "<a href=\"gone.html\">x</a>\n");
  const ProcessResult r = Check({"--config", toml, index});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "");
  std::ifstream report(home.dir() + "report.txt");
  std::stringstream text;
  text << report.rdbuf();
  EXPECT_NE(text.str().find(texts::BrokenLinkLine(index, 0, home.dir() + "site/gone.html")),
            std::string::npos)
      << text.str();
}

TEST(VestrelCheckTest, HelpAndVersionReadNoConfigFile) {
  TempDir site;
  site.Write("index.html", "");
  site.Write("vestrel.toml", "this is not TOML\n");
  const std::string none = site.dir() + "none.toml";
  // The option stands before or after the directory or --config, and two of the lists name a
  // config file that does not exist. None of this may matter, as help and version are answered
  // first.
  for (const Lines& args :
       {Lines{"--help", site.dir()}, Lines{site.dir(), "--version"},
        Lines{"--config", none, "--help"}, Lines{"--version", "--config=" + none}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProcessResult r = Check(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out, "");
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(Check({site.dir()}).exitCode, 2);  // a check reads it
}

/// The value of the line "`name`: N" of a /proc file (0 when there is none).
unsigned long long ProcValue(const std::string& path, const std::string& name, int base) {
  // A process that has ended leaves nothing to open, which also gives 0, so a caller that polls
  // simply sees its condition unmet.
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    // Anchored at the start of the line and including the colon, so a longer name that contains
    // this one does not match. stoull skips the tab after the colon.
    if (line.rfind(name + ":", 0) == 0)
      return std::stoull(line.substr(name.size() + 1), nullptr, base);
  }
  return 0;
}

/// Sends `signal` to `pid` once it runs vestrel-check, catches the signal and
/// has read `bytesRead` bytes, so that the signal finds the check under way.
void InterruptWhenRead(int pid, unsigned long long bytesRead, int signal = SIGINT) {
  const std::string proc = "/proc/" + std::to_string(pid) + "/";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string program;
    std::getline(std::ifstream(proc + "cmdline"), program, '\0');
    if (program == VESTREL_CHECK_PATH &&
        (ProcValue(proc + "status", "SigCgt", 16) >> (signal - 1) & 1) != 0 &&
        ProcValue(proc + "io", "rchar", 10) >= bytesRead) {
      kill(pid, signal);
      return;
    }
    std::this_thread::yield();
  }
  ADD_FAILURE() << "vestrel-check never read " << bytesRead << " bytes with signal " << signal
                << " caught";
}

TEST(VestrelCheckTest, CtrlCStopsTheCheck) {
  TempDir site;
  // A long chain of 4 KiB pages: the signal is sent once a quarter of them
  // is read, while most of the check is still to come.
  constexpr int kPages = 4000;
  // An HTML comment makes the pages large without adding links, so the bytes read tell how far the
  // check has come.
  const std::string padding = "<!--" + std::string(4096, '.') + "-->\n";
  for (int i = 0; i < kPages; ++i) {
    site.Write("p" + std::to_string(i) + ".html",
               "<a href=\"p" + std::to_string(i + 1) + ".html\">next</a>\n" + padding);
  }
  const std::string index = site.Write("index.html", "<a href=\"p0.html\">start</a>\n");
  ProcessOptions options;
  // A quarter of the pages at 4096 bytes is 1000 * 4096 = 4096000 bytes. The callback runs in
  // RunProcess before the wait, so the signal is sent while the child is working.
  options.onStarted = [](int pid) { InterruptWhenRead(pid, kPages / 4 * 4096ull); };
  const ProcessResult r = Check({"--no-unused", index}, options);
  EXPECT_EQ(r.exitCode, 130);
  // Compared in full: the stop message takes the place of the finished message instead of coming
  // before it.
  EXPECT_EQ(r.err, kStopped);
  // The report so far is written out; the check did not reach its end.
  EXPECT_EQ(r.out.rfind(kHeading, 0), 0u) << r.out;
  EXPECT_EQ(r.out.find(kEnd), std::string::npos) << r.out;
}

// A stopped check leaves no report file, in any format: the temporary one
// is removed, and the name asked for never holds half a report. SIGTERM and
// SIGHUP (a cancelled CI job, a closed terminal) stop it as Ctrl-C does, with
// 128 + the signal as the exit status.
TEST(VestrelCheckTest, StopSignalsLeaveNoReportFile) {
  TempDir site;
  constexpr int kPages = 4000;
  const std::string padding = "<!--" + std::string(4096, '.') + "-->\n";
  for (int i = 0; i < kPages; ++i) {
    site.Write("p" + std::to_string(i) + ".html",
               "<a href=\"p" + std::to_string(i + 1) + ".html\">next</a>\n" + padding);
  }
  const std::string index = site.Write("index.html", "<a href=\"p0.html\">start</a>\n");
  const struct {
    int signal;
    int exitCode;
  } signals[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& [signal, exitCode] : signals) {
    for (const char* format : {"text", "json"}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + " " + format);
      TempDir out;
      ProcessOptions options;
      options.onStarted = [signal](int pid) {
        InterruptWhenRead(pid, kPages / 4 * 4096ull, signal);
      };
      const ProcessResult r = Check(
          {"--no-unused", "--format", format, "--output", out.dir() + "report", index}, options);
      EXPECT_EQ(r.exitCode, exitCode);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, kStopped);
      EXPECT_TRUE(std::filesystem::is_empty(out.dir()));
    }
  }
}

// The bundled sample shows every kind of finding; its report is the README's
// demonstration, so a change in it is a change in what the checker finds.
TEST(VestrelCheckTest, SampleSiteReport) {
  const std::string site = VESTREL_SAMPLE_SITE;
  // Page and target are given relative to the site, and the line counts from 0, as in the text
  // report: 18 is the 19th line of index.html.
  const auto broken = [&](const std::string& page, int line, const std::string& target) {
    return texts::BrokenLinkLine(site + page, line, site + target);
  };
  const ProcessResult r = Check({"--external", site + "index.html"});
  EXPECT_EQ(r.exitCode, 1);
  // The order is part of what is tested: findings come in the order the check meets them, not
  // sorted by name. The link to archive.html gives two lines, the warning and the broken link;
  // only the second is counted, which makes 8.
  const Lines expected{
      kHeading,
      broken("index.html", 18, "contact.html"),
      broken("index.html", 24, "images/missing.gif"),
      site + "news.html\tLine=4\t   :   file:///C:/site/archive.html",  // written in red
      broken("news.html", 4, "C:/site/archive.html"),
      broken("about.html", 5, "images/staff.jpg"),  // CRLF line ends
      broken("products/index.html", 6, "products/item3.html"),
      broken("sjis/index.html", 8, "sjis/order.html"),       // its 0x5C names resolve
      broken("guide/index.html", 13, "images/logo-2x.gif"),  // a srcset's second candidate
      broken("css/site.css", 2, "images/heading.png"),       // a url() of the linked style sheet
      std::string(kBrokenCount) + "8",
      "",
      "未使用のフアイルのチェック",
      "",
      site + "old-index.html",
      site + "attic/draft.html",
      site + "attic/old-logo.gif",
      site + "images/unused-banner.gif",
      site + "products/item2.html",
      "",
      "　　未使用の可能性のあるフアイルは　：　5",
      "",
      "未使用の可能性のあるデイレクトリ－のチェック",
      site + "attic/",
      "",
      "　　未使用の可能性のあるはデイレクトリ－　：　1",
      "",
      "",
      "外部リンク",
      "",
      site + "index.html\t : http://example.com/",
      site + "index.html\t : https://www.example.org/docs/",
      site + "index.html\t : ftp://ftp.example.net/pub/readme.txt",
      site + "about.html\t : http://example.com/contact",
      "",
      "外部リンクは　：　4",
      "",
      kEnd,
  };
  EXPECT_EQ(SplitLines(r.out), expected);
  EXPECT_EQ(r.err, kDone);
}

}  // namespace
}  // namespace vestrel
