// vestrel-check --baseline as a pull request's check runs it: a first run's
// JSON report, a change to the site that breaks one link and fixes another,
// and a second run against that report, in every format; and a moved link
// from a scripted server on 127.0.0.1 in the formats, changing no status.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "run_process.h"
#include "support/temp_dir.h"
#include "verify/scripted_server.h"

namespace vestrel {
namespace {

using testing::Answer;
using testing::ProcessResult;
using testing::Response;
using testing::ScriptedServer;
using testing::TempDir;

// Each test gets a fresh pair of directories: site is what the program checks, and work takes the
// reports, so that no report ever becomes a file of the checked site.
class BaselineCommandTest : public ::testing::Test {
 protected:
  // The arguments are taken by value, so the program and its fixed options go in front and the
  // site's directory comes last. Callers pass options only. The language is fixed because the
  // tests look for English messages.
  ProcessResult Check(std::vector<std::string> args) {
    args.insert(args.begin(), {VESTREL_CHECK_PATH, "--lang", "en", "--no-unused"});
    args.push_back(site.dir());
    return testing::RunProcess(args);
  }

  // The name is appended to work's directory as it stands. A report that was not written reads as
  // "", which the JSON parser then refuses with an exception.
  std::string Read(const std::string& name) const {
    std::ifstream in(work.dir() + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempDir site;
  TempDir work;
};

TEST_F(BaselineCommandTest, ARoundTripMarksNewKnownAndFixedInEveryFormat) {
  site.Write("index.html", "<a href=\"old.html\">o</a>\n<a href=\"soon.html\">s</a>\n");
  const std::string base = work.dir() + "base.json";
  // An assertion, since everything below needs the report this run writes to base.json.
  ASSERT_EQ(Check({"--format", "json=" + base}).exitCode, 1);

  // One link fixed, one broken, the old one pushed down a line.
  site.Write("soon.html", "<p>here now</p>");
  site.Write("index.html",
             "<p>intro</p>\n<a href=\"old.html\">o</a>\n<a href=\"soon.html\">s</a>\n"
             "<a href=\"new.html\">n</a>\n");
  const std::vector<std::string> formats = {"json",     "sarif", "junit", "github",
                                            "markdown", "html",  "lines"};
  // One run writes all formats, so each is judged on the same findings.
  std::vector<std::string> args = {"--baseline", base};
  for (const std::string& format : formats) {
    args.push_back("--format");
    args.push_back(format + "=" + work.dir() + "out." + format);
  }
  // Without "=file" the text report goes to standard output, where result.out is searched below.
  args.push_back("--format");
  args.push_back("text");
  const ProcessResult result = Check(args);
  EXPECT_EQ(result.exitCode, 1) << result.err;

  const nlohmann::json json = nlohmann::json::parse(Read("out.json"));
  // Only links still broken are listed here, old.html and new.html; the fixed one stands apart
  // under baseline.
  ASSERT_EQ(json["brokenLinks"].size(), 2u);
  for (const nlohmann::json& link : json["brokenLinks"])
    EXPECT_EQ(link["baseline"], link["link"] == "new.html" ? "new" : "known") << link;
  ASSERT_EQ(json["baseline"]["fixed"].size(), 1u);
  EXPECT_EQ(json["baseline"]["fixed"][0]["value"], "soon.html");
  EXPECT_EQ(json["summary"]["newFindings"], 1);

  const nlohmann::json sarif = nlohmann::json::parse(Read("out.sarif"));
  std::vector<std::string> states;
  for (const nlohmann::json& r : sarif["runs"][0]["results"])
    states.push_back(r["baselineState"].get<std::string>());
  // In the order of the page: old.html, then new.html. The fixed soon.html has no place in this
  // run's page order and comes last.
  EXPECT_EQ(states, (std::vector<std::string>{"unchanged", "new", "absent"}));

  const std::string github = Read("out.github");
  EXPECT_NE(github.find("new.html"), std::string::npos);
  EXPECT_EQ(github.find("'old.html'"), std::string::npos) << github;

  const std::string markdown = Read("out.markdown");
  // A missing new.html would give npos, the largest value, and so fail the comparison.
  EXPECT_LT(markdown.find("new.html"), markdown.find("old.html"));
  EXPECT_NE(markdown.find("soon.html"), std::string::npos);
  const std::string html = Read("out.html");
  EXPECT_LT(html.find("new.html"), html.find("old.html"));
  EXPECT_NE(html.find("fixed-findings"), std::string::npos);

  // Two links are broken, but only the new one counts as a failure.
  EXPECT_NE(Read("out.junit").find("failures=\"1\""), std::string::npos);
  const std::string lines = Read("out.lines");
  EXPECT_NE(lines.find("new.html"), std::string::npos);
  EXPECT_EQ(lines.find("'old.html'"), std::string::npos);
  EXPECT_NE(lines.find("fixed: Broken link 'soon.html'"), std::string::npos);
  EXPECT_NE(result.out.find(": 1 new, 1 known, 1 fixed"), std::string::npos) << result.out;

  // Any report is a baseline for the next: against this run's, nothing new.
  const ProcessResult again = Check({"--baseline", work.dir() + "out.json"});
  // Both broken links are known by now, so the status is 0; with --fail-on all, known findings
  // count too and it is 1 again.
  EXPECT_EQ(again.exitCode, 0) << again.out;
  EXPECT_EQ(Check({"--baseline", work.dir() + "out.json", "--fail-on", "all"}).exitCode, 1);
}

// With nothing to compare with, every broken link counts, so --fail-on all changes no output and
// the status is 1.
TEST_F(BaselineCommandTest, WithoutABaselineTheTextReportIsAsBefore) {
  site.Write("index.html", "<a href=\"gone.html\">g</a>\n");
  const ProcessResult plain = Check({});
  const ProcessResult all = Check({"--fail-on", "all"});
  EXPECT_EQ(plain.out, all.out);
  EXPECT_EQ(plain.out.find("Baseline"), std::string::npos);
  EXPECT_EQ(plain.exitCode, 1);
}

TEST_F(BaselineCommandTest, ABaselineThatIsNoReportStopsTheRunNamingIt) {
  site.Write("index.html", "<a href=\"gone.html\">g</a>\n");
  const std::string sarif = work.dir() + "links.sarif";
  // A SARIF report is valid JSON, so the refusal below must come from its content and not from a
  // parse error.
  ASSERT_EQ(Check({"--format", "sarif=" + sarif}).exitCode, 1);
  const ProcessResult result = Check({"--baseline", sarif});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find(sarif + ": not a JSON report of vestrel-check"), std::string::npos)
      << result.err;
  EXPECT_EQ(Check({"--fail-on", "some"}).exitCode, 2);
}

TEST_F(BaselineCommandTest, TheSitesOwnConfigCannotNameABaseline) {
  site.Write("index.html", "<p>x</p>\n");
  site.Write("vestrel.toml", "baseline = \"/tmp/elsewhere.json\"\n");
  // The page has no links, so the status 2 can only come from the config file, which is picked up
  // without being named.
  EXPECT_EQ(Check({}).exitCode, 2);
}

// /old answers 301 and /temp 302, both leading to a page that answers 200. Both links work, so the
// status is 0, and only the permanent move is told.
TEST_F(BaselineCommandTest, AMovedLinkIsAWarningInTheFormatsAndChangesNoStatus) {
  ScriptedServer server;
  server.Handle("/old", Answer(Response(301, "", "Location: " + server.Url("/new") + "\r\n")));
  server.Handle("/new", Answer(Response(200, "")));
  server.Handle("/temp", Answer(Response(302, "", "Location: " + server.Url("/new") + "\r\n")));
  site.Write("index.html", "<a href=\"" + server.Url("/old") + "\">o</a>\n<a href=\"" +
                               server.Url("/temp") + "\">t</a>\n");
  const ProcessResult result =
      Check({"--verify", "--format", "json=" + work.dir() + "r.json", "--format", "lines"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const nlohmann::json json = nlohmann::json::parse(Read("r.json"));
  const nlohmann::json& links = json["verification"]["links"];
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]["movedTo"], server.Url("/new"));
  // contains is used because operator[] on a constant JSON object must not be given a key that is
  // absent.
  EXPECT_FALSE(links[1].contains("movedTo"));
  EXPECT_EQ(json["summary"]["movedLinks"], 1);
  EXPECT_NE(result.out.find("warning: '" + server.Url("/old") + "' has moved permanently to '" +
                            server.Url("/new") + "'"),
            std::string::npos)
      << result.out;
}

}  // namespace
}  // namespace vestrel
