/*
 * Runs VerifyExternalLinks() over a table of links to a scripted local server and checks what it
 * leaves behind: the report's lines and colours, the confirmed marks, the number of requests, the
 * summary and the closing notice. A test adds its links and handlers, calls Verify() and then
 * compares. Stops are simulated by a progress object whose ServeEvents() hook raises a flag while
 * a request is under way, as a click would. The mark in the table outlives a run, whereas the
 * report is written anew, and a test that verifies twice clears the notices in between.
 */
#include "verify/link_verification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/text_report.h"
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

constexpr char kStopMessage[] = "閉じるボッタんが押されたので、プログラムを終了します";

// Sends no byte, so an attempt on such a path ends only when the client gives up, by its timeout
// or by a stop.
void Silent(const ReceivedRequest&, Reply& reply) {
  reply.WaitForClientClose();
}

/// The front end as the verification sees it: keeps what the status bar's
/// panels show, runs the test's `onServeEvents` (a click on 中止, say) while
/// serving events, and reports `stop` when asked.
class ScriptedProgress : public VerifyProgress {
 public:
  void Requesting(std::string_view url) override {
    panel0 = url;
    // Starts a new list, so that a text shown for an earlier link cannot be taken for one of the
    // current link.
    sinceRequest.clear();
  }
  void Progress(std::string_view text) override {
    panel1 = text;
    // Panel 1 holds only the latest text; the list keeps those that later events have already
    // replaced.
    sinceRequest.emplace_back(text);
  }
  void ServeEvents() override {
    if (onServeEvents) onServeEvents();
  }
  // The flag stays up until the test lowers it; the verification has no means to reset it.
  bool StopRequested() const override { return stop; }

  /// True when panel 1 has shown `text` since the last request started.
  bool ShownSinceRequest(std::string_view text) const {
    return std::find(sinceRequest.begin(), sinceRequest.end(), text) != sinceRequest.end();
  }

  std::string panel0;
  std::string panel1;
  std::vector<std::string> sinceRequest;
  std::function<void()> onServeEvents;
  bool stop = false;
};

class LinkVerificationTest : public ::testing::Test {
 protected:
  LinkVerificationTest() {
    InitCheckTables(tables);
    // Short because a silent link is waited for on every attempt: five times 300 ms make about 1.5
    // seconds.
    client.idleTimeout = milliseconds(300);
  }

  /// Records a link to `path` on the test server; returns its URL.
  std::string AddLink(const std::string& page, const std::string& path, int line) {
    // Takes the next free slot and raises the count. The URL holds the server's port, known only
    // at run time, so it is returned for use in the expected lines.
    ExternalLink& link = links().links[links().count++];
    link = {page, server.Url(path), line, false};
    return link.url;
  }
  ExternalLinks& links() { return tables.external; }

  VerifySummary Verify() {
    return VerifyExternalLinks(links(), client, findings, notices, progress);
  }

  std::vector<std::string> Lines() const { return report.texts(); }

  // One colour per line, in the order of Lines(), so both lists can be compared position by
  // position.
  std::vector<LineColor> Colours() const {
    std::vector<LineColor> colours;
    for (const auto& line : report.lines()) colours.push_back(line.color);
    return colours;
  }

  // The summary's flag and the notice must tell the same story. One notice per run is expected,
  // hence the clearing before a second run.
  void ExpectNormalEnd(const VerifySummary& summary) const {
    EXPECT_FALSE(summary.stopped);
    ASSERT_EQ(notices.notices().size(), 1u);
    EXPECT_EQ(notices.notices()[0].text, "終了しました");
    EXPECT_EQ(notices.notices()[0].caption, "報告");
  }

  void ExpectStoppedEnd(const VerifySummary& summary) const {
    EXPECT_TRUE(summary.stopped);
    ASSERT_EQ(notices.notices().size(), 1u);
    EXPECT_EQ(notices.notices()[0].text, kStopMessage);
    EXPECT_EQ(notices.notices()[0].caption, "報告");
  }

  ScriptedServer server;
  CheckTables tables;
  MemoryReport report;
  // Writes into `report`, which has to be declared before it because members are initialized in
  // the order of declaration.
  TextReport findings{report};
  RecordingNotices notices;
  ScriptedProgress progress;
  HttpClient client;
};

TEST_F(LinkVerificationTest, WithoutLinksOnlyTheClosingLineIsWritten) {
  report.AddLine("an earlier report", LineColor::kBlack);
  const VerifySummary summary = Verify();
  // The earlier line is gone: a run empties the report even when there is nothing to verify.
  EXPECT_THAT(Lines(), ElementsAre("終了しました"));
  ExpectNormalEnd(summary);
  EXPECT_EQ(summary.confirmed + summary.unconfirmed, 0);
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(LinkVerificationTest, ALinkThatAnswersAtOnceIsConfirmedWithOneRequest) {
  const std::string url = AddLink("/site/index.html", "/ok", 12);
  server.Handle("/ok", Answer(Response(200, "fine")));
  const VerifySummary summary = Verify();
  EXPECT_THAT(Lines(), ElementsAre("/site/index.html", "12\t確認\t\t" + url, "終了しました"));
  EXPECT_THAT(Colours(), ElementsAre(LineColor::kBlack, LineColor::kBlack, LineColor::kBlack));
  EXPECT_EQ(server.Requests("/ok"), 1);
  EXPECT_TRUE(links().links[0].confirmed);
  EXPECT_EQ(progress.panel0, url);
  EXPECT_EQ(summary.confirmed, 1);
  EXPECT_EQ(summary.unconfirmed, 0);
  ExpectNormalEnd(summary);
}

TEST_F(LinkVerificationTest, ALinkThatNeverAnswersGetsFiveRequestsAndARedLine) {
  const std::string url = AddLink("/site/index.html", "/silent", 4);
  server.Handle("/silent", Silent);
  const VerifySummary summary = Verify();
  // A timeout is tried again just like a bad status, until the attempts are used up.
  EXPECT_EQ(server.Requests("/silent"), kAttemptsPerLink);
  EXPECT_THAT(Lines(), ElementsAre("/site/index.html", "4\t不明\t\t" + url, "終了しました"));
  EXPECT_THAT(Colours(), ElementsAre(LineColor::kBlack, LineColor::kRed, LineColor::kBlack));
  EXPECT_FALSE(links().links[0].confirmed);
  // This text remains although the connection's end is reported as well, so it has to be shown
  // after the client's last event.
  EXPECT_EQ(progress.panel1, "例外が発生しました．");
  EXPECT_EQ(summary.confirmed, 0);
  EXPECT_EQ(summary.unconfirmed, 1);
  ExpectNormalEnd(summary);
}

TEST_F(LinkVerificationTest, ALinkThatFailsTwiceThenAnswersIsConfirmedWithThreeRequests) {
  const std::string url = AddLink("/site/index.html", "/flaky", 0);
  int served = 0;
  server.Handle("/flaky", [&served](const ReceivedRequest&, Reply& reply) {
    // The counter is raised before the comparison: requests 1 and 2 get the 503 and request 3 gets
    // the 200. The attempts end with the first success, so two of the five are not used.
    reply.Send(++served < 3 ? Response(503, "busy") : Response(200, "ok"));
  });
  Verify();
  EXPECT_EQ(server.Requests("/flaky"), 3);
  EXPECT_THAT(Lines(), ElementsAre("/site/index.html", "0\t確認\t\t" + url, "終了しました"));
}

TEST_F(LinkVerificationTest, LinksAreGroupedUnderTheirPage) {
  const std::string a1 = AddLink("/site/a.html", "/one", 1);
  const std::string a2 = AddLink("/site/a.html", "/missing", 2);
  const std::string b1 = AddLink("/site/b.html", "/one", 3);
  // "/missing" is left without a handler; its requests are counted all the same and none of them
  // confirms the link.
  server.Handle("/one", Answer(Response(200, "")));
  const VerifySummary summary = Verify();
  EXPECT_THAT(Lines(), ElementsAre("/site/a.html", "1\t確認\t\t" + a1, "2\t不明\t\t" + a2,
                                   "/site/b.html", "3\t確認\t\t" + b1, "終了しました"));
  EXPECT_EQ(server.Requests("/missing"), kAttemptsPerLink);
  EXPECT_EQ(summary.confirmed, 2);
  EXPECT_EQ(summary.unconfirmed, 1);
}

TEST_F(LinkVerificationTest, AStopDuringTheThirdRecordCancelsAndStops) {
  const std::string first = AddLink("/site/a.html", "/one", 1);
  const std::string second = AddLink("/site/a.html", "/one", 2);
  AddLink("/site/b.html", "/silent", 3);
  AddLink("/site/b.html", "/one", 4);
  server.Handle("/one", Answer(Response(200, "")));
  server.Handle("/silent", Silent);
  client.idleTimeout = milliseconds(10000);  // only the stop can end the third request soon
  // The hook runs while the third request is waiting. It raises the stop once the server has
  // counted that request, so the first two links are finished by then.
  progress.onServeEvents = [&] {
    if (server.Requests("/silent") == 1) progress.stop = true;
  };
  const auto start = std::chrono::steady_clock::now();
  const VerifySummary summary = Verify();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The line of b.html stands without a link below it: the page line is written before its link is
  // requested. A stopped run also leaves out the closing line.
  EXPECT_THAT(Lines(), ElementsAre("/site/a.html", "1\t確認\t\t" + first, "2\t確認\t\t" + second,
                                   "/site/b.html"));
  EXPECT_EQ(server.Requests("/silent"), 1);
  EXPECT_EQ(server.Requests("/one"), 2);  // the fourth record is never requested
  EXPECT_EQ(summary.confirmed, 2);
  // The interrupted link counts as neither confirmed nor unconfirmed, so the two numbers need not
  // add up to the number of records.
  EXPECT_EQ(summary.unconfirmed, 0);
  ExpectStoppedEnd(summary);
}

TEST_F(LinkVerificationTest, ASuccessDuringTheStoppedAttemptDoesNotMarkTheRecord) {
  AddLink("/site/a.html", "/one", 1);
  AddLink("/site/a.html", "/one", 2);
  const std::string third = AddLink("/site/a.html", "/third", 3);
  server.Handle("/one", Answer(Response(200, "")));
  server.Handle("/third", Answer(Response(200, "")));
  // The stop comes right after the third link's success event.
  progress.onServeEvents = [&] {
    // The first two links show "Get Success" too, so panel 0 must name the third. The list is
    // searched because the status and disconnect texts may have replaced the success in panel 1
    // before the hook runs.
    if (progress.panel0 == third && progress.ShownSinceRequest("Get Success")) progress.stop = true;
  };
  const VerifySummary summary = Verify();
  EXPECT_EQ(server.Requests("/third"), 1);
  // The server did answer with 200, but a stop noticed during the attempt outweighs its success.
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
    // The pause leaves time for the stop to arrive before the answer, and at 100 ms it is below
    // the idle timeout of 300 ms, so the attempt cannot end by timing out first.
    reply.Pause(milliseconds(100));
    reply.Send(Response(200, "late but fine"));
  });
  progress.onServeEvents = [&] {
    if (server.Requests("/slow") == 1) progress.stop = true;
  };
  const VerifySummary summary = Verify();
  EXPECT_EQ(progress.panel1, kNoAnswerText);  // cancelled, not answered
  EXPECT_FALSE(links().links[1].confirmed);
  EXPECT_EQ(server.Requests("/slow"), 1);
  EXPECT_EQ(server.Requests("/one"), 1);
  ExpectStoppedEnd(summary);
}

TEST_F(LinkVerificationTest, ASecondRunRequestsAgainAndKeepsEarlierConfirmations) {
  const std::string url = AddLink("/site/index.html", "/page", 7);
  server.Handle("/page", Answer(Response(200, "")));
  Verify();
  // Replaces the handler, so the same link now fails on each attempt of the second run.
  server.Handle("/page", Answer(Response(404, "")));
  notices.clear();
  const VerifySummary summary = Verify();
  // One request from the first run and five from the second make 6: a confirmed link is not
  // skipped. Its failures do not take the mark back, and the report line follows the mark, hence
  // the black line below.
  EXPECT_EQ(server.Requests("/page"), 1 + kAttemptsPerLink);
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
  // The report is emptied before the stop is noticed, and nothing is written after that, not even
  // the page line.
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

TEST(RequestUrlOf, ANetworkPathReferenceIsRequestedOverHttps) {
  struct Case {
    const char* asWritten;
    const char* requested;
  };
  // Only a leading "//" gets a scheme. The slashes inside the query of the "go.cgi" case must not
  // trigger it, and a link with its own scheme stays as written.
  const Case cases[] = {
      {"//cdn.example.com/x.js", "https://cdn.example.com/x.js"},
      {"//host", "https://host"},
      {"http://example.com/", "http://example.com/"},
      {"ftp://host/f", "ftp://host/f"},
      {"go.cgi?to=http://x/", "go.cgi?to=http://x/"},
  };
  for (const Case& c : cases) EXPECT_EQ(RequestUrlOf(c.asWritten), c.requested) << c.asWritten;
}

}  // namespace
}  // namespace vestrel
