// --ignore-case over a small site: links that name files only in another
// letter case reach them (the file is scanned, its own links checked) and
// are 'case' warnings in every format but the Japanese text report, which
// simply no longer lists them; a name two files share but for case, and a
// run without the option, keep the link broken.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "run_process.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::ProcessResult;
using testing::RunProcess;
using testing::TempDir;

class IgnoreCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site.Write("index.html",
               "<a href=\"Sub/Page.html\">page</a>\n"
               "<a href=\"SUB/\">index</a>\n"
               "<a href=\"twice.html\">ambiguous</a>\n");
    // Reached only through the link in another case: its broken link shows
    // that the file was scanned.
    site.Write("sub/page.html", "<a href=\"gone.html\">gone</a>\n");
    site.Write("sub/index.html", "x");
    site.Write("Twice.HTML", "x");
    site.Write("TWICE.html", "x");
  }

  ProcessResult Check(std::vector<std::string> args) {
    args.insert(args.begin(), {VESTREL_CHECK_PATH, "--no-unused"});
    args.push_back(site.dir() + "index.html");
    return RunProcess(args);
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(work.dir() + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempDir site;
  TempDir work;
};

TEST_F(IgnoreCaseTest, TheFileInAnotherCaseIsReachedAndWarnedAboutInEveryFormat) {
  const std::vector<std::string> formats = {"json",     "sarif", "junit", "github",
                                            "markdown", "html",  "lines"};
  std::vector<std::string> args = {"--ignore-case", "--lang", "en"};
  for (const std::string& format : formats) {
    args.push_back("--format");
    args.push_back(format + "=" + work.dir() + format);
  }
  const ProcessResult run = Check(args);
  EXPECT_EQ(run.exitCode, 1) << run.err;  // the ambiguous link and gone.html

  const nlohmann::json json = nlohmann::json::parse(Read("json"));
  std::vector<std::string> broken;
  for (const auto& link : json["brokenLinks"]) broken.push_back(link["link"]);
  EXPECT_EQ(broken, (std::vector<std::string>{"twice.html", "gone.html"}));
  std::vector<std::pair<std::string, std::string>> cased;
  for (const auto& link : json["letterCaseLinks"])
    cased.emplace_back(link["link"], link["target"]["relative"]);
  EXPECT_EQ(cased, (std::vector<std::pair<std::string, std::string>>{
                       {"Sub/Page.html", "sub/page.html"}, {"SUB/", "sub/index.html"}}));
  EXPECT_EQ(json["summary"]["letterCaseLinks"], 2);

  const nlohmann::json sarif = nlohmann::json::parse(Read("sarif"));
  size_t caseResults = 0;
  for (const auto& result : sarif["runs"][0]["results"]) {
    if (result["ruleId"] != "case") continue;
    ++caseResults;
    EXPECT_EQ(result["level"], "warning");
  }
  EXPECT_EQ(caseResults, 2u);

  for (const char* format : {"junit", "github", "markdown", "html", "lines"}) {
    const std::string report = Read(format);
    EXPECT_NE(report.find("Sub/Page.html"), std::string::npos) << format << "\n" << report;
    EXPECT_NE(report.find("another letter case"), std::string::npos) << format << "\n" << report;
  }
  EXPECT_NE(Read("lines").find("index.html:1:10: warning: Link 'Sub/Page.html' names "
                               "sub/page.html in another letter case"),
            std::string::npos)
      << Read("lines");
  EXPECT_NE(Read("github").find("::warning "), std::string::npos);
}

TEST_F(IgnoreCaseTest, TheTextReportsInEachLanguage) {
  const ProcessResult english = Check({"--ignore-case", "--lang", "en"});
  const size_t section = english.out.find("\nLinks in another letter case\n");
  ASSERT_NE(section, std::string::npos) << english.out;
  EXPECT_NE(english.out.find("Line=     1  :  " + site.dir() + "sub/page.html\n", section),
            std::string::npos)
      << english.out;
  EXPECT_NE(english.out.find("  Links in another letter case : 2\n"), std::string::npos);

  const ProcessResult japanese = Check({"--ignore-case", "--lang", "ja"});
  const ProcessResult classic = Check({"--lang", "ja"});
  EXPECT_EQ(japanese.out.find("Page.html"), std::string::npos) << japanese.out;
  EXPECT_EQ(japanese.out.find("SUB"), std::string::npos) << japanese.out;
  EXPECT_NE(japanese.out.find("twice.html"), std::string::npos) << japanese.out;
  // Without the option the links in another case are broken, as always.
  EXPECT_NE(classic.out.find(site.dir() + "Sub/Page.html"), std::string::npos) << classic.out;
  EXPECT_NE(classic.out.find(site.dir() + "SUB/"), std::string::npos) << classic.out;
}

TEST_F(IgnoreCaseTest, WithoutTheOptionNoFormatHasTheKind) {
  const ProcessResult run = Check({"--format", "json"});
  const nlohmann::json json = nlohmann::json::parse(run.out);
  EXPECT_FALSE(json.contains("letterCaseLinks"));
  EXPECT_FALSE(json["summary"].contains("letterCaseLinks"));
  std::vector<std::string> broken;
  for (const auto& link : json["brokenLinks"]) broken.push_back(link["link"]);
  EXPECT_EQ(broken, (std::vector<std::string>{"Sub/Page.html", "SUB/", "twice.html"}));
}

}  // namespace
}  // namespace vestrel
