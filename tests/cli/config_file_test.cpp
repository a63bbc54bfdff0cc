// The config file: each kind of option as a TOML value, paths relative to the
// file, and every way a file can be wrong, each told with its file and line.
#include "cli/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vestrel::cli {
namespace {

using Names = std::vector<std::string>;
using testing::TempDir;

// The origin of a file that was merely found in the site. It may set fewer options than one the
// user named with --config, so tests use it wherever the option is open to both.
constexpr ConfigOrigin kSite = ConfigOrigin::kFoundInSite;

// An empty return value means success. The origin is kNamed because verify is refused from a file
// found in the site.
TEST(ConfigFileTest, SetsEveryKindOfOption) {
  CliOptions o;
  const std::string error = ApplyConfigText(R"(# the site's checks
scan = "classic"
orphans = true
no-unused = true
external = true
verify = true
list-external = true
list-unconfirmed = true
index-files = ["index.html", "default.htm"]
root-dir = "/srv/www"
color = "never"
)",
                                            "/site/ci.toml", ConfigOrigin::kNamed, o);
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.scan, ScanMode::kClassic);
  EXPECT_TRUE(o.orphans);
  // The key is negative and the field positive: no-unused = true has to arrive as false.
  EXPECT_FALSE(o.listUnused);
  EXPECT_TRUE(o.listExternal);
  EXPECT_TRUE(o.verify);
  EXPECT_TRUE(o.listAllExternal);
  EXPECT_TRUE(o.listUnconfirmed);
  EXPECT_EQ(o.indexFiles, Names({"index.html", "default.htm"}));
  EXPECT_EQ(o.rootDir, "/srv/www");
  EXPECT_EQ(o.color, ColorWhen::kNever);
  // Options the file does not mention keep their defaults, and applying a text does not record it
  // as the config file in use.
  EXPECT_EQ(o.rootPage, "");
  EXPECT_FALSE(o.configFile.has_value());
}

// A switch set to false is not the same as one that is present: no-unused = false must leave the
// listing on, while fragments = false must end as false.
TEST(ConfigFileTest, FalseSwitchesLeaveTheirDefault) {
  CliOptions o;
  ASSERT_EQ(ApplyConfigText("no-unused = false\nfragments = false\n", "v.toml", kSite, o), "");
  EXPECT_TRUE(o.listUnused);
  EXPECT_FALSE(o.fragments);
}

// The last text is a UTF-8 byte order mark with nothing after it, which must be read as an empty
// file and not as a broken key.
TEST(ConfigFileTest, NothingToSet) {
  for (const char* text : {"", "\n", "# only a comment\n", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(text);
    // A new object in each round, so that no setting of an earlier text can hide a wrong one here.
    CliOptions o;
    ASSERT_EQ(ApplyConfigText(text, "v.toml", kSite, o), "");
    EXPECT_EQ(o.scan, ScanMode::kFull);
    EXPECT_TRUE(o.listUnused);
    EXPECT_EQ(o.indexFiles, Names({"index.html", "index.htm", "index.shtml"}));
  }
}

TEST(ConfigFileTest, IndexFilesMayBeOneCommaSeparatedString) {
  CliOptions o;
  ASSERT_EQ(ApplyConfigText("index-files = \"home.html,index.php\"\n", "v.toml", kSite, o), "");
  EXPECT_EQ(o.indexFiles, Names({"home.html", "index.php"}));
  // In an array a name is taken whole, comma and all.
  ASSERT_EQ(ApplyConfigText("index-files = [\"a,b.html\"]\n", "v.toml", kSite, o), "");
  // The options still held the two names from above, so this also shows that a later list replaces
  // an earlier one instead of adding to it.
  EXPECT_EQ(o.indexFiles, Names{"a,b.html"});
}

// A relative directory is put after the directory part of the config file's path. "../public/"
// from /site/conf/ci.toml becomes /site/conf/../public/: the ".." is not resolved and the final
// slash stays. An absolute one is taken unchanged.
TEST(ConfigFileTest, RelativeRootDirIsTakenFromTheFilesDirectory) {
  struct Case {
    // The path of the config file, which need not exist: the text is passed separately, and the
    // path serves to resolve directories and to name the file in errors.
    std::string file;
    std::string rootDir;
    std::string expected;
  };
  const Case cases[] = {
      {"/site/vestrel.toml", "public", "/site/public"},
      {"/site/conf/ci.toml", "../public/", "/site/conf/../public/"},
      {"conf/ci.toml", "public", "conf/public"},  // still relative: to where conf/ is
      {"ci.toml", "public", "public"},
      {"/site/conf/ci.toml", "/srv/www", "/srv/www"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.rootDir);
    CliOptions o;
    ASSERT_EQ(ApplyConfigText("root-dir = \"" + c.rootDir + "\"\n", c.file, kSite, o), "");
    EXPECT_EQ(o.rootDir, c.expected);
  }
}

TEST(ConfigFileTest, ErrorsNameTheFileTheLineAndTheKey) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Control characters in a key are shown as escapes, so the bell character comes out as \x07. A
  // table or a dotted key is reported by its first part, check, because no such key exists.
  const Case cases[] = {
      {"scann = \"full\"\n", "v.toml:1: unknown key 'scann'"},
      {"--scan = \"full\"\n", "v.toml:1: unknown key '--scan'"},
      {"# checks\n\norphans = \"yes\"\n", "v.toml:3: orphans must be true or false"},
      {"no-unused = 1\n", "v.toml:1: no-unused must be true or false"},
      {"scan = 1\n", "v.toml:1: scan must be a string"},
      {"scan = [\"full\"]\n", "v.toml:1: scan must be a string"},
      {"scan = \"html5\"\n", "v.toml:1: scan must be full or classic, not 'html5'"},
      {"color = \"red\"\n", "v.toml:1: color must be auto, always or never, not 'red'"},
      {"root-dir = \"\"\n", "v.toml:1: root-dir needs a directory"},
      {"root-dir = true\n", "v.toml:1: root-dir must be a string"},
      {"index-files = 3\n", "v.toml:1: index-files must be a string or an array of strings"},
      {"index-files = [\"a.html\",\n  2]\n",
       "v.toml:1: index-files must be a string or an array of strings"},
      {"index-files = []\n", "v.toml:1: index-files needs at least one file name"},
      {"index-files = [\"sub/index.html\"]\n",
       "v.toml:1: index-files takes file names, not 'sub/index.html'"},
      {"index-files = [\"..\"]\n", "v.toml:1: index-files takes file names, not '..'"},
      {"index-files = \"a.html,,b.html\"\n",
       "v.toml:1: index-files takes file names separated by commas, not 'a.html,,b.html'"},
      {"config = \"other.toml\"\n", "v.toml:1: config cannot be set in a config file"},
      {"help = true\n", "v.toml:1: help cannot be set in a config file"},
      {"version = true\n", "v.toml:1: version cannot be set in a config file"},
      {"orphans = true\n[check]\nscan = \"full\"\n", "v.toml:2: unknown key 'check'"},
      {"check.scan = \"full\"\n", "v.toml:1: unknown key 'check'"},
      {"\"\\u0007bell\" = 1\n", "v.toml:1: unknown key '\\x07bell'"},
      // The first error in the file's order, not in the keys' order.
      {"orphans = true\nzz = 1\naa = 1\n", "v.toml:2: unknown key 'zz'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CliOptions o;
    EXPECT_EQ(ApplyConfigText(c.text, "v.toml", kSite, o), c.error);
  }
}

// A site's own vestrel.toml may shape how the site is read and reported and
// how a verification the user asked for judges its links; what is written,
// fetched or walked outside the site is the user's to choose.
TEST(ConfigFileTest, OnlyATrustedFileChoosesWhatReachesOutsideTheSite) {
  // The key itself is refused, whatever its value: even verify = false and an empty user-agent are
  // not taken from the site's own file.
  const char* refused[] = {"output = \"r.json\"", "cache = \"c.json\"", "follow-outside = true",
                           "verify = false", "user-agent = \"\""};
  for (const char* line : refused) {
    SCOPED_TRACE(line);
    // The permitted key on the first line makes sure that the error names the line of the refused
    // key, which is 2, and not just the start of the file.
    const std::string text = std::string("orphans = true\n") + line + "\n";
    // The key is what stands before the first space: for output = "r.json" the space is at index
    // 6, and the first 6 characters are "output". Each entry above therefore needs a space before
    // its equals sign.
    const std::string key(line, std::string_view(line).find(' '));
    CliOptions o;
    EXPECT_EQ(ApplyConfigText(text, "s/vestrel.toml", kSite, o),
              "s/vestrel.toml:2: " + key +
                  " is not taken from a site's own config file; to trust this file, pass "
                  "--config s/vestrel.toml");
    // The same text under the same path is accepted once the user has named the file, so only the
    // origin decides.
    CliOptions trusted;
    EXPECT_EQ(ApplyConfigText(text, "s/vestrel.toml", ConfigOrigin::kNamed, trusted), "");
  }
  // The site's own URLs only shape how its links are read: nothing is fetched for them.
  CliOptions served;
  ASSERT_EQ(ApplyConfigText("site-url = [\"https://docs.example.org/v2/\", \"http://h.test\"]\n"
                            "clean-urls = true\nsitemap-orphans = true\n",
                            "s/vestrel.toml", kSite, served),
            "");
  EXPECT_EQ(served.siteUrls,
            (std::vector<std::string>{"https://docs.example.org/v2/", "http://h.test"}));
  EXPECT_TRUE(served.cleanUrls);
  EXPECT_TRUE(served.sitemapOrphans);
  CliOptions o;
  // These keys tune a check or limit it without starting one, so the site's file may set them.
  // That includes a format without a file.
  ASSERT_EQ(ApplyConfigText("accept = \"200-299,403\"\ntimeout = 5\njobs = 4\nper-host = 1\n"
                            "cache-age = \"7d\"\nreasons = true\nlist-unconfirmed = true\n"
                            "format = \"json\"\nmax-pages = 10\n",
                            "s/vestrel.toml", kSite, o),
            "");
  EXPECT_EQ(o.timeoutSeconds, 5);
  EXPECT_EQ(o.jobs, 4);
  EXPECT_EQ(o.perHost, 1);
  // "7d" is turned into seconds: 7 * 24 * 60 * 60 = 604800.
  EXPECT_EQ(o.cacheAgeSeconds, 7 * 24 * 60 * 60);
  // The max- keys are stored in the nested limits object, not in fields of their own.
  EXPECT_EQ(o.limits.pages, 10);
}

// format takes a list; a site's own file may choose formats, never a file to
// write, which a file --config names may, relative to its directory.
TEST(ConfigFileTest, HostTablesSetEachHostsOwnPolicy) {
  CliOptions o;
  // per-host is set twice on purpose, to 4 at the top and to 1 in the table for github.com: the
  // general value and the host's own must not overwrite each other.
  const std::string error = ApplyConfigText(R"(per-host = 4
[hosts."github.com"]
accept = "200-299,403"
per-host = 1
interval = "1500ms"
timeout = 30
retries = 0
headers = { Authorization = "Bearer ${GITHUB_TOKEN}", X-Note = "plain" }

[hosts."*.example.org"]
interval = 2
)",
                                            "/home/me/ci.toml", ConfigOrigin::kNamed, o);
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.perHost, 4);
  // The lookup returns a pointer, null when no table fits the host, so it is asserted before use.
  const HostPolicy* github = o.hosts.For("github.com");
  ASSERT_NE(github, nullptr);
  ASSERT_TRUE(github->accept);
  EXPECT_TRUE(github->accept->Contains(403));
  EXPECT_EQ(github->perHost, 1);
  // An interval is a string with its unit or a plain number of seconds: "1500ms" here, and 2 for
  // the other host.
  EXPECT_EQ(github->interval, std::chrono::milliseconds(1500));
  EXPECT_EQ(github->timeout, std::chrono::seconds(30));
  EXPECT_EQ(github->retries, 0);
  // The value is kept as written: the variable is read at each request.
  EXPECT_EQ(github->headers,
            (std::vector<std::pair<std::string, std::string>>{
                {"Authorization", "Bearer ${GITHUB_TOKEN}"}, {"X-Note", "plain"}}));
  // The name is found through the pattern *.example.org, which stands for the hosts below that
  // domain. The domain itself has no policy, as the last check shows.
  const HostPolicy* docs = o.hosts.For("docs.example.org");
  ASSERT_NE(docs, nullptr);
  EXPECT_EQ(docs->interval, std::chrono::seconds(2));
  // This table has no accept, and that stays visible as unset instead of being filled with a
  // default, so that a caller can fall back on the general option.
  EXPECT_FALSE(docs->accept);
  EXPECT_EQ(o.hosts.For("example.org"), nullptr);
}

TEST(ConfigFileTest, HostTablesComeOnlyFromATrustedFileAndAreChecked) {
  {
    // From the site's file the whole hosts table is refused, before any of its headers could be
    // used.
    CliOptions o;
    const std::string error = ApplyConfigText(
        "[hosts.\"github.com\"]\nheaders = { Authorization = \"${GITHUB_TOKEN}\" }\n",
        "/site/vestrel.toml", kSite, o);
    EXPECT_EQ(error,
              "/site/vestrel.toml:1: hosts is not taken from a site's own config file; to trust "
              "this file, pass --config /site/vestrel.toml");
    // The refused table must leave nothing behind, not even a policy without its headers.
    EXPECT_TRUE(o.hosts.empty());
  }
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"hosts = 1\n", "c.toml:1: hosts must be a table"},
      {"[hosts]\n\"github.com\" = 1\n", "c.toml:2: hosts.\"github.com\": must be a table"},
      {"[hosts.\"GitHub.com\"]\n",
       "c.toml:1: hosts.\"GitHub.com\": must be a host name in lower case ASCII, or \"*.\" and "
       "one, not 'GitHub.com'"},
      {"[hosts.\"a/b\"]\n", nullptr},
      {"[hosts.\"*.\"]\n", nullptr},
      {"[hosts.\"x.org\"]\nspeed = 1\n", "c.toml:1: hosts.\"x.org\": unknown key 'speed'"},
      {"[hosts.\"x.org\"]\naccept = \"abc\"\n", nullptr},
      {"[hosts.\"x.org\"]\nper-host = 0\n", nullptr},
      {"[hosts.\"x.org\"]\nretries = 99\n", nullptr},
      {"[hosts.\"x.org\"]\ntimeout = true\n",
       "c.toml:1: hosts.\"x.org\": timeout must be a whole number or a string"},
      {"[hosts.\"x.org\"]\ninterval = \"soon\"\n",
       "c.toml:1: hosts.\"x.org\": interval takes seconds, or milliseconds as \"500ms\""},
      {"[hosts.\"x.org\"]\ninterval = -1\n", nullptr},
      {"[hosts.\"x.org\"]\nheaders = \"Cookie: a\"\n",
       "c.toml:1: hosts.\"x.org\": headers must be a table of names and strings"},
      {"[hosts.\"x.org\"]\nheaders = { \"Bad Name\" = \"v\" }\n",
       "c.toml:1: hosts.\"x.org\": headers: is no header name: 'Bad Name'"},
      {"[hosts.\"x.org\"]\nheaders = { X-A = \"one\\r\\nX-B: two\" }\n",
       "c.toml:1: hosts.\"x.org\": headers: X-A must be a string of one line"},
      {"[hosts.\"x.org\"]\nheaders = { X-A = 1 }\n",
       "c.toml:1: hosts.\"x.org\": headers: X-A must be a string of one line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CliOptions o;
    const std::string error = ApplyConfigText(c.text, "c.toml", ConfigOrigin::kNamed, o);
    if (c.error)
      EXPECT_EQ(error, c.error);
    else
      EXPECT_TRUE(error.starts_with("c.toml:")) << error;
    // Checked for both kinds of case, so that none can pass by being accepted.
    EXPECT_NE(error, "");
  }
}

TEST(ConfigFileTest, FormatsAreAListAndOnlyATrustedFileNamesTheirFiles) {
  CliOptions site;
  // Names of formats alone are fine from the site's file, and their order is kept.
  ASSERT_EQ(ApplyConfigText("format = [\"github\", \"json\"]\nquiet = true\n", "s/vestrel.toml",
                            kSite, site),
            "");
  ASSERT_EQ(site.formats.size(), 2u);
  EXPECT_EQ(site.formats[0].format, report::ReportFormat::kGithub);
  EXPECT_FALSE(site.formats[1].file.has_value());
  EXPECT_TRUE(site.quiet);

  // A refused format stands once after a permitted one in a list and once alone as a string, to
  // show that each entry is looked at.
  for (const char* text :
       {"format = [\"github\", \"sarif=links.sarif\"]\n", "format = \"html=/tmp/r.html\"\n"}) {
    SCOPED_TRACE(text);
    CliOptions o;
    const std::string error = ApplyConfigText(text, "s/vestrel.toml", kSite, o);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("s/vestrel.toml:1: format \"", 0), 0u) << error;
    EXPECT_NE(error.find(" is not taken from a site's own config file; to trust this file, pass "
                         "--config s/vestrel.toml"),
              std::string::npos)
        << error;
    // github, the first entry of the list, may have been stored before sarif was refused. What
    // must not be there is a format that has a file.
    EXPECT_TRUE(o.formats.empty() || !o.formats.back().file);
  }
  CliOptions hostile;
  EXPECT_EQ(ApplyConfigText("format = \"json=\\u001b]0;x\"\n", "s/vestrel.toml", kSite, hostile),
            "s/vestrel.toml:1: format \"json=\\x1B]0;x\" is not taken from a site's own config "
            "file; to trust this file, pass --config s/vestrel.toml");

  CliOptions trusted;
  ASSERT_EQ(ApplyConfigText("format = [\"github\", \"sarif=out/links.sarif\", \"html=/r.html\"]\n",
                            "/ci/links.toml", ConfigOrigin::kNamed, trusted),
            "");
  ASSERT_EQ(trusted.formats.size(), 3u);
  // Relative to the directory of /ci/links.toml, so out/links.sarif becomes /ci/out/links.sarif.
  // The absolute /r.html below is kept.
  EXPECT_EQ(trusted.formats[1].file, "/ci/out/links.sarif");
  EXPECT_EQ(trusted.formats[2].file, "/r.html");
}

// Every number option takes a TOML integer as well as a string, within the
// bounds of the command line.
TEST(ConfigFileTest, NumbersAreIntegersOrStrings) {
  // The fields have two widths, and a pointer to member has one exact type, so each case fills
  // either wide or narrow and leaves the other null.
  const struct {
    std::string text;
    int64_t CliOptions::*wide;
    int32_t CliOptions::*narrow;
    int64_t expected;
  } cases[] = {
      {"threads = 8", nullptr, &CliOptions::threads, 8},
      {"threads = \"8\"", nullptr, &CliOptions::threads, 8},
      {"jobs = 32", nullptr, &CliOptions::jobs, 32},
      {"per-host = 3", nullptr, &CliOptions::perHost, 3},
      {"timeout = 60", nullptr, &CliOptions::timeoutSeconds, 60},
      {"cache-age = 3600", &CliOptions::cacheAgeSeconds, nullptr, 3600},
      {"cache-age = \"1h\"", &CliOptions::cacheAgeSeconds, nullptr, 3600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CliOptions o;
    ASSERT_EQ(ApplyConfigText(c.text + "\n", "v.toml", kSite, o), "");
    // Both branches are brought to int64_t, so the narrow fields compare with expected without
    // loss.
    EXPECT_EQ(c.wide ? o.*c.wide : o.*c.narrow, c.expected);
  }
  CliOptions limits;
  // The limits are members of a nested struct that the pointers to members of CliOptions above
  // cannot name, so they are checked by hand. Zero is a valid limit here, while threads begins at
  // 1.
  ASSERT_EQ(
      ApplyConfigText("max-files = 100\nmax-dirs = 10\nmax-pages = 0\n", "v.toml", kSite, limits),
      "");
  EXPECT_EQ(limits.limits.files, 100);
  EXPECT_EQ(limits.limits.dirs, 10);
  EXPECT_EQ(limits.limits.pages, 0);

  // The largest int64_t is a valid TOML integer but lies above the bound of max-pages: it has to
  // be refused, not cut down to 32 bits. 8.0 is a float and refused although its value is whole.
  // scan takes no number at all, so its message does not offer one.
  const struct {
    std::string text;
    std::string error;
  } errors[] = {
      {"threads = 0", "v.toml:1: threads takes a whole number from 1 to 256, not '0'"},
      {"threads = -8", "v.toml:1: threads takes a whole number from 1 to 256, not '-8'"},
      {"max-pages = 9223372036854775807",
       "v.toml:1: max-pages takes a whole number from 0 to 2147483647, not "
       "'9223372036854775807'"},
      {"threads = 8.0", "v.toml:1: threads must be a whole number or a string"},
      {"jobs = true", "v.toml:1: jobs must be a whole number or a string"},
      {"scan = 1", "v.toml:1: scan must be a string"},
  };
  for (const auto& c : errors) {
    SCOPED_TRACE(c.text);
    CliOptions o;
    EXPECT_EQ(ApplyConfigText(c.text + "\n", "v.toml", kSite, o), c.error);
  }
}

// Here the text is not valid TOML, so the message is the parser's and only its position is pinned.
TEST(ConfigFileTest, ParserErrorsTellTheLineAndColumn) {
  struct Case {
    std::string text;
    std::string start;  ///< of the error; the parser's own words follow
  };
  // The text with the NUL byte is built with its length, 2 line ends, 13 characters, the NUL and a
  // last line end, 17 in all, because a constructor without a length would stop at the NUL. The
  // 100000 brackets must end in an error and not in an exhausted stack.
  const Case cases[] = {
      {"orphans = true\nscan = \n", "v.toml:2:"},
      {"orphans = yes\n", "v.toml:1:"},
      {"scan = \"full\"\nscan = \"classic\"\n", "v.toml:2:"},  // a key given twice
      {"scan = \"full\n", "v.toml:1:"},
      {"scan = \"\xFF\"\n", "v.toml:1:"},                         // not UTF-8
      {std::string("\n\nscan = \"full\"\0\n", 17), "v.toml:3:"},  // a NUL byte
      {"[[[", "v.toml:1:"},
      {"index-files = " + std::string(100000, '[') + "\n", "v.toml:1:"},  // nested too deep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CliOptions o;
    const std::string error = ApplyConfigText(c.text, "v.toml", kSite, o);
    EXPECT_EQ(error.rfind(c.start, 0), 0u) << error;
    // "v.toml:2:" has 9 characters, so more than 13 are required. A bare position such as
    // "v.toml:2:8:" has 11 and would fail.
    EXPECT_GT(error.size(), c.start.size() + 4) << "no message: " << error;
  }
}

TEST(ConfigFileTest, ReadsTheFileAtItsPath) {
  TempDir dir;
  const std::string good = dir.Write("good.toml", "orphans = true\nroot-dir = \"www\"\n");
  CliOptions o;
  ASSERT_EQ(ApplyConfigFile(good, ConfigOrigin::kNamed, o), "");
  EXPECT_TRUE(o.orphans);
  // The file's own directory is put in front, as in the text-only tests; dir() already ends with a
  // slash.
  EXPECT_EQ(o.rootDir, dir.dir() + "www");

  const std::string missing = dir.dir() + "vestrel.toml";
  CliOptions untouched;
  // A site need not have a config file, so a missing one is no error when it was only looked for.
  // One that the user named must exist.
  EXPECT_EQ(ApplyConfigFile(missing, kSite, untouched), "");
  EXPECT_FALSE(untouched.orphans);
  EXPECT_EQ(ApplyConfigFile(missing, ConfigOrigin::kNamed, untouched), missing + ": no such file");

  const std::string subdir = dir.MakeDir("conf.toml");
  EXPECT_EQ(ApplyConfigFile(subdir, ConfigOrigin::kNamed, untouched),
            subdir + ": not a regular file");
  // A vestrel.toml that is there but cannot serve is an error all the same.
  EXPECT_EQ(ApplyConfigFile(subdir, kSite, untouched), subdir + ": not a regular file");
  const std::string fifo = dir.MakeFifo("fifo.toml");  // never opened, so never waited on
  EXPECT_EQ(ApplyConfigFile(fifo, ConfigOrigin::kNamed, untouched), fifo + ": not a regular file");

  const std::string bad = dir.Write("bad.toml", "\norphans = \"yes\"\n");
  EXPECT_EQ(ApplyConfigFile(bad, kSite, untouched), bad + ":2: orphans must be true or false");
}

// The limit is inclusive, so a file of exactly that size is read and one byte more is refused.
TEST(ConfigFileTest, FileSizeLimit) {
  TempDir dir;
  // A comment that makes the file exactly as large as the limit is read.
  const std::string comment = "# " + std::string(kConfigFileLimit - 3, 'x') + "\n";
  // The comment has 2 characters in front, kConfigFileLimit - 3 in the middle and 1 line end,
  // which add up to the limit.
  const std::string atLimit = dir.Write("at.toml", comment);
  CliOptions o;
  EXPECT_EQ(ApplyConfigFile(atLimit, ConfigOrigin::kNamed, o), "");
  // The extra byte is an empty line, valid in TOML, so the refusal is due to the size alone.
  const std::string over = dir.Write("over.toml", comment + "\n");
  EXPECT_EQ(ApplyConfigFile(over, ConfigOrigin::kNamed, o),
            over + ": larger than 1 MiB: not a config file");
}

}  // namespace
}  // namespace vestrel::cli
