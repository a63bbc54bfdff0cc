/*
 * Runs whole verifications of external links against a scripted HTTP server and checks the report
 * lines and colours, the closing notice, the summary counts, the verdict left in each link and the
 * requests the server saw. A test scripts answers by path, adds records to the link table, adjusts
 * client or options and calls the fixture's Verify, which passes everything to VerifyExternalLinks
 * and returns when the run is over. What must happen during a run, such as a stop, goes through
 * progress.onServeEvents, whose callbacks watch the server's counts and the lines written so far.
 */
#include "verify/link_verification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/text_report.h"
#include "support/recorded_verify_progress.h"
#include "support/temp_dir.h"
#include "verify/progress_texts.h"
#include "verify/scripted_server.h"

namespace vestrel {
namespace {

using std::chrono::milliseconds;
using testing::Answer;
using ::testing::ElementsAre;
using testing::ReceivedRequest;
using testing::Reply;
using testing::Response;
using testing::ScriptedServer;
using vestrel::testing::RecordedVerifyProgress;
using vestrel::testing::TempDir;

// The first attempt comes on top of the retries.
constexpr int kDefaultAttempts = kDefaultRetries + 1;
constexpr char kStopMessage[] = "閉じるボッタんが押されたので、プログラムを終了します";

// Sends nothing and holds the connection until the client closes it, so a request to it ends only
// from the client's side: by the idle time-out, the time limit or a stop.
void Silent(const ReceivedRequest&, Reply& reply) {
  reply.WaitForClientClose();
}

class LinkVerificationTest : public ::testing::Test {
 protected:
  LinkVerificationTest() {
    // A silent link costs about 300 ms an attempt. Tests whose answers take longer, or in which
    // something other than the idle time-out must end a request, raise it.
    client.idleTimeout = milliseconds(300);
    options.backoff = milliseconds(5);  // the pauses' doubling matters, not their length
  }

  /// Records a link to `path` on `on` (the test server unless given); returns its URL.
  std::string AddLink(const std::string& page, const std::string& path, int line,
                      const ScriptedServer* on = nullptr) {
    // The URL is returned as a copy, because a later emplace_back may move the records and leave
    // references into the vector dangling.
    ExternalLink& link = links().links.emplace_back();
    link = {page, (on ? on : &server)->Url(path), line, false, {}};
    return link.url;
  }
  ExternalLinks& links() { return tables.external; }

  // Every call works on the same fixture objects, so a second run in one test sees the verdicts
  // and notices of the first. The report is the exception: a run starts it anew.
  VerifySummary Verify() {
    return VerifyExternalLinks(links(), client, findings, notices, progress, options);
  }

  std::vector<std::string> Lines() const { return report.texts(); }

  // Entry i is the colour of entry i of Lines(), page lines and the closing line included.
  std::vector<LineColor> Colours() const {
    std::vector<LineColor> colours;
    for (const auto& line : report.lines()) colours.push_back(line.color);
    return colours;
  }

  // Expects exactly one notice, so a test that verifies twice has to clear the notices in between.
  // The ASSERT guards the index below it; when it fails it leaves this helper, not the calling
  // test.
  void ExpectNormalEnd(const VerifySummary& summary) const {
    EXPECT_FALSE(summary.stopped);
    ASSERT_EQ(notices.notices().size(), 1u);
    EXPECT_EQ(notices.notices()[0].text, "終了しました");
    EXPECT_EQ(notices.notices()[0].caption, "報告");
  }

  // The caption is the same as after a normal end; the text and the summary's flag tell the two
  // apart.
  void ExpectStoppedEnd(const VerifySummary& summary) const {
    EXPECT_TRUE(summary.stopped);
    ASSERT_EQ(notices.notices().size(), 1u);
    EXPECT_EQ(notices.notices()[0].text, kStopMessage);
    EXPECT_EQ(notices.notices()[0].caption, "報告");
  }

  // Declared first and therefore destroyed last: the client and everything else in the fixture are
  // gone before the server is.
  ScriptedServer server;
  CheckTables tables;
  MemoryReport report;
  // Must stay below `report`, which its initializer uses. With reasons on, an unconfirmed link's
  // line ends in a tab and the reason.
  TextReport findings{report, /*withReasons=*/true};
  RecordingNotices notices;
  RecordedVerifyProgress progress;
  HttpClient client;
  VerifyOptions options;
};

TEST_F(LinkVerificationTest, WithoutLinksOnlyTheClosingLineIsWritten) {
  // This line must be gone afterwards: a run empties the report even when there is nothing to
  // verify.
  report.AddLine("an earlier report", LineColor::kBlack);
  const VerifySummary summary = Verify();
  EXPECT_THAT(Lines(), ElementsAre("終了しました"));
  ExpectNormalEnd(summary);
  EXPECT_EQ(summary.confirmed + summary.unconfirmed, 0);
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(LinkVerificationTest, ALinkThatAnswersAtOnceIsConfirmedWithOneRequest) {
  const std::string url = AddLink("/site/index.html", "/ok", 12);
  server.Handle("/ok", Answer(Response(200, "fine")));
  const VerifySummary summary = Verify();
  // A page's path is written once, ahead of its links. A link line is the line number, a tab, the
  // verdict, two tabs and the URL; a confirmed one has no reason after it.
  EXPECT_THAT(Lines(), ElementsAre("/site/index.html", "12\t確認\t\t" + url, "終了しました"));
  EXPECT_THAT(Colours(), ElementsAre(LineColor::kBlack, LineColor::kBlack, LineColor::kBlack));
  EXPECT_EQ(server.Requests("/ok"), 1);
  EXPECT_TRUE(links().links[0].confirmed);
  EXPECT_EQ(links().links[0].reason, "");
  EXPECT_EQ(progress.requesting, url);
  EXPECT_EQ(summary.confirmed, 1);
  EXPECT_EQ(summary.unconfirmed, 0);
  ExpectNormalEnd(summary);
}

TEST_F(LinkVerificationTest, ALinkThatNeverAnswersGetsFiveRequestsAndARedLine) {
  const std::string url = AddLink("/site/index.html", "/silent", 4);
  server.Handle("/silent", Silent);
  const VerifySummary summary = Verify();
  // Each attempt runs into the idle time-out, and no answer at all counts as a failure that may
  // pass, so the attempts are used up before the verdict falls.
  EXPECT_EQ(server.Requests("/silent"), kDefaultAttempts);
  EXPECT_THAT(Lines(),
              ElementsAre("/site/index.html", "4\t不明\t\t" + url + "\tno answer", "終了しました"));
  EXPECT_THAT(Colours(), ElementsAre(LineColor::kBlack, LineColor::kRed, LineColor::kBlack));
  EXPECT_FALSE(links().links[0].confirmed);
  EXPECT_EQ(progress.LastShown(), "例外が発生しました．");
  EXPECT_EQ(summary.confirmed, 0);
  EXPECT_EQ(summary.unconfirmed, 1);
  EXPECT_EQ(summary.requests, kDefaultAttempts);
  ExpectNormalEnd(summary);
}

// Which answers are asked again, how often, and the reason each leaves.
TEST_F(LinkVerificationTest, OnlyFailuresThatMayPassAreTriedAgain) {
  // Builds a script that sends `failure` for the first `failures` requests and 200 from then on.
  // With 2, requests 1 and 2 fail and the third succeeds, hence the 3 requests expected of /flaky.
  // The count sits behind a shared_ptr so that copies of the lambda share it, and is atomic
  // because answers are given on the server's threads.
  const auto failingTimes = [](int failures, std::string failure) {
    auto served = std::make_shared<std::atomic<int>>(0);
    return [served, failures, failure](const ReceivedRequest&, Reply& reply) {
      reply.Send(++*served <= failures ? failure : Response(200, "ok"));
    };
  };
  // A count of 1 marks a definitive answer, kDefaultAttempts one that was retried to the end. /cut
  // announces 100 bytes and sends 5. /loop is a single attempt: the first request plus each
  // redirect followed, and the redirect too many is not tried again. 429 and 503 are normally
  // retried, but a Retry-After over 60 s ends the link at once; 61 is the first value past that
  // bound.
  const struct {
    const char* path;
    testing::Script script;
    int requests;
    bool confirmed;
    const char* reason;
  } cases[] = {
      {"/gone", Answer(Response(404, "")), 1, false, "status 404"},
      {"/forbidden", Answer(Response(403, "")), 1, false, "status 403"},
      {"/teapot", Answer(Response(418, "")), 1, false, "status 418"},
      {"/flaky", failingTimes(2, Response(503, "busy")), 3, true, ""},
      {"/slow-to-answer", failingTimes(1, Response(408, "")), 2, true, ""},
      {"/rate-limited", failingTimes(1, Response(429, "")), 2, true, ""},
      {"/broken", Answer(Response(500, "")), kDefaultAttempts, false, "status 500"},
      {"/cut", Answer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"), kDefaultAttempts,
       false, "answer cut off"},
      {"/nothing", Answer(""), kDefaultAttempts, false, "no answer"},
      {"/not-http", Answer("HTTP/1.1 abc\r\n\r\n"), 1, false, "invalid answer"},
      {"/loop", Answer(Response(302, "", "Location: /loop\r\n")), HttpClient::kMaxRedirects + 1,
       false, "too many redirects"},
      {"/storm", Answer(Response(429, "", "Retry-After: 999999\r\n")), 1, false,
       "status 429, Retry-After 999999 s (over 60 s)"},
      {"/unavailable", Answer(Response(503, "", "Retry-After: 61\r\n")), 1, false,
       "status 503, Retry-After 61 s (over 60 s)"},
  };
  // All cases share one run, so each needs a path of its own for its requests to be counted apart.
  // Records are added in case order, which lets index i below serve both tables.
  int line = 0;
  for (const auto& c : cases) {
    server.Handle(c.path, c.script);
    AddLink("/site/index.html", c.path, line++);
  }
  Verify();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    EXPECT_EQ(server.Requests(cases[i].path), cases[i].requests);
    EXPECT_EQ(links().links[i].confirmed, cases[i].confirmed);
    EXPECT_EQ(links().links[i].reason, cases[i].reason);
  }
}

TEST_F(LinkVerificationTest, TheRetriesBoundTheAttempts) {
  server.Handle("/broken", Answer(Response(500, "")));
  AddLink("/site/index.html", "/broken", 0);
  // The server's counts add up over the three runs, so each run is measured against the count
  // before it: the totals 1, 3 and 7 give 1, 2 and 4 requests. The link stays unconfirmed, and
  // every run asks for it again.
  int before = 0;
  for (const int32_t retries : {0, 1, 3}) {
    SCOPED_TRACE(retries);
    options.retries = retries;
    const VerifySummary summary = Verify();
    EXPECT_EQ(server.Requests("/broken") - before, retries + 1);
    EXPECT_EQ(summary.requests, retries + 1);
    EXPECT_EQ(links().links[0].reason, "status 500");
    before = server.Requests("/broken");
  }
}

// Bytes that come too slowly for the low-speed limit but each well within the
// idle time-out: a header line at a time (slowloris), or the body.
TEST_F(LinkVerificationTest, ATricklingAnswerIsCutByTheLowSpeedLimit) {
  server.Handle("/header", [](const ReceivedRequest&, Reply& reply) {
    // Send's result ends the loop once the client has hung up. A header line of 11 bytes every 100
    // ms makes about 110 bytes/s, and the body below about 10, both far under the limit of 1000.
    reply.Send("HTTP/1.1 200 OK\r\n");
    while (reply.Send("X-Wait: 1\r\n")) reply.Pause(milliseconds(100));
  });
  server.Handle("/body", [](const ReceivedRequest&, Reply& reply) {
    reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    while (reply.Send("x")) reply.Pause(milliseconds(100));
  });
  AddLink("/site/index.html", "/header", 0);
  AddLink("/site/index.html", "/body", 1);
  // Longer than the low-speed time of 1 s, so that the idle time-out cannot be what ends these
  // requests. Without retries each link is cut just once.
  client.idleTimeout = milliseconds(2000);
  client.lowSpeedLimit = 1000;
  client.lowSpeedTime = std::chrono::seconds(1);
  options.retries = 0;
  const VerifySummary summary = Verify();
  EXPECT_EQ(summary.unconfirmed, 2);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(links().links[i].url);
    EXPECT_FALSE(links().links[i].confirmed);
    EXPECT_EQ(links().links[i].reason, "the answer trickled below 1000 bytes/s for 1 s");
  }
}

// When the time limit passes, the links under way, paused before another
// attempt and never started all get its reason; a finished one keeps its
// verdict, and the run ends as a finished one, not a stopped one.
TEST_F(LinkVerificationTest, TheTimeLimitLeavesEveryUnfinishedLinkUnconfirmed) {
  server.Handle("/ok", Answer(Response(200, "")));
  server.Handle("/silent1", Silent);
  server.Handle("/silent2", Silent);
  // 30 s is within the 60 s a Retry-After may ask for, so the link is paused rather than given up,
  // and its pause far outlasts the time limit.
  server.Handle("/busy", Answer(Response(503, "", "Retry-After: 30\r\n")));
  const std::string ok = AddLink("/site/index.html", "/ok", 0);
  const std::string silent1 = AddLink("/site/index.html", "/silent1", 1);
  const std::string busy = AddLink("/site/index.html", "/busy", 2);
  const std::string silent2 = AddLink("/site/index.html", "/silent2", 3);
  const std::string never = AddLink("/site/index.html", "/never", 4);
  // Two at once: /ok and /silent1, then /busy, paused, then /silent2; /never waits.
  options.jobs = 2;
  options.perHost = 2;
  // Far beyond the time limit, so that the silent links are still under way when it passes.
  client.idleTimeout = milliseconds(60000);
  options.timeLimit = milliseconds(1000);
  options.timeLimitReason = "out of time";
  TempDir dir;
  VerdictCache cache(dir.dir() + "verdicts.json", std::chrono::hours(1));
  // Only a pointer is kept, so the cache has to outlive the run.
  options.cache = &cache;
  const VerifySummary summary = Verify();
  EXPECT_THAT(
      Lines(),
      ElementsAre("/site/index.html", "0\t確認\t\t" + ok, "1\t不明\t\t" + silent1 + "\tout of time",
                  "2\t不明\t\t" + busy + "\tout of time", "3\t不明\t\t" + silent2 + "\tout of time",
                  "4\t不明\t\t" + never + "\tout of time", "終了しました"));
  EXPECT_EQ(summary.confirmed, 1);
  EXPECT_EQ(summary.unconfirmed, 4);
  // The four unfinished links are counted among the unconfirmed too, not beside them.
  EXPECT_EQ(summary.unfinished, 4);
  EXPECT_EQ(server.Requests("/busy"), 1);
  EXPECT_EQ(server.Requests("/never"), 0);
  EXPECT_EQ(client.running(), 0u);
  // The confirmation reached before the limit is in the cache, although the run was cut short.
  EXPECT_TRUE(cache.Holds(ok, std::chrono::system_clock::now()));
  ExpectNormalEnd(summary);
}

TEST_F(LinkVerificationTest, ALinkRejectedOutrightIsUnconfirmedWithoutARequest) {
  // The reference is still good after the run, since no record is added once it is taken. The port
  // is the test server's, so a request sent in spite of the scheme would show up in Received().
  ExternalLink& link = links().links.emplace_back();
  link = {"/site/index.html",
          "gopher://127.0.0.1:" + std::to_string(server.port()) + "/",
          0,
          false,
          {}};
  const VerifySummary summary = Verify();
  EXPECT_EQ(summary.requests, 0);
  EXPECT_EQ(summary.unconfirmed, 1);
  EXPECT_EQ(link.reason, "not an http, https or ftp link");
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(LinkVerificationTest, RequestsGoOutAsABrowserSendsThem) {
  TempDir dir;
  const std::string sjisPage =
      dir.Write("sjis.html", "<meta charset=\"Shift_JIS\"><a href=\"...\">");
  const std::string utf8Page = dir.Write("utf8.html", "<meta charset=\"utf-8\">");
  // The Shift_JIS bytes 93 FA 96 7B. The last one is the ASCII code of `{`, which is why the
  // expected query ends in a bare `{` after %96.
  const std::string sjis = "\x93\xfa\x96\x7b";  // 日本
  const std::string port = std::to_string(server.port());
  // Leads the host name to the test server without a DNS lookup.
  client.resolve = {"xn--bcher-kva.example:" + port + ":127.0.0.1"};
  // The page's charset matters only to the query: the path goes out as percent-encoded UTF-8 from
  // either page, the query in the page's own bytes. A space becomes %20. In the fourth link the
  // tab is dropped, `.` and `x/..` are resolved and the fragment is not sent, leaving /tab/y. The
  // last literal is split because `\xbc` followed by `c` would be read as one longer hex escape.
  const struct {
    std::string page;
    std::string link;
    std::string target;  ///< on the request line
  } cases[] = {
      {sjisPage, server.Url("/" + sjis + ".html?q=" + sjis),
       "/%E6%97%A5%E6%9C%AC.html?q=%93%FA%96{"},
      {sjisPage, server.Url("/a b?c d"), "/a%20b?c%20d"},
      {utf8Page, server.Url("/\xe6\x97\xa5?q=\xe6\x97\xa5"), "/%E6%97%A5?q=%E6%97%A5"},
      {utf8Page, server.Url("/t\tab/./x/../y#top"), "/tab/y"},
      {utf8Page,
       "http://b\xc3\xbc"
       "cher.example:" +
           port + "/idn",
       "/idn"},
  };
  for (const auto& c : cases) links().links.push_back({c.page, c.link, 0, 1, false, {}});
  Verify();
  // Links may be requested side by side, so the order of arrival is not fixed; both lists are
  // sorted before they are compared.
  std::vector<std::string> targets;
  for (const ReceivedRequest& request : server.Received()) targets.push_back(request.target);
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.push_back(c.target);
  std::sort(targets.begin(), targets.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(targets, expected);
  for (const ReceivedRequest& request : server.Received()) {
    if (request.target == "/idn") {
      // The host goes out in its ASCII (punycode) form, with the port, since that is not the
      // default one.
      EXPECT_EQ(request.HeaderValue("Host"), "xn--bcher-kva.example:" + port);
    }
  }
  // The report names each link as written.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(links().links[i].url, cases[i].link);
}

TEST_F(LinkVerificationTest, RetryAfterIsWaitedFor) {
  const std::string url = AddLink("/site/index.html", "/later", 0);
  // Filled on the server's threads, hence the mutex. Each time is taken before the answer is sent,
  // so the measured gap includes the whole pause.
  std::vector<std::chrono::steady_clock::time_point> asked;
  std::mutex mutex;
  server.Handle("/later", [&](const ReceivedRequest&, Reply& reply) {
    size_t count = 0;
    {
      std::lock_guard lock(mutex);
      asked.push_back(std::chrono::steady_clock::now());
      count = asked.size();
    }
    // Nothing of the test's is touched once the answer is out: the client may
    // have it, and the test end, before this thread returns.
    reply.Send(count == 1 ? Response(429, "", "Retry-After: 2\r\n") : Response(200, ""));
  });
  Verify();
  EXPECT_TRUE(links().links[0].confirmed);
  ASSERT_EQ(asked.size(), 2u);
  // The ordinary pause is 5 ms here, so a gap of 2 s can only come from the header.
  EXPECT_GE(asked[1] - asked[0], std::chrono::seconds(2));
}

TEST_F(LinkVerificationTest, TheAcceptedStatusesConfirm) {
  std::string why;
  // A range and a single status. Parse's result is dereferenced unchecked, which holds only while
  // this text is valid.
  client.accepted = *AcceptedStatuses::Parse("200-299,403", why);
  AddLink("/site/index.html", "/forbidden", 0);
  // No script is set for this path; the server answers such a path with 404, which is outside the
  // accepted statuses.
  AddLink("/site/index.html", "/gone", 1);
  server.Handle("/forbidden", Answer(Response(403, "")));
  const VerifySummary summary = Verify();
  EXPECT_TRUE(links().links[0].confirmed);
  EXPECT_FALSE(links().links[1].confirmed);
  EXPECT_EQ(summary.confirmed, 1);
}

TEST_F(LinkVerificationTest, EachDistinctUrlIsRequestedOnceAndEveryRecordGetsItsVerdict) {
  const std::string a1 = AddLink("/site/a.html", "/one", 1);
  const std::string a2 = AddLink("/site/a.html", "/missing", 2);
  const std::string b1 = AddLink("/site/b.html", "/one", 3);
  const std::string b2 = AddLink("/site/b.html", "/missing", 4);
  server.Handle("/one", Answer(Response(200, "")));
  const VerifySummary summary = Verify();
  EXPECT_THAT(Lines(),
              ElementsAre("/site/a.html", "1\t確認\t\t" + a1, "2\t不明\t\t" + a2 + "\tstatus 404",
                          "/site/b.html", "3\t確認\t\t" + b1, "4\t不明\t\t" + b2 + "\tstatus 404",
                          "終了しました"));
  // Requests are counted per URL, confirmed and unconfirmed per record: two requests settle four
  // records.
  EXPECT_EQ(server.Requests("/one"), 1);
  EXPECT_EQ(server.Requests("/missing"), 1);
  EXPECT_EQ(summary.confirmed, 2);
  EXPECT_EQ(summary.unconfirmed, 2);
  EXPECT_EQ(summary.requests, 2);
}

TEST_F(LinkVerificationTest, VerdictsAreHandedOverInTableOrderWhateverOrderTheyCameIn) {
  server.Handle("/slow", [](const ReceivedRequest&, Reply& reply) {
    reply.Pause(milliseconds(300));
    reply.Send(Response(200, ""));
  });
  server.Handle("/fast", Answer(Response(200, "")));
  const std::string slow = AddLink("/site/a.html", "/slow", 1);
  const std::string fast = AddLink("/site/a.html", "/fast", 2);
  // The slow answer's pause of 300 ms equals the fixture's idle time-out and would be cut without
  // this.
  client.idleTimeout = milliseconds(2000);
  // The fast link's verdict waits for the slow one's: nothing comes before it.
  std::vector<size_t> linesWhileFastDone;
  progress.onServeEvents = [&] {
    // Both requests have arrived, but the slow one is still in its pause when this first holds.
    // Later calls, made after lines were written, add larger numbers; only the first entry is
    // checked.
    if (server.Requests("/fast") == 1 && server.Requests("/slow") == 1)
      linesWhileFastDone.push_back(Lines().size());
  };
  Verify();
  ASSERT_FALSE(linesWhileFastDone.empty());
  EXPECT_EQ(linesWhileFastDone.front(), 0u);
  EXPECT_THAT(Lines(), ElementsAre("/site/a.html", "1\t確認\t\t" + slow, "2\t確認\t\t" + fast,
                                   "終了しました"));
}

// The loopback addresses of 127.0.0.0/8 are hosts of their own.
TEST_F(LinkVerificationTest, RequestsStayWithinTheLimitsForAllAndForEachHost) {
  // `now` is the number of requests being answered at the moment, `most` the highest value it has
  // reached.
  struct Counted {
    std::atomic<int> now{0};
    std::atomic<int> most{0};
  };
  Counted total;
  std::vector<std::unique_ptr<ScriptedServer>> hosts;
  std::vector<std::unique_ptr<Counted>> perHost;
  for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
    hosts.push_back(std::make_unique<ScriptedServer>(address));
    perHost.push_back(std::make_unique<Counted>());
    // The reference outlives growth of the vector, because the vector holds pointers and the
    // Counted itself stays put.
    Counted& host = *perHost.back();
    for (int i = 0; i < 8; ++i) {
      const std::string path = "/p" + std::to_string(i);
      hosts.back()->Handle(path, [&host, &total](const ReceivedRequest&, Reply& reply) {
        for (Counted* counted : {&host, &total}) {
          const int now = ++counted->now;
          // Raises `most` to `now` unless another thread has gone higher. A failed exchange
          // reloads `most`: with now 3 and most 2, if another thread stores 4 first, the loop sees
          // 4 and ends without writing.
          int most = counted->most;
          while (now > most && !counted->most.compare_exchange_weak(most, now)) {
          }
        }
        // Keeps requests open long enough to overlap; the maxima below could not be relied on
        // otherwise.
        reply.Pause(milliseconds(50));
        // Counted down before the answer goes out: the client may start its next request as soon
        // as it has the answer, and that one would be counted on top of this one.
        --host.now;
        --total.now;
        reply.Send(Response(200, ""));
      });
      AddLink("/site/index.html", path, i, hosts.back().get());
    }
  }
  // Three hosts at 2 each would allow 6, so the limit of 5 for all takes effect as well. The
  // checks are for equality: the limits must be reached, not just kept.
  options.jobs = 5;
  options.perHost = 2;
  const VerifySummary summary = Verify();
  EXPECT_EQ(summary.confirmed, 24);
  EXPECT_EQ(total.most, 5);
  for (const auto& host : perHost) EXPECT_EQ(host->most, 2);
}

TEST_F(LinkVerificationTest, TheCacheSparesConfirmedUrlsAndAsksAgainForTheOthers) {
  TempDir dir;
  VerdictCache cache(dir.dir() + "verdicts.json", std::chrono::hours(1));
  const auto now = std::chrono::system_clock::now();
  const std::string cached = AddLink("/site/index.html", "/cached", 0);
  const std::string failing = AddLink("/site/index.html", "/failing", 1);
  AddLink("/site/index.html", "/fresh", 2);
  // Within the hour the cache allows, so the link is confirmed without a request and still counts
  // in summary.confirmed.
  cache.Record(cached, true, now);
  cache.Record(failing, true, now - std::chrono::hours(2));  // too old to hold
  server.Handle("/fresh", Answer(Response(200, "")));
  options.cache = &cache;
  const VerifySummary summary = Verify();
  EXPECT_EQ(server.Requests("/cached"), 0);
  // The outdated entry does not count: the link is asked again, has no script and gets a 404, so
  // the cache does not hold it afterwards either.
  EXPECT_EQ(server.Requests("/failing"), 1);
  EXPECT_EQ(summary.confirmed, 2);
  // The run records its confirmations at its own time, which may be a second
  // past `now`, so the cache is asked as of after the run.
  const auto after = std::chrono::system_clock::now();
  EXPECT_TRUE(cache.Holds(cached, after));
  EXPECT_TRUE(cache.Holds(server.Url("/fresh"), after));
  EXPECT_FALSE(cache.Holds(failing, after));
}

TEST_F(LinkVerificationTest, AStopHandsOverTheRecordsBeforeTheFirstUnfinishedOne) {
  const std::string first = AddLink("/site/a.html", "/one", 1);
  const std::string second = AddLink("/site/a.html", "/one", 2);
  AddLink("/site/b.html", "/silent", 3);
  AddLink("/site/b.html", "/one", 4);
  server.Handle("/one", Answer(Response(200, "")));
  server.Handle("/silent", Silent);
  client.idleTimeout = milliseconds(10000);  // only the stop can end the third request soon
  // Stops once the third record's request is out and the page line and the first two links are
  // written. Stopping earlier would leave the expected lines to chance.
  progress.onServeEvents = [&] {
    if (server.Requests("/silent") == 1 && Lines().size() == 3) progress.stop = true;
  };
  const auto start = std::chrono::steady_clock::now();
  const VerifySummary summary = Verify();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The fourth record's URL is confirmed, but it comes after the unfinished third.
  EXPECT_THAT(Lines(), ElementsAre("/site/a.html", "1\t確認\t\t" + first, "2\t確認\t\t" + second));
  EXPECT_EQ(server.Requests("/silent"), 1);
  EXPECT_EQ(server.Requests("/one"), 1);
  // The verdict of /one is known, yet the record is left unmarked, since records are settled in
  // table order. The unfinished third one is not counted as unconfirmed either.
  EXPECT_FALSE(links().links[3].confirmed);
  EXPECT_EQ(summary.confirmed, 2);
  EXPECT_EQ(summary.unconfirmed, 0);
  ExpectStoppedEnd(summary);
}

TEST_F(LinkVerificationTest, AStopCancelsEveryRequestUnderWayAtOnce) {
  for (int i = 0; i < 6; ++i) {
    const std::string path = "/silent" + std::to_string(i);
    server.Handle(path, Silent);
    AddLink("/site/a.html", path, i);
  }
  // All six links are on one host and must be under way together, or the callback would not see
  // six requests and the stop would not come.
  options.perHost = 6;
  client.idleTimeout = milliseconds(10000);
  progress.onServeEvents = [&] {
    if (server.Received().size() == 6) progress.stop = true;
  };
  const auto start = std::chrono::steady_clock::now();
  ExpectStoppedEnd(Verify());
  // Well under the idle time-out of 10 s, which shows that the stop ended the requests.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_THAT(Lines(), ElementsAre());
  EXPECT_EQ(client.running(), 0u);
}

TEST_F(LinkVerificationTest, ASuccessDuringTheStoppedRoundDoesNotMarkTheRecord) {
  AddLink("/site/a.html", "/one", 1);
  AddLink("/site/a.html", "/one", 2);
  const std::string third = AddLink("/site/a.html", "/third", 3);
  server.Handle("/one", Answer(Response(200, "")));
  server.Handle("/third", Answer(Response(200, "")));
  options.jobs = 1;  // one after the other, so that the success is the third's
  // The stop comes right after the third link's success event.
  progress.onServeEvents = [&] {
    // Looks only at texts shown since the latest request, so the success of /one does not set off
    // the stop.
    if (progress.requesting == third && progress.ShownSinceRequest("Get Success"))
      progress.stop = true;
  };
  const VerifySummary summary = Verify();
  EXPECT_EQ(server.Requests("/third"), 1);
  EXPECT_FALSE(links().links[2].confirmed);
  EXPECT_EQ(Lines().size(), 3u);  // the page line and the first two links
  ExpectStoppedEnd(summary);
}

TEST_F(LinkVerificationTest, AStopWhileASlowAnswerIsComingCancelsItAndLeavesTheLinkUnmarked) {
  AddLink("/site/a.html", "/one", 1);
  AddLink("/site/a.html", "/slow", 2);
  AddLink("/site/a.html", "/one", 3);
  server.Handle("/one", Answer(Response(200, "")));
  server.Handle("/slow", [](const ReceivedRequest&, Reply& reply) {
    // Shorter than the idle time-out of 300 ms, so the link would be confirmed if the stop did not
    // come first.
    reply.Pause(milliseconds(100));
    reply.Send(Response(200, "late but fine"));
  });
  progress.onServeEvents = [&] {
    if (server.Requests("/slow") == 1) progress.stop = true;
  };
  const VerifySummary summary = Verify();
  EXPECT_EQ(progress.LastShown(), "例外が発生しました．");  // cancelled, not answered
  EXPECT_FALSE(links().links[1].confirmed);
  EXPECT_EQ(server.Requests("/slow"), 1);
  // An upper bound only: the test does not fix how far /one gets before the stop.
  EXPECT_LE(server.Requests("/one"), 1);
  ExpectStoppedEnd(summary);
}

TEST_F(LinkVerificationTest, ASecondRunRequestsAgainAndKeepsEarlierConfirmations) {
  const std::string url = AddLink("/site/index.html", "/page", 7);
  server.Handle("/page", Answer(Response(200, "")));
  Verify();
  // Replaces the earlier script, so the second run meets a 404 where the first was confirmed. The
  // link is asked for again, but its confirmation, its black line and its place in the summary
  // stay.
  server.Handle("/page", Answer(Response(404, "")));
  notices.clear();
  const VerifySummary summary = Verify();
  EXPECT_EQ(server.Requests("/page"), 2);  // a 404 is definitive: asked once
  EXPECT_THAT(Lines(), ElementsAre("/site/index.html", "7\t確認\t\t" + url, "終了しました"));
  EXPECT_THAT(Colours(), ElementsAre(LineColor::kBlack, LineColor::kBlack, LineColor::kBlack));
  EXPECT_EQ(summary.confirmed, 1);
  ExpectNormalEnd(summary);
}

TEST_F(LinkVerificationTest, AStopAskedForBeforeTheRunRequestsNothingAndTheNextRunStartsAfresh) {
  const std::string url = AddLink("/site/index.html", "/page", 1);
  server.Handle("/page", Answer(Response(200, "")));
  report.AddLine("an earlier report", LineColor::kBlack);
  progress.stop = true;
  ExpectStoppedEnd(Verify());
  // The earlier report is cleared although nothing is requested, and the stop notice is still
  // given.
  EXPECT_THAT(Lines(), ElementsAre());
  EXPECT_EQ(server.Requests("/page"), 0);

  // The front end resets its stop; nothing of the stopped run remains.
  progress.stop = false;
  notices.clear();
  const VerifySummary summary = Verify();
  EXPECT_EQ(server.Requests("/page"), 1);
  EXPECT_THAT(Lines(), ElementsAre("/site/index.html", "1\t確認\t\t" + url, "終了しました"));
  ExpectNormalEnd(summary);
}

TEST_F(LinkVerificationTest, TheReasonIsLeftOutOfTheTextReportUnlessAskedFor) {
  const std::string url = AddLink("/site/index.html", "/gone", 3);
  TextReport plain(report);
  // Called directly, because Verify would pass the fixture's `findings`, which has reasons on. The
  // line then ends with the URL, without a trailing tab.
  VerifyExternalLinks(links(), client, plain, notices, progress, options);
  EXPECT_THAT(Lines(), ElementsAre("/site/index.html", "3\t不明\t\t" + url, "終了しました"));
}

}  // namespace
}  // namespace vestrel
