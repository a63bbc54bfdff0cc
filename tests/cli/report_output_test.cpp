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

ProcessResult Check(std::vector<std::string> args, ProcessOptions options = {}) {
  args.insert(args.begin(), VESTREL_CHECK_PATH);
  return RunProcess(args, options);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> DirectoryNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

const std::vector<std::string> kSampleArgs = {"--orphans", "--fragments", "--external",
                                              std::string(VESTREL_SAMPLE_SITE) + "index.html"};

std::vector<std::string> WithFormat(const std::string& format) {
  std::vector<std::string> args = {"--format", format};
  args.insert(args.end(), kSampleArgs.begin(), kSampleArgs.end());
  return args;
}

TEST(ReportFormatTest, TextIsTheDefaultAndUnchanged) {
  const ProcessResult plain = Check(kSampleArgs);
  const ProcessResult text = Check(WithFormat("text"));
  EXPECT_EQ(text.exitCode, plain.exitCode);
  EXPECT_EQ(text.out, plain.out);
  EXPECT_EQ(text.err, plain.err);
}

// Every format of the sample site: the same exit status and notices as the
// text report, the report alone on stdout.
TEST(ReportFormatTest, EveryFormatKeepsTheExitStatusAndNotices) {
  const ProcessResult text = Check(kSampleArgs);
  ASSERT_EQ(text.exitCode, 1);
  for (const char* format : {"json", "sarif", "junit", "github", "markdown", "html"}) {
    SCOPED_TRACE(format);
    const ProcessResult r = Check(WithFormat(format));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, text.err);
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.find("リンク不明"), std::string::npos) << "text report lines in " << format;
  }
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
  EXPECT_EQ(first["line"], 19);  // line 18 of the text report, which counts from 0
  EXPECT_EQ(first["link"], "contact.html");
  EXPECT_EQ(first["target"]["relative"], "contact.html");
  EXPECT_EQ(report["fileUrlWarnings"][0]["link"], "file:///C:/site/archive.html");
  EXPECT_EQ(report["unusedFiles"].size(), 5u);
  EXPECT_EQ(report["unusedDirectories"][0]["relative"], "attic/");
  EXPECT_EQ(report["externalLinks"].size(), 4u);
  EXPECT_EQ(report["missingFragments"][0]["link"], "install.html#uninstall");
  EXPECT_EQ(report["orphanBrokenLinks"][0]["page"]["relative"], "attic/draft.html");
  EXPECT_EQ(report["pagesScanned"][0]["relative"], "index.html");
  EXPECT_EQ(report["pagesScanned"].size(), report["summary"]["pagesScanned"]);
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
  EXPECT_EQ(report["brokenLinks"][0]["target"]["relative"], "../img/gone.gif");
  EXPECT_EQ(report["brokenLinks"][0]["target"]["path"], site.dir() + "img/gone.gif");
  EXPECT_EQ(report["brokenLinks"][1]["line"], 2);
  EXPECT_EQ(report["brokenLinks"][1]["target"]["relative"], "../up.html");
}

TEST(ReportFormatTest, UnknownFormatIsAUsageError) {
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
    const ProcessResult toStdout = Check(args);
    args.insert(args.begin(), {"--output", "out/report"});
    const ProcessResult toFile = Check(args, inWork);
    EXPECT_EQ(toFile.exitCode, toStdout.exitCode);
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(toFile.err, toStdout.err);
    EXPECT_EQ(ReadFile(work.dir() + "out/report"), toStdout.out);
    // Renamed into place: no temporary file stays beside it.
    EXPECT_EQ(DirectoryNames(work.dir() + "out"), std::vector<std::string>{"report"});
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

  const std::string null = work.dir() + "null";  // a copy of /dev/null, never the machine's
  if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "mknod is not permitted here: " << std::strerror(errno);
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
  EXPECT_TRUE(DirectoryNames(work.dir()).empty());
}

// The config file sets both; its output is relative to the file's directory.
TEST(ReportOutputTest, ConfigFileSetsFormatAndOutput) {
  TempDir site;
  const std::string index = site.Write("index.html", "<a href=\"gone.html\">x</a>\n");
  site.Write("vestrel.toml", "format = \"json\"\noutput = \"reports/links.json\"\n");
  site.MakeDir("reports");
  const ProcessResult r = Check({index});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  const json report = json::parse(ReadFile(site.dir() + "reports/links.json"));
  EXPECT_EQ(report["brokenLinks"][0]["link"], "gone.html");
  // The command line wins.
  const ProcessResult text = Check({"--format", "text", "--output", site.dir() + "t.txt", index});
  EXPECT_EQ(text.exitCode, 1);
  EXPECT_NE(ReadFile(site.dir() + "t.txt").find("gone.html"), std::string::npos);
}

// Hostile names and links through every format on the command line: no
// crash, and the same exit status.
TEST(ReportFormatTest, HostileSiteInEveryFormat) {
  TempDir site;
  const std::string index =
      site.Write("index.html",
                 std::string("<a href=\"]]></script>\x01\xff\x82\xa0\\.html\">x</a>\n<a href=\"") +
                     std::string(10000, 'x') + "\">y</a>\n");
  site.Write("\xff\x01\"'<&>.gif", "x");
  for (const char* format : {"json", "sarif", "junit", "github", "markdown", "html"}) {
    SCOPED_TRACE(format);
    const ProcessResult r = Check({"--format", format, index});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.find("\xff"), std::string::npos);
    if (std::string(format) == "json" || std::string(format) == "sarif") {
      EXPECT_TRUE(json::accept(r.out));
    }
  }
}

}  // namespace
}  // namespace vestrel
