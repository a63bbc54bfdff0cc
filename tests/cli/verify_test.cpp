// vestrel-check's external-link steps, run as a child process over a fixture
// page whose external links point at a scripted server on 127.0.0.1:
// --verify, --list-external, --list-unconfirmed, Ctrl-C and the progress line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "run_process.h"
#include "support/temp_dir.h"
#include "verify/scripted_server.h"

namespace vestrel {
namespace {

using testing::Answer;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::ReceivedRequest;
using testing::Reply;
using testing::Response;
using testing::ScriptedServer;
using testing::TempDir;

// What stderr carries when a signal stops the run. The stop tests look for it, and the time-limit
// test requires that it is absent.
constexpr char kStopMessage[] = "報告: 中断しました\n";

// Each test gets its own server and its own empty site directory. Site writes the root page, Check
// runs the program over it, and the test then compares the report with the requests the server
// counted.
class VerifyCommandTest : public ::testing::Test {
 protected:
  /// A site whose root page links, one link a line, to `paths` on the server.
  std::string Site(const std::vector<std::string>& paths) {
    std::string page;
    for (const std::string& path : paths) page += "<a href=\"" + server.Url(path) + "\">x</a>\n";
    return site.Write("index.html", page);
  }

  ProcessResult Check(std::vector<std::string> args, const ProcessOptions& options = {}) {
    // The fixed options go in front, so an option that a test passes comes later on the command
    // line: "--lang en" from a test takes effect over the "--lang ja" set here. The expected
    // Japanese texts depend on this language, and --no-unused keeps the unused sections out of the
    // reports compared.
    args.insert(args.begin(), {VESTREL_CHECK_PATH, "--lang", "ja", "--no-unused"});
    return testing::RunProcess(args, options);
  }

  /// The report from the line `first` on.
  static std::string From(const std::string& out, const std::string& first) {
    const size_t start = out.find(first);
    // A missing line gives an empty string, so the comparison fails and prints the difference,
    // where substr(npos) would throw.
    return start == std::string::npos ? "" : out.substr(start);
  }

  ScriptedServer server;
  TempDir site;
};

TEST_F(VerifyCommandTest, HelpNamesTheExternalLinkOptions) {
  const ProcessResult help = testing::RunProcess({VESTREL_CHECK_PATH, "--help"});
  // 130 is the exit status of a run stopped by Ctrl-C, 128 + 2, which the help has to document
  // too.
  for (const char* option : {"--verify", "--list-external", "--list-unconfirmed", "130"})
    EXPECT_THAT(help.out, HasSubstr(option));
}

TEST_F(VerifyCommandTest, VerifyReportsEachLinkAndExitsWithThreeWhenOneStaysUnconfirmed) {
  // Only /ok gets a handler. The server answers a path without one with 404, which is how /gone
  // becomes unconfirmed here and in the tests below.
  server.Handle("/ok", Answer(Response(200, "")));
  const std::string index = Site({"/ok", "/gone"});
  const ProcessResult r = Check({"--verify", index});
  EXPECT_EQ(r.exitCode, 3);
  // The comparison runs to the end of the output, so nothing may follow the closing line. Each
  // link's line holds its line number, the verdict, an empty field and the URL, separated by tabs.
  EXPECT_EQ(From(r.out, index + "\n"), index + "\n0\t確認\t\t" + server.Url("/ok") +
                                           "\n1\t不明\t\t" + server.Url("/gone") +
                                           "\n終了しました\n");
  EXPECT_EQ(server.Requests("/gone"), 1);  // a 404 is definitive
  // The notice comes twice, once for the check of the local links and once for the verification.
  EXPECT_THAT(r.err, HasSubstr("報告: 終了しました\n報告: 終了しました\n"));
}

// A machine format carries the verdicts itself; the listings, which belong
// to the text report, add nothing to it.
TEST_F(VerifyCommandTest, VerdictsInTheJsonReport) {
  server.Handle("/ok", Answer(Response(200, "")));
  const std::string index = Site({"/ok", "/gone"});
  const ProcessResult r = Check({"--verify", "--list-unconfirmed", "--format", "json", index});
  EXPECT_EQ(r.exitCode, 3);
  // Checked before parsing, so that bad output is printed with the failure instead of ending the
  // test with a parse exception.
  ASSERT_TRUE(nlohmann::json::accept(r.out)) << r.out;
  const nlohmann::json report = nlohmann::json::parse(r.out);
  const nlohmann::json& links = report["verification"]["links"];
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]["url"], server.Url("/ok"));
  EXPECT_EQ(links[0]["line"], 1);
  EXPECT_EQ(links[0]["confirmed"], true);
  EXPECT_EQ(links[1]["confirmed"], false);
  EXPECT_EQ(links[1]["reason"], "status 404");
  // A change of the report's schema version has to be made here as well.
  EXPECT_EQ(report["schemaVersion"], "1.5");
  EXPECT_EQ(report["verification"]["stopped"], false);
  EXPECT_EQ(report["summary"]["unconfirmedLinks"], 1);
}

// The site's own URL names the build: its links and sitemap are checked on
// disk, and the server that would serve it sees no request for them.
TEST_F(VerifyCommandTest, TheSiteOwnUrlsAreCheckedOnDiskAndNeverRequested) {
  server.Handle("/elsewhere", Answer(Response(200, "")));
  site.Write("guide.html", "");
  // One sitemap entry names a file that exists and one a file that does not, so exactly one is
  // reported missing.
  site.Write("sitemap.xml", "<urlset><url><loc>" + server.Url("/v2/guide.html") +
                                "</loc></url><url><loc>" + server.Url("/v2/missing.html") +
                                "</loc></url></urlset>");
  // With /v2/ standing for the site directory, the first link is found on disk, the second is
  // broken and the third is the site's own root. Only /elsewhere lies outside that prefix and is
  // left for the network.
  const std::string index = Site({"/v2/guide.html", "/v2/gone.html", "/v2/", "/elsewhere"});
  const ProcessResult r =
      Check({"--verify", "--site-url", server.Url("/v2/"), "--format", "json", index});
  // The broken local link decides the status; the one external link is confirmed.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  const nlohmann::json report = nlohmann::json::parse(r.out);
  EXPECT_EQ(report["summary"]["brokenLinks"], 1);
  EXPECT_EQ(report["brokenLinks"][0]["target"]["relative"], "gone.html");
  EXPECT_EQ(report["summary"]["sitemapMissing"], 1);
  EXPECT_EQ(report["sitemapMissing"][0]["target"]["relative"], "missing.html");
  ASSERT_EQ(report["verification"]["links"].size(), 1u);
  EXPECT_EQ(report["verification"]["links"][0]["url"], server.Url("/elsewhere"));
  // The sitemap and robots.txt are on the list because they too must be taken from disk, or not at
  // all, and never fetched from the site's own URL.
  for (const char* path : {"/v2/guide.html", "/v2/gone.html", "/v2/", "/v2/missing.html",
                           "/v2/sitemap.xml", "/v2/robots.txt"})
    EXPECT_EQ(server.Requests(path), 0) << path;
  EXPECT_EQ(server.Requests("/elsewhere"), 1);
}

// Blocked links are apart from the unconfirmed ones, and fail the run only
// when asked; a flaky link fails it only after --fail-after runs in a row.
TEST_F(VerifyCommandTest, BlockedLinksFailTheRunOnlyWhenAsked) {
  // Two different signs of a wall against robots: a status of 999 alone, and a 403 that counts as
  // a challenge through its cf-mitigated header. The reasons expected below tell them apart.
  server.Handle("/linkedin", Answer(Response(999, "")));
  server.Handle("/challenge", Answer(Response(403, "", "cf-mitigated: challenge\r\n")));
  const std::string index = Site({"/linkedin", "/challenge"});
  const ProcessResult r = Check({"--verify", "--format", "json", index});
  // Neither link was confirmed, yet the run passes, because blocked links are counted in
  // blockedLinks and not in unconfirmedLinks.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json report = nlohmann::json::parse(r.out);
  EXPECT_EQ(report["summary"]["unconfirmedLinks"], 0);
  EXPECT_EQ(report["summary"]["blockedLinks"], 2);
  const nlohmann::json& links = report["verification"]["links"];
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]["blocked"], true);
  EXPECT_EQ(links[0]["reason"], "status 999, refused to robots");
  EXPECT_EQ(links[1]["reason"], "status 403, a challenge to robots (cf-mitigated)");
  // When asked for, blocked links give the same exit status as unconfirmed ones.
  EXPECT_EQ(Check({"--verify", "--fail-on-blocked", index}).exitCode, 3);
  // The lines format names the kind apart.
  const ProcessResult lines = Check({"--verify", "--format", "lines", "--lang", "en", index});
  EXPECT_THAT(lines.out, HasSubstr("A wall against robots answered"));
  // The text for unconfirmed links must be absent, since both links here are blocked.
  EXPECT_THAT(lines.out, Not(HasSubstr("No request confirmed")));
}

TEST_F(VerifyCommandTest, AFailingLinkFailsTheRunAfterItsRunsInARow) {
  // /flaky has no handler yet, so the first three runs get a 404.
  const std::string index = Site({"/flaky"});
  const std::string cache = site.dir() + "verdicts.json";
  // Each run is a new process, so the count can only come from the cache file. Runs 1 and 2 stay
  // below the limit of 3 and exit with 0; run 3 reaches it and exits with 3.
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    const ProcessResult r =
        Check({"--verify", "--cache", cache, "--fail-after", "3", "--format", "json", index});
    EXPECT_EQ(r.exitCode, run < 3 ? 0 : 3) << r.err;
    const nlohmann::json report = nlohmann::json::parse(r.out);
    const nlohmann::json& link = report["verification"]["links"][0];
    EXPECT_EQ(link["confirmed"], false);
    EXPECT_EQ(link["failingRuns"], run);
    EXPECT_TRUE(link["failingSince"].is_number_integer());
  }
  // Confirmed once, the streak is over.
  server.Handle("/flaky", Answer(Response(200, "")));
  EXPECT_EQ(Check({"--verify", "--cache", cache, "--fail-after", "3", "--cache-age", "0", index})
                .exitCode,
            0);
  server.Handle("/flaky", Answer(Response(500, "")));
  // The cache now holds a confirmed verdict for this link. Without --cache-age 0 that verdict
  // would be used and the 500 never seen. --retries 0 leaves the failure at a single attempt.
  const ProcessResult again =
      Check({"--verify", "--cache", cache, "--fail-after", "3", "--cache-age", "0", "--retries",
             "0", "--format", "json", index});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  // The streak starts again at 1, below the limit of 3. Had the earlier failures still counted,
  // this would be the fourth and the run would exit with 3.
  EXPECT_EQ(nlohmann::json::parse(again.out)["verification"]["links"][0]["failingRuns"], 1);
}

TEST_F(VerifyCommandTest, VerifyExitsWithZeroWhenEveryLinkIsConfirmed) {
  server.Handle("/ok", Answer(Response(200, "")));
  // The page links to the same URL twice.
  const ProcessResult r = Check({"--verify", Site({"/ok", "/ok"})});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(server.Requests("/ok"), 1);  // one request per distinct URL
}

// A broken local link outranks an unconfirmed external one; a config file
// that --config names can ask for the verification as well as the command
// line (a site's own may not: it would make the checker fetch what it names).
TEST_F(VerifyCommandTest, BrokenLocalLinkExitsWithOneWhateverTheVerificationGave) {
  server.Handle("/ok", Answer(Response(200, "")));
  // The rows cover the four combinations of a good or broken local link with a confirmed or
  // unconfirmed external one. A broken local link gives 1 in both of its rows; 3 appears only when
  // the local link is good.
  struct Case {
    std::string localLink;
    std::string externalPath;
    int status;
  };
  const Case cases[] = {
      {"index.html", "/ok", 0},
      {"index.html", "/gone", 3},
      {"gone.html", "/gone", 1},
      {"gone.html", "/ok", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.localLink + " " + c.externalPath);
    // A directory of its own for each row, apart from the fixture's site.
    TempDir fixture;
    const std::string index =
        fixture.Write("index.html", "<a href=\"" + c.localLink + "\">x</a>\n<a href=\"" +
                                        server.Url(c.externalPath) + "\">y</a>\n");
    const std::string toml = fixture.Write("vestrel.toml", "verify = true\n");
    const ProcessResult r = Check({"--config", toml, index});
    EXPECT_EQ(r.exitCode, c.status) << r.out << r.err;
    // The exit status alone would not show that the config file turned the verification on: the
    // rows expecting 0 and 1 would pass without it. The URL in the report does.
    EXPECT_THAT(r.out, HasSubstr(server.Url(c.externalPath))) << "not verified";
  }
}

TEST_F(VerifyCommandTest, ListingsFollowTheVerification) {
  server.Handle("/ok", Answer(Response(200, "")));
  const std::string index = Site({"/ok", "/gone"});
  const ProcessResult r = Check({"--verify", "--list-external", "--list-unconfirmed", index});
  EXPECT_EQ(r.exitCode, 3);
  const std::string ok = server.Url("/ok");
  const std::string gone = server.Url("/gone");
  // After the verification's closing line come all external links with their count, then the
  // unconfirmed ones with theirs. The number before each URL is its line, from 0, so /gone keeps
  // its 1 in both lists.
  EXPECT_EQ(From(r.out, "終了しました\n"), "終了しました\n" + index + "\n\t0\t" + ok + "\n\t1\t" +
                                               gone + "\n\n2のリンクがありました\n" + index +
                                               "\n\t1\t" + gone +
                                               "\n\n 1　ヶ所の不明リンクがありました\n");
}

TEST_F(VerifyCommandTest, ListingsWithoutVerifyTouchNoNetworkAndKeepTheExitStatus) {
  const std::string index = Site({"/a"});
  const ProcessResult r = Check({"--list-unconfirmed", index});
  EXPECT_EQ(r.exitCode, 0);
  // Without a verification nothing has been confirmed, so the link is listed as unconfirmed, but
  // that does not change the exit status.
  EXPECT_THAT(r.out, HasSubstr("\n 1　ヶ所の不明リンクがありました\n"));
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(VerifyCommandTest, CtrlCStopsTheVerificationAndCancelsTheRequest) {
  // Written by the test's thread in onStarted and read by the handler of the request, hence
  // atomic. 0 means that the id is not known yet.
  std::atomic<int> child{0};
  // The request can arrive before onStarted has stored the child's id. The handler has to wait for
  // it, since kill with the id 0 would signal the test's own process group.
  server.Handle("/silent", [&child](const ReceivedRequest&, Reply& reply) {
    while (child == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(child, SIGINT);
    // No reply is sent, so the request can end only when the client gives it up.
    reply.WaitForClientClose();
  });
  server.Handle("/ok", Answer(Response(200, "")));
  const std::string index = Site({"/silent", "/ok"});
  ProcessOptions options;
  options.onStarted = [&child](int pid) { child = pid; };
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult r = Check({"--verify", "--list-external", index}, options);
  // Far sooner than the 10-second time-out of the request under way.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_EQ(r.exitCode, 130);
  EXPECT_THAT(r.err, HasSubstr(kStopMessage));
  // The first record is unfinished: no verdict comes, the second's neither.
  EXPECT_EQ(From(r.out, "Ｃｈｅｃｋ終了\n"), "Ｃｈｅｃｋ終了\n");
  // The cancelled request is not tried again.
  EXPECT_EQ(server.Requests("/silent"), 1);
}

// A stop signal during the verification of a machine format: the stop is
// said once, no report is written and no temporary file stays; the exit
// status is 128 + the signal.
TEST_F(VerifyCommandTest, StopSignalsEndTheVerificationOnce) {
  // Both values are shared with the handler, which is set up once and serves all three runs.
  std::atomic<int> child{0};
  std::atomic<int> signal{0};
  server.Handle("/silent", [&](const ReceivedRequest&, Reply& reply) {
    while (child == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(child, signal);
    reply.WaitForClientClose();
  });
  const std::string index = Site({"/silent"});
  const struct {
    int signal;
    int exitCode;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    // Reset before each run, or the handler would send the signal to the id of the previous child,
    // which has already ended.
    child = 0;
    signal = c.signal;
    // Empty at the start of each run, so any entry found afterwards is a report or a temporary
    // file left behind.
    TempDir out;
    ProcessOptions options;
    options.onStarted = [&child](int pid) { child = pid; };
    const ProcessResult r = Check(
        {"--verify", "--format", "json", "--output", out.dir() + "report.json", index}, options);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, "");
    const size_t first = r.err.find(kStopMessage);
    EXPECT_NE(first, std::string::npos) << r.err;
    // The search starts one byte after the first match, so it finds only a second message.
    EXPECT_EQ(r.err.find(kStopMessage, first + 1), std::string::npos) << "said twice: " << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(out.dir()));
  }
}

TEST_F(VerifyCommandTest, RetriesSetTheAttemptsOfAFailureThatMayPass) {
  server.Handle("/broken", Answer(Response(500, "")));
  const std::string index = Site({"/broken"});
  // The server's count grows over both runs, so each run is measured by the difference: with 0
  // retries it goes from 0 to 1, with 1 retry from 1 to 3, which is 2 attempts.
  int before = 0;
  for (const int retries : {0, 1}) {
    SCOPED_TRACE(retries);
    const ProcessResult r = Check({"--verify", "--retries", std::to_string(retries), index});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(server.Requests("/broken") - before, retries + 1);
    before = server.Requests("/broken");
  }
}

// Links that would hang for minutes each end with the time limit: unconfirmed
// with its reason in every format, exit status 3 rather than a stop's 130.
TEST_F(VerifyCommandTest, TheTimeLimitEndsTheVerificationWithAVerdictForEveryLink) {
  server.Handle("/ok", Answer(Response(200, "")));
  // These two paths accept the request and never answer, so only the client can end it.
  for (const char* path : {"/silent1", "/silent2"})
    server.Handle(path, [](const ReceivedRequest&, Reply& reply) { reply.WaitForClientClose(); });
  const std::string index = Site({"/ok", "/silent1", "/silent2"});
  const std::string reason = "not finished within --verify-timeout 1s";
  for (const char* format : {"text", "json", "sarif", "junit", "github", "markdown", "html"}) {
    SCOPED_TRACE(format);
    // The 60 seconds allowed to a request are far above the limit of 1 second for the whole
    // verification, so it is the latter that ends the silent requests.
    const ProcessResult r = Check({"--verify", "--reasons", "--timeout=60", "--verify-timeout=1s",
                                   "--format", format, index});
    EXPECT_EQ(r.exitCode, 3);
    // Two, because /ok has its answer before the limit passes.
    EXPECT_THAT(r.err, HasSubstr("--verify-timeout 1s passed; 2 links not finished by then are "
                                 "unconfirmed"));
    EXPECT_THAT(r.err, Not(HasSubstr(kStopMessage)));
    const std::string& out = r.out;
    for (const char* path : {"/silent1", "/silent2"}) {
      const size_t at = out.find(server.Url(path));
      ASSERT_NE(at, std::string::npos) << r.out;
      // The reason is looked for after the URL, since the formats differ in what they put between
      // the two.
      EXPECT_NE(out.find(reason, at), std::string::npos) << r.out;
    }
    if (std::string(format) == "text") {
      EXPECT_EQ(From(r.out, index + "\n"), index + "\n0\t確認\t\t" + server.Url("/ok") +
                                               "\n1\t不明\t\t" + server.Url("/silent1") + "\t" +
                                               reason + "\n2\t不明\t\t" + server.Url("/silent2") +
                                               "\t" + reason + "\n終了しました\n");
    }
    if (std::string(format) == "json") {
      const nlohmann::json report = nlohmann::json::parse(r.out);
      // A run ended by the time limit counts as complete: every link has a verdict, and the one
      // confirmed in time keeps it.
      EXPECT_EQ(report["verification"]["stopped"], false);
      EXPECT_EQ(report["verification"]["links"][0]["confirmed"], true);
      EXPECT_EQ(report["verification"]["links"][2]["reason"], reason);
    }
  }
}

TEST_F(VerifyCommandTest, ReasonsFollowTheUnconfirmedLinksWhenAskedFor) {
  server.Handle("/ok", Answer(Response(200, "")));
  const std::string index = Site({"/ok", "/gone"});
  const ProcessResult r = Check({"--verify", "--reasons", index});
  EXPECT_EQ(r.exitCode, 3);
  // The reason is one more field after a tab, on the unconfirmed link's line only; the confirmed
  // link's line is the same as without --reasons.
  EXPECT_EQ(From(r.out, index + "\n"), index + "\n0\t確認\t\t" + server.Url("/ok") +
                                           "\n1\t不明\t\t" + server.Url("/gone") +
                                           "\tstatus 404\n終了しました\n");
}

TEST_F(VerifyCommandTest, UserAgentAndAcceptedStatusesAreTheUsers) {
  server.Handle("/robots-refused", Answer(Response(403, "")));
  // The only link answers 403, so the exit status is 0 only if the accepted list is applied.
  const ProcessResult r = Check(
      {"--verify", "--user-agent", "Bot/2", "--accept=200-299,403", Site({"/robots-refused"})});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  // Exactly one request, which also makes the index below valid.
  ASSERT_EQ(server.Received().size(), 1u);
  EXPECT_EQ(server.Received()[0].HeaderValue("User-Agent"), "Bot/2");
}

TEST_F(VerifyCommandTest, ABadListOfStatusesStopsBeforeTheCheck) {
  // The list is refused while the options are read, with status 2 as for other usage errors, so
  // there is neither a report nor a request.
  const ProcessResult r = Check({"--verify", "--accept", "2xx", Site({"/ok"})});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, HasSubstr("--accept takes statuses from 100 to 599"));
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(VerifyCommandTest, TheCacheSparesTheNextRunItsRequests) {
  server.Handle("/ok", Answer(Response(200, "")));
  const std::string index = Site({"/ok", "/gone"});
  const std::string cache = site.dir() + "verdicts.json";
  const ProcessResult first = Check({"--verify", "--cache", cache, index});
  EXPECT_EQ(first.exitCode, 3);
  EXPECT_THAT(first.err, HasSubstr("--cache: " + cache + ": not found; a new cache is made"));
  // Owner-only (the umask takes from it, never adds): its URLs may hold passwords.
  struct stat status {};
  ASSERT_EQ(stat(cache.c_str(), &status), 0);
  // The mask covers the rights of the group and of others; all six bits must be clear.
  EXPECT_EQ(status.st_mode & 0077, 0u);
  const ProcessResult second = Check({"--verify", "--cache", cache, index});
  EXPECT_EQ(second.exitCode, 3);
  EXPECT_THAT(second.err, Not(HasSubstr("--cache")));
  // The report does not show that one verdict came from the cache.
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(server.Requests("/ok"), 1);    // confirmed: held by the cache
  EXPECT_EQ(server.Requests("/gone"), 2);  // unconfirmed: asked every time
  // An age of 0 holds nothing.
  Check({"--verify", "--cache", cache, "--cache-age=0", index});
  EXPECT_EQ(server.Requests("/ok"), 2);
}

// A file that is not recognisably this cache is never written over.
TEST_F(VerifyCommandTest, AFileThatIsNotTheCacheIsLeftAloneWithOneWarning) {
  server.Handle("/ok", Answer(Response(200, "")));
  // The first file is valid JSON that belongs to something else; the second begins like a cache
  // but is cut off in the middle.
  const struct {
    const char* name;
    const char* content;
    const char* warning;
  } cases[] = {
      {"package.json", R"({"name": "site", "version": "1.0.0"})", "not a verdict cache"},
      {"verdicts.json", "{\"vestrelVerdictCache\": 1, \"con", "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cache = site.Write(c.name, c.content);
    const ProcessResult r = Check({"--verify", "--cache", cache, Site({"/ok"})});
    EXPECT_EQ(r.exitCode, 0);
    // First and last match at the same place means that the option is named once, so there is a
    // single warning.
    EXPECT_EQ(r.err.find("--cache"), r.err.rfind("--cache")) << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.warning));
    EXPECT_THAT(r.err, HasSubstr("left as it is, and the run goes on without a cache"));
    std::ifstream kept(cache);
    // The file must still hold the same bytes after the run.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.content);
  }
  // One request in each run, as no verdict was kept between them.
  EXPECT_EQ(server.Requests("/ok"), 2);
}

// Refused even as root: a path through a regular file.
TEST_F(VerifyCommandTest, ACacheThatCannotBeWrittenStopsTheRunBeforeTheCheck) {
  site.Write("file", "x");
  const std::string cache = site.dir() + "file/verdicts.json";
  const ProcessResult r = Check({"--verify", "--cache", cache, Site({"/ok"})});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_THAT(r.err, HasSubstr("--cache: " + cache + ": Not a directory"));
  EXPECT_TRUE(server.Received().empty());
}

// --verbose names each request as it is made, a retry too; --quiet leaves
// out the closing notices of the check and the verification. Neither changes
// the report.
TEST_F(VerifyCommandTest, VerboseNamesEachRequestAndQuietNoNotice) {
  server.Handle("/ok", Answer(Response(200, "")));
  server.Handle("/busy", Answer(Response(503, "")));
  const std::string index = Site({"/ok", "/busy"});
  const std::vector<std::string> args = {"--verify", "--retries", "1", index};
  // The run without -v or --quiet is the reference for the two reports compared below.
  const ProcessResult plain = Check(args);
  std::vector<std::string> verboseArgs = args;
  verboseArgs.insert(verboseArgs.begin(), "-v");
  const ProcessResult verbose = Check(verboseArgs);
  EXPECT_EQ(verbose.exitCode, 3);
  EXPECT_EQ(From(verbose.out, index + "\n"), From(plain.out, index + "\n"));
  EXPECT_THAT(verbose.err, HasSubstr("read: " + index + "\n"));
  EXPECT_THAT(verbose.err, HasSubstr("request: " + server.Url("/ok") + "\n"));
  const std::string busy = "request: " + server.Url("/busy") + "\n";
  const size_t first = verbose.err.find(busy);
  ASSERT_NE(first, std::string::npos) << verbose.err;
  // The 503 is tried again once with --retries 1, so the same URL must be named a second time.
  EXPECT_NE(verbose.err.find(busy, first + 1), std::string::npos) << "no retry named";

  std::vector<std::string> quietArgs = args;
  quietArgs.insert(quietArgs.begin(), "--quiet");
  const ProcessResult quiet = Check(quietArgs);
  EXPECT_EQ(quiet.exitCode, 3);
  // Quiet affects stderr only: the report and the exit status are those of the plain run.
  EXPECT_EQ(quiet.out, plain.out);
  EXPECT_EQ(quiet.err, "");
}

TEST_F(VerifyCommandTest, ProgressLineShowsTheLinkAndTheClientsLatestText) {
  server.Handle("/slow", [](const ReceivedRequest&, Reply& reply) {
    reply.Pause(std::chrono::milliseconds(150));  // past the progress line's redraw interval
    reply.Send(Response(200, "hello"));
  });
  ProcessOptions terminal;
  // Only stderr is on the terminal; stdout stays a file, so the last check can show that no
  // progress text gets into the report.
  terminal.terminal = testing::Terminal::kStderr;
  const ProcessResult r = Check({"--verify", Site({"/slow"})}, terminal);
  EXPECT_EQ(r.exitCode, 0);
  // "hello" is 5 bytes, and both numbers in the message are 5 once the body has arrived.
  EXPECT_THAT(r.err,
              HasSubstr("verifying: 5 バイト中 5 バイトを受信しました．  " + server.Url("/slow")));
  EXPECT_THAT(r.out, Not(HasSubstr("verifying")));
}

// A link's control bytes are shown on the progress line too, which is still
// cut to one line: a title sequence neither sets the title nor wraps the line.
TEST_F(VerifyCommandTest, ProgressLineShowsControlBytes) {
  // The references become the bytes ESC and BEL when the page is read, which makes a terminal
  // title sequence inside the URL. The 60 letters make the line too long to be shown whole.
  const std::string path = "/t&#x1b;]0;T&#x07;" + std::string(60, 'x');
  ProcessOptions terminal;
  terminal.terminal = testing::Terminal::kStderr;
  const ProcessResult r = Check({"--verify", Site({path})}, terminal);
  // Only the first x is expected, because the rest of the URL may be cut off.
  EXPECT_THAT(r.err, HasSubstr("verifying:   " + server.Url("/t\\x1B]0;T\\x07x")));
  // ESC is looked for together with the bracket that opens a title sequence, since the progress
  // line may use other ESC sequences of its own, such as the one that erases it.
  EXPECT_THAT(r.err, Not(HasSubstr("\x1b]")));
  EXPECT_THAT(r.err, Not(HasSubstr("\x07")));
  // Looks at every redraw of the line, from its label to the next CR or line end. The last one may
  // have neither, and then the size of the text is its end instead of npos. The limit of 79 is in
  // bytes.
  for (size_t at = 0; (at = r.err.find("verifying:", at)) != std::string::npos; ++at) {
    const size_t end = std::min(r.err.find_first_of("\r\n", at), r.err.size());
    EXPECT_LE(end - at, 79u) << r.err.substr(at, end - at);
  }
}

}  // namespace
}  // namespace vestrel
