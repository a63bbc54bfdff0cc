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
                                            "/site/vestrel.toml", o);
  ASSERT_EQ(error, "");
  EXPECT_EQ(o.scan, ScanMode::kClassic);
  EXPECT_TRUE(o.orphans);
  EXPECT_FALSE(o.listUnused);
  EXPECT_TRUE(o.listExternal);
  EXPECT_TRUE(o.verify);
  EXPECT_TRUE(o.listAllExternal);
  EXPECT_TRUE(o.listUnconfirmed);
  EXPECT_EQ(o.indexFiles, Names({"index.html", "default.htm"}));
  EXPECT_EQ(o.rootDir, "/srv/www");
  EXPECT_EQ(o.color, ColorWhen::kNever);
  EXPECT_EQ(o.rootPage, "");
  EXPECT_FALSE(o.configFile.has_value());
}

TEST(ConfigFileTest, FalseSwitchesLeaveTheirDefault) {
  CliOptions o;
  ASSERT_EQ(ApplyConfigText("no-unused = false\nfragments = false\n", "v.toml", o), "");
  EXPECT_TRUE(o.listUnused);
  EXPECT_FALSE(o.fragments);
}

TEST(ConfigFileTest, NothingToSet) {
  for (const char* text : {"", "\n", "# only a comment\n", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(text);
    CliOptions o;
    ASSERT_EQ(ApplyConfigText(text, "v.toml", o), "");
    EXPECT_EQ(o.scan, ScanMode::kFull);
    EXPECT_TRUE(o.listUnused);
    EXPECT_EQ(o.indexFiles, Names({"index.html", "index.htm", "index.shtml"}));
  }
}

TEST(ConfigFileTest, IndexFilesMayBeOneCommaSeparatedString) {
  CliOptions o;
  ASSERT_EQ(ApplyConfigText("index-files = \"home.html,index.php\"\n", "v.toml", o), "");
  EXPECT_EQ(o.indexFiles, Names({"home.html", "index.php"}));
  // In an array a name is taken whole, comma and all.
  ASSERT_EQ(ApplyConfigText("index-files = [\"a,b.html\"]\n", "v.toml", o), "");
  EXPECT_EQ(o.indexFiles, Names{"a,b.html"});
}

TEST(ConfigFileTest, RelativeRootDirIsTakenFromTheFilesDirectory) {
  struct Case {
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
    ASSERT_EQ(ApplyConfigText("root-dir = \"" + c.rootDir + "\"\n", c.file, o), "");
    EXPECT_EQ(o.rootDir, c.expected);
  }
}

TEST(ConfigFileTest, ErrorsNameTheFileTheLineAndTheKey) {
  struct Case {
    std::string text;
    std::string error;
  };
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
    EXPECT_EQ(ApplyConfigText(c.text, "v.toml", o), c.error);
  }
}

TEST(ConfigFileTest, ParserErrorsTellTheLineAndColumn) {
  struct Case {
    std::string text;
    std::string start;  ///< of the error; the parser's own words follow
  };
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
    const std::string error = ApplyConfigText(c.text, "v.toml", o);
    EXPECT_EQ(error.rfind(c.start, 0), 0u) << error;
    EXPECT_GT(error.size(), c.start.size() + 4) << "no message: " << error;
  }
}

TEST(ConfigFileTest, ReadsTheFileAtItsPath) {
  TempDir dir;
  const std::string good = dir.Write("good.toml", "orphans = true\nroot-dir = \"www\"\n");
  CliOptions o;
  ASSERT_EQ(ApplyConfigFile(good, true, o), "");
  EXPECT_TRUE(o.orphans);
  EXPECT_EQ(o.rootDir, dir.dir() + "www");

  const std::string missing = dir.dir() + "vestrel.toml";
  CliOptions untouched;
  EXPECT_EQ(ApplyConfigFile(missing, false, untouched), "");
  EXPECT_FALSE(untouched.orphans);
  EXPECT_EQ(ApplyConfigFile(missing, true, untouched), missing + ": no such file");

  const std::string subdir = dir.MakeDir("conf.toml");
  EXPECT_EQ(ApplyConfigFile(subdir, true, untouched), subdir + ": not a regular file");
  // A vestrel.toml that is there but cannot serve is an error all the same.
  EXPECT_EQ(ApplyConfigFile(subdir, false, untouched), subdir + ": not a regular file");
  EXPECT_EQ(ApplyConfigFile("/dev/zero", true, untouched), "/dev/zero: not a regular file");

  const std::string bad = dir.Write("bad.toml", "\norphans = \"yes\"\n");
  EXPECT_EQ(ApplyConfigFile(bad, false, untouched), bad + ":2: orphans must be true or false");
}

TEST(ConfigFileTest, FileSizeLimit) {
  TempDir dir;
  // A comment that makes the file exactly as large as the limit is read.
  const std::string comment = "# " + std::string(kConfigFileLimit - 3, 'x') + "\n";
  const std::string atLimit = dir.Write("at.toml", comment);
  CliOptions o;
  EXPECT_EQ(ApplyConfigFile(atLimit, true, o), "");
  const std::string over = dir.Write("over.toml", comment + "\n");
  EXPECT_EQ(ApplyConfigFile(over, true, o), over + ": larger than 1 MiB: not a config file");
}

}  // namespace
}  // namespace vestrel::cli
