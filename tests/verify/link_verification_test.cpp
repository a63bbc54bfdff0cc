#include "external/verification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "external/listings.h"
#include "external/progress_display.h"
#include "external/scripted_server.h"
#include "support/fake_window.h"

namespace vestrel {
namespace {

using testing::Answer;
using ::testing::ElementsAre;
using testing::FakeWindow;
using testing::ReceivedRequest;
using testing::Reply;
using testing::Response;
using testing::ScriptedServer;

constexpr char kStopMessage[] = "閉じるボッタんが押されたので、プログラムを終了します";

void Silent(const ReceivedRequest&, Reply& reply) {
  reply.WaitForClientClose();
}

class VerificationTest : public ::testing::Test {
 protected:
  VerificationTest() {
    InitCheckTables(state);
    client.TimeOut = 300;
    ConnectProgressDisplay(client, state, window);
    // As a check run that found external links leaves the window.
    for (Button b :
         {Button::Button3, Button::Button5, Button::Button6, Button::Button8, Button::Button9})
      window.SetEnabled(b, true);
  }

  /// Records a link to `path` on the test server; returns its URL.
  std::string AddLink(const std::string& page, const std::string& path, int line) {
    ExternalLink& link = state.ExternalLinkTable[state.ExternalCount++];
    link = {page, server.Url(path), line, 0};
    return link.Url;
  }

  void Verify() { Button8Click(state, window, client); }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& entry : window.memo.entries()) lines.push_back(entry.text);
    return lines;
  }

  std::vector<TColor> Colours() const {
    std::vector<TColor> colours;
    for (const auto& entry : window.memo.entries()) colours.push_back(entry.color);
    return colours;
  }

  void ExpectNormalEnd() const {
    EXPECT_EQ(window.Button1Caption(), "終了");
    ASSERT_EQ(window.boxes.messages().size(), 1u);
    EXPECT_EQ(window.boxes.messages()[0].text, "終了しました");
    EXPECT_EQ(window.boxes.messages()[0].caption, "報告");
    for (Button b : {Button::Button3, Button::Button5, Button::Button6, Button::Button10})
      EXPECT_TRUE(window.Enabled(b));
  }

  void ExpectStoppedEnd() const {
    EXPECT_EQ(window.Button1Caption(), "終了");
    ASSERT_EQ(window.boxes.messages().size(), 1u);
    EXPECT_EQ(window.boxes.messages()[0].text, kStopMessage);
    EXPECT_EQ(window.boxes.messages()[0].caption, "報告");
    EXPECT_FALSE(window.Enabled(Button::Button3));
    EXPECT_FALSE(window.Enabled(Button::Button5));
    EXPECT_TRUE(window.Enabled(Button::Button10));
    EXPECT_EQ(state.StopRequested, kFlagSet);
  }

  ScriptedServer server;
  CheckState state;
  FakeWindow window;
  HttpClient client;
};

TEST_F(VerificationTest, WithoutLinksOnlyTheClosingLineIsWritten) {
  window.memo.Add("an earlier report");
  Verify();
  EXPECT_THAT(Lines(), ElementsAre("終了しました"));
  ExpectNormalEnd();
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(VerificationTest, ALinkThatAnswersAtOnceIsConfirmedWithOneRequest) {
  const std::string url = AddLink("/site/index.html", "/ok", 12);
  server.Handle("/ok", Answer(Response(200, "fine")));
  Verify();
  EXPECT_THAT(Lines(), ElementsAre("/site/index.html", "12\t確認\t\t" + url, "終了しました"));
  EXPECT_THAT(Colours(), ElementsAre(TColor::clBlack, TColor::clBlack, TColor::clBlack));
  EXPECT_EQ(server.Requests("/ok"), 1);
  EXPECT_EQ(state.ExternalLinkTable[0].Verified, kFlagSet);
  EXPECT_EQ(window.panels[0], url);
  ExpectNormalEnd();
}

TEST_F(VerificationTest, ALinkThatNeverAnswersGetsFiveRequestsAndARedLine) {
  const std::string url = AddLink("/site/index.html", "/silent", 4);
  server.Handle("/silent", Silent);
  Verify();
  EXPECT_EQ(server.Requests("/silent"), kAttemptsPerLink);
  EXPECT_THAT(Lines(), ElementsAre("/site/index.html", "4\t不明\t\t" + url, "終了しました"));
  EXPECT_THAT(Colours(), ElementsAre(TColor::clBlack, TColor::clRed, TColor::clBlack));
  EXPECT_EQ(state.ExternalLinkTable[0].Verified, 0);
  EXPECT_EQ(window.panels[1], "例外が発生しました．");
  ExpectNormalEnd();
}

TEST_F(VerificationTest, ALinkThatFailsTwiceThenAnswersIsConfirmedWithThreeRequests) {
  const std::string url = AddLink("/site/index.html", "/flaky", 0);
  int served = 0;
  server.Handle("/flaky", [&served](const ReceivedRequest&, Reply& reply) {
    reply.Send(++served < 3 ? Response(503, "busy") : Response(200, "ok"));
  });
  Verify();
  EXPECT_EQ(server.Requests("/flaky"), 3);
  EXPECT_THAT(Lines(), ElementsAre("/site/index.html", "0\t確認\t\t" + url, "終了しました"));
}

TEST_F(VerificationTest, LinksAreGroupedUnderTheirPage) {
  const std::string a1 = AddLink("/site/a.html", "/one", 1);
  const std::string a2 = AddLink("/site/a.html", "/missing", 2);
  const std::string b1 = AddLink("/site/b.html", "/one", 3);
  server.Handle("/one", Answer(Response(200, "")));
  Verify();
  EXPECT_THAT(Lines(), ElementsAre("/site/a.html", "1\t確認\t\t" + a1, "2\t不明\t\t" + a2,
                                   "/site/b.html", "3\t確認\t\t" + b1, "終了しました"));
  EXPECT_EQ(server.Requests("/missing"), kAttemptsPerLink);
}

TEST_F(VerificationTest, TheStopButtonDuringTheThirdRecordCancelsAndStops) {
  const std::string first = AddLink("/site/a.html", "/one", 1);
  const std::string second = AddLink("/site/a.html", "/one", 2);
  AddLink("/site/b.html", "/silent", 3);
  AddLink("/site/b.html", "/one", 4);
  server.Handle("/one", Answer(Response(200, "")));
  server.Handle("/silent", Silent);
  client.TimeOut = 10000;  // only the cancel can end the third request soon
  window.onProcessMessages = [&] {
    if (server.Requests("/silent") == 1 && !state.StopRequested)
      Button1Click(state, window, client);
  };
  const auto start = std::chrono::steady_clock::now();
  Verify();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_THAT(Lines(), ElementsAre("/site/a.html", "1\t確認\t\t" + first, "2\t確認\t\t" + second,
                                   "/site/b.html"));
  EXPECT_EQ(server.Requests("/silent"), 1);
  EXPECT_EQ(server.Requests("/one"), 2);  // the fourth record is never requested
  ExpectStoppedEnd();
}

TEST_F(VerificationTest, ASuccessDuringTheStoppedAttemptDoesNotMarkTheRecord) {
  AddLink("/site/a.html", "/one", 1);
  AddLink("/site/a.html", "/one", 2);
  const std::string third = AddLink("/site/a.html", "/third", 3);
  server.Handle("/one", Answer(Response(200, "")));
  server.Handle("/third", Answer(Response(200, "")));
  // The stop comes right after the third link's success event.
  window.onProcessMessages = [&] {
    if (state.HttpSucceeded == kFlagSet && window.panels[0] == third && !state.StopRequested)
      Button1Click(state, window, client);
  };
  Verify();
  EXPECT_EQ(server.Requests("/third"), 1);
  EXPECT_EQ(state.ExternalLinkTable[2].Verified, 0);
  EXPECT_EQ(Lines().size(), 3u);  // the page line and the first two links
  ExpectStoppedEnd();
}

TEST_F(VerificationTest, ClosingTheWindowLetsTheRequestUnderWayFinishThenStops) {
  AddLink("/site/a.html", "/one", 1);
  AddLink("/site/a.html", "/slow", 2);
  AddLink("/site/a.html", "/one", 3);
  server.Handle("/one", Answer(Response(200, "")));
  server.Handle("/slow", [](const ReceivedRequest&, Reply& reply) {
    reply.Pause(std::chrono::milliseconds(100));
    reply.Send(Response(200, "late but fine"));
  });
  window.onProcessMessages = [&] {
    if (server.Requests("/slow") == 1 && !state.StopRequested) FormClose(state);
  };
  Verify();
  EXPECT_EQ(window.panels[1], "切断しました．");  // answered, not cancelled
  EXPECT_EQ(state.ExternalLinkTable[1].Verified, 0);
  EXPECT_EQ(server.Requests("/one"), 1);
  EXPECT_EQ(window.closeCalls, 0);
  ExpectStoppedEnd();
}

TEST_F(VerificationTest, ASecondRunRequestsAgainAndKeepsEarlierConfirmations) {
  const std::string url = AddLink("/site/index.html", "/page", 7);
  server.Handle("/page", Answer(Response(200, "")));
  Verify();
  server.Handle("/page", Answer(Response(404, "")));
  window.boxes.clear();
  Verify();
  EXPECT_EQ(server.Requests("/page"), 1 + kAttemptsPerLink);
  EXPECT_THAT(Lines(), ElementsAre("/site/index.html", "7\t確認\t\t" + url, "終了しました"));
  EXPECT_THAT(Colours(), ElementsAre(TColor::clBlack, TColor::clBlack, TColor::clBlack));
  ExpectNormalEnd();
}

TEST_F(VerificationTest, Button1WhileIdleClosesTheWindow) {
  Button1Click(state, window, client);
  EXPECT_EQ(window.closeCalls, 1);
  EXPECT_EQ(state.StopRequested, 0);
}

TEST_F(VerificationTest, ClosingWhileIdleOnlySetsTheFlagWhichTheNextRunResets) {
  FormClose(state);
  EXPECT_EQ(state.StopRequested, kFlagSet);
  Verify();
  EXPECT_EQ(state.StopRequested, 0);
  ExpectNormalEnd();
}

TEST_F(VerificationTest, VerifyAndListClicksDuringARunDoNothing) {
  const std::string url = AddLink("/site/index.html", "/page", 1);
  server.Handle("/page", Answer(Response(200, "")));
  int clicks = 0;
  window.onProcessMessages = [&] {
    if (clicks++ > 0) return;
    Button8Click(state, window, client);
    Button9Click(state, window);
    Button10Click(state, window);
  };
  Verify();
  EXPECT_EQ(server.Requests("/page"), 1);
  EXPECT_THAT(Lines(), ElementsAre("/site/index.html", "1\t確認\t\t" + url, "終了しました"));
  ExpectNormalEnd();
}

}  // namespace
}  // namespace vestrel
