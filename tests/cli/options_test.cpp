// The command-line parser: each option in both of its forms, and the usage
// errors.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestrel::cli {
namespace {

using Args = std::vector<std::string>;

TEST(OptionsTest, DefaultsAreThoseOfTheWindowButTheFullReading) {
  const ParseResult r = ParseOptions({"site/index.html"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.rootPage, "site/index.html");
  EXPECT_EQ(r.options.scan, ScanMode::kFull);
  EXPECT_FALSE(r.options.fragments);
  EXPECT_FALSE(r.options.orphans);
  EXPECT_TRUE(r.options.listUnused);
  EXPECT_FALSE(r.options.listExternal);
  EXPECT_EQ(r.options.color, ColorWhen::kAuto);
  EXPECT_FALSE(r.options.rootDir.has_value());
  EXPECT_EQ(r.options.indexFiles, Args({"index.html", "index.htm", "index.shtml"}));
}

TEST(OptionsTest, IndexFilesAreAListOfNames) {
  EXPECT_EQ(ParseOptions({"--index-files", "default.htm", "a.html"}).options.indexFiles,
            Args{"default.htm"});
  EXPECT_EQ(ParseOptions({"--index-files=home.html,index.php", "a.html"}).options.indexFiles,
            Args({"home.html", "index.php"}));
}

TEST(OptionsTest, ParsesEveryOptionInEitherForm) {
  const ParseResult r = ParseOptions(
      {"--no-unused", "--external", "--root-dir", "www", "--color=never", "index.html"});
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.options.listUnused);
  EXPECT_TRUE(r.options.listExternal);
  EXPECT_EQ(r.options.rootDir, "www");
  EXPECT_EQ(r.options.color, ColorWhen::kNever);
  EXPECT_EQ(r.options.rootPage, "index.html");

  const ParseResult joined =
      ParseOptions({"index.html", "--root-dir=/srv/www", "--color", "always"});
  ASSERT_EQ(joined.error, "");
  EXPECT_EQ(joined.options.rootDir, "/srv/www");
  EXPECT_EQ(joined.options.color, ColorWhen::kAlways);
}

TEST(OptionsTest, ChoosesTheReadingAndItsChecks) {
  const ParseResult classic = ParseOptions({"--scan", "classic", "--orphans", "a.html"});
  ASSERT_EQ(classic.error, "");
  EXPECT_EQ(classic.options.scan, ScanMode::kClassic);
  EXPECT_TRUE(classic.options.orphans);
  // The fragment check is judged on the final reading, whatever the order.
  const ParseResult full = ParseOptions({"--fragments", "--scan=classic", "--scan=full", "a.html"});
  ASSERT_EQ(full.error, "");
  EXPECT_EQ(full.options.scan, ScanMode::kFull);
  EXPECT_TRUE(full.options.fragments);
}

TEST(OptionsTest, DoubleDashEndsTheOptions) {
  const ParseResult r = ParseOptions({"--", "--odd-name.html"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.rootPage, "--odd-name.html");
}

TEST(OptionsTest, HelpAndVersionNeedNoRootPage) {
  for (const Args& args : {Args{"-h"}, Args{"--help"}, Args{"index.html", "--help", "--bogus"}}) {
    const ParseResult r = ParseOptions(args);
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(r.options.showHelp);
  }
  const ParseResult v = ParseOptions({"--version"});
  EXPECT_EQ(v.error, "");
  EXPECT_TRUE(v.options.showVersion);
}

TEST(OptionsTest, ReportsUsageErrors) {
  struct Case {
    Args args;
    std::string error;
  };
  const Case cases[] = {
      {{}, "missing ROOT_PAGE"},
      {{"--external"}, "missing ROOT_PAGE"},
      {{"a.html", "b.html"}, "more than one ROOT_PAGE: b.html"},
      {{""}, "empty ROOT_PAGE"},
      {{"--bogus", "a.html"}, "unknown option --bogus"},
      {{"-x", "a.html"}, "unknown option -x"},
      {{"a.html", "--root-dir"}, "--root-dir needs a value"},
      {{"a.html", "--root-dir="}, "--root-dir needs a directory"},
      {{"a.html", "--color"}, "--color needs a value"},
      {{"a.html", "--color=sometimes"}, "--color must be auto, always or never, not 'sometimes'"},
      {{"a.html", "--external=yes"}, "unknown option --external=yes"},
      {{"a.html", "--index-files"}, "--index-files needs a value"},
      {{"a.html", "--index-files="}, "--index-files takes file names separated by commas, not ''"},
      {{"a.html", "--index-files=a.html,,b.html"},
       "--index-files takes file names separated by commas, not 'a.html,,b.html'"},
      {{"a.html", "--index-files=a.html,"},
       "--index-files takes file names separated by commas, not 'a.html,'"},
      {{"a.html", "--index-files=sub/index.html"},
       "--index-files takes file names separated by commas, not 'sub/index.html'"},
      {{"a.html", "--index-files=.."},
       "--index-files takes file names separated by commas, not '..'"},
      {{"a.html", "--scan"}, "--scan needs a value"},
      {{"a.html", "--scan=html5"}, "--scan must be full or classic, not 'html5'"},
      {{"--fragments", "--scan", "classic", "a.html"},
       "--fragments needs --scan full: the classic reading ignores every link with a fragment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(ParseOptions(c.args).error, c.error);
  }
}

TEST(OptionsTest, VersionComesFromTheProject) {
  EXPECT_EQ(VersionText(), std::string("vestrel-check ") + VESTREL_VERSION + "\n");
}

}  // namespace
}  // namespace vestrel::cli
