#include "external/progress_display.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "external/scripted_server.h"
#include "support/fake_window.h"

namespace vestrel {
namespace {

using ::testing::ElementsAre;
using testing::FakeWindow;
using ::testing::MatchesRegex;

class ProgressDisplayTest : public ::testing::Test {
 protected:
  ProgressDisplayTest() { InitCheckTables(state); }
  const std::string& Panel1() const { return window.panels[1]; }

  CheckState state;
  FakeWindow window;
};

TEST_F(ProgressDisplayTest, EachEventShowsItsText) {
  const struct {
    const char* event;
    std::function<void(Window&)> raise;
    const char* text;
  } cases[] = {
      {"HostResolved", NMHTTP1HostResolved, "ホストがみつかりました．"},
      {"Connect", NMHTTP1Connect, "ホストに接続しました．"},
      {"ConnectionFailed", NMHTTP1ConnectionFailed, "接続に失敗"},
      {"Disconnect", NMHTTP1Disconnect, "切断しました．"},
      {"Status", [](Window& w) { NMHTTP1Status(w, "Transaction Completed"); },
       "Transaction Completed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    c.raise(window);
    EXPECT_EQ(Panel1(), c.text);
    EXPECT_EQ(window.panels[0], "");
  }
}

TEST_F(ProgressDisplayTest, InvalidHostAndRedirectLeaveHandledFalse) {
  bool handled = false;
  NMHTTP1InvalidHost(window, handled);
  EXPECT_EQ(Panel1(), "OnInvalidHost !!!!");
  EXPECT_FALSE(handled);
  NMHTTP1Redirect(window, handled);
  EXPECT_EQ(Panel1(), "OnRedirect !!!！");
  EXPECT_FALSE(handled);
}

TEST_F(ProgressDisplayTest, ByteCountsAreShownWithTheAnnouncedLength) {
  TransferCounters counters;
  counters.announced = 5120;
  counters.received = 1460;
  counters.sent = 87;
  NMHTTP1PacketRecvd(window, counters);
  EXPECT_EQ(Panel1(), "5120 バイト中 1460 バイトを受信しました．");
  NMHTTP1PacketSent(window, counters);
  EXPECT_EQ(Panel1(), "87 bytes of 5120 sent");

  counters.announced = 0;  // no Content-Length has arrived
  NMHTTP1PacketRecvd(window, counters);
  EXPECT_EQ(Panel1(), "0 バイト中 1460 バイトを受信しました．");
}

TEST_F(ProgressDisplayTest, EverySuccessSetsTheFlagAndShowsItsCommand) {
  const char* texts[] = {"Get Success",    "Options Success", "Head Success",   "Post Success",
                         "Put Success",    "Patch Success",   "Copy Success",   "Move Success",
                         "Delete Success", "Link Success",    "UnLink Success", "Trace Success",
                         "Wrapped Success"};
  for (int cmd = 0; cmd < 13; ++cmd) {
    SCOPED_TRACE(cmd);
    state.HttpSucceeded = 0;
    NMHTTP1Success(state, window, static_cast<CmdType>(cmd));
    EXPECT_EQ(state.HttpSucceeded, kFlagSet);
    EXPECT_EQ(Panel1(), texts[cmd]);
  }
}

TEST_F(ProgressDisplayTest, OnlyAFailedGetClearsTheFlag) {
  const struct {
    CmdType cmd;
    const char* text;  ///< nullptr: the panel stays as it was
  } cases[] = {
      {CmdType::Get, "Get Failed"},       {CmdType::Options, "Options Failed"},
      {CmdType::Head, "Head Failed"},     {CmdType::Post, "Post Failed"},
      {CmdType::Put, "Put Failed"},       {CmdType::Patch, nullptr},
      {CmdType::Copy, nullptr},           {CmdType::Move, nullptr},
      {CmdType::Delete, "Delete Failed"}, {CmdType::Link, nullptr},
      {CmdType::UnLink, nullptr},         {CmdType::Trace, nullptr},
      {CmdType::Wrapped, nullptr},        {static_cast<CmdType>(13), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cmd));
    state.HttpSucceeded = kFlagSet;
    window.panels[1] = "before";
    NMHTTP1Failure(state, window, c.cmd);
    EXPECT_EQ(Panel1(), c.text ? c.text : "before");
    EXPECT_EQ(state.HttpSucceeded, c.cmd == CmdType::Get ? 0 : kFlagSet);
  }
}

TEST_F(ProgressDisplayTest, ASuccessOutsideTheCommandTableStillSetsTheFlag) {
  window.panels[1] = "before";
  NMHTTP1Success(state, window, static_cast<CmdType>(13));
  EXPECT_EQ(state.HttpSucceeded, kFlagSet);
  EXPECT_EQ(Panel1(), "before");
}

TEST_F(ProgressDisplayTest, StatusAndDisconnectDoNothingWithoutAStatusBar) {
  window.hasStatusBar = false;
  window.panels[1] = "before";
  NMHTTP1Status(window, "Transaction Completed");
  NMHTTP1Disconnect(window);
  EXPECT_EQ(Panel1(), "before");
}

/// Keeps every text that panel 1 shows.
class PanelRecordingWindow : public FakeWindow {
 public:
  void SetStatusPanel(int panel, std::string_view text) override {
    FakeWindow::SetStatusPanel(panel, text);
    if (panel == 1) shown.emplace_back(text);
  }
  std::vector<std::string> shown;
};

TEST(ProgressDisplayWiringTest, AWiredClientDrivesThePanelAndTheFlag) {
  CheckState state;
  InitCheckTables(state);
  PanelRecordingWindow window;
  testing::ScriptedServer server;
  server.Handle("/ok", testing::Answer(testing::Response(200, "hello")));
  server.Handle("/missing", testing::Answer(testing::Response(404, "")));
  HttpClient client;
  client.ReportLevel = 2;
  ConnectProgressDisplay(client, state, window);

  client.Get(server.Url("/ok"));
  EXPECT_EQ(state.HttpSucceeded, kFlagSet);
  EXPECT_THAT(window.shown,
              ElementsAre("ホストに接続しました．", MatchesRegex("[1-9][0-9]* bytes of 0 sent"),
                          "5 バイト中 5 バイトを受信しました．", "Get Success",
                          "Transaction Completed", "切断しました．"));

  window.shown.clear();
  client.Get(server.Url("/missing"));
  EXPECT_EQ(state.HttpSucceeded, 0);
  EXPECT_THAT(window.shown, ElementsAre("ホストに接続しました．", MatchesRegex(".* sent"),
                                        "Get Failed", "Transaction Completed", "切断しました．"));
}

}  // namespace
}  // namespace vestrel
