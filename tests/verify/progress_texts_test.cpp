/*
 * Checks the texts shown while links are verified, first from ProgressText alone, then as a real
 * run against a scripted server passes them to the progress object. The expected strings are
 * compared exactly, apart from the count of bytes sent.
 */
#include "verify/progress_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/text_report.h"
#include "support/recorded_verify_progress.h"
#include "verify/link_verification.h"
#include "verify/scripted_server.h"

namespace vestrel {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

// Only kStatus shows the text passed in; the other events must leave "ignored" out. Mind the
// characters when editing: the last mark of the kRedirect text is full-width, while those of
// kInvalidHost are all ASCII.
TEST(ProgressTextsTest, EachEventShowsItsText) {
  const struct {
    HttpEvent event;
    const char* text;
  } cases[] = {
      {HttpEvent::kHostResolved, "ホストがみつかりました．"},
      {HttpEvent::kInvalidHost, "OnInvalidHost !!!!"},
      {HttpEvent::kConnected, "ホストに接続しました．"},
      {HttpEvent::kConnectionFailed, "接続に失敗"},
      {HttpEvent::kRedirect, "OnRedirect !!!！"},
      {HttpEvent::kSucceeded, "Get Success"},
      {HttpEvent::kFailed, "Get Failed"},
      {HttpEvent::kDisconnected, "切断しました．"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProgressText(c.event, {}, "ignored"), c.text);
  }
  EXPECT_EQ(ProgressText(HttpEvent::kStatus, {}, "Transaction Completed"), "Transaction Completed");
}

TEST(ProgressTextsTest, ByteCountsAreShownWithTheAnnouncedLength) {
  TransferCounters counters;
  counters.announced = 5120;
  counters.received = 1460;
  counters.sent = 87;
  EXPECT_EQ(ProgressText(HttpEvent::kPacketReceived, counters, ""),
            "5120 バイト中 1460 バイトを受信しました．");
  // The total in the sent text is the answer's announced length too, not the size of the request.
  EXPECT_EQ(ProgressText(HttpEvent::kPacketSent, counters, ""), "87 bytes of 5120 sent");

  counters.announced = 0;  // no Content-Length has arrived
  EXPECT_EQ(ProgressText(HttpEvent::kPacketReceived, counters, ""),
            "0 バイト中 1460 バイトを受信しました．");
}

TEST(ProgressTextsWiringTest, AVerificationShowsEachEventsTextWithItsByteCounts) {
  testing::ScriptedServer server;
  server.Handle("/ok", testing::Answer(testing::Response(200, "hello")));
  server.Handle("/missing", testing::Answer(testing::Response(404, "")));
  CheckTables tables;
  ExternalLinks& links = tables.external;
  links.links.push_back({"/site/a.html", server.Url("/ok"), 1, false, {}});
  MemoryReport report;
  TextReport findings(report);
  RecordingNotices notices;
  testing::RecordedVerifyProgress progress;
  HttpClient client;

  VerifyExternalLinks(links, client, findings, notices, progress);
  EXPECT_TRUE(links.links[0].confirmed);
  EXPECT_EQ(progress.requesting, server.Url("/ok"));
  // The request goes out before any Content-Length has arrived, hence "of 0". Its own size depends
  // on the headers sent, so only a nonzero number is required. The 5 bytes are "hello".
  EXPECT_THAT(progress.shown,
              ElementsAre("ホストに接続しました．", MatchesRegex("[1-9][0-9]* bytes of 0 sent"),
                          "5 バイト中 5 バイトを受信しました．", "Get Success",
                          "Transaction Completed", "切断しました．"));

  // Replacing the whole record also clears the first run's confirmation, which would otherwise
  // survive the 404.
  links.links[0] = {"/site/a.html", server.Url("/missing"), 1, false, {}};
  // The texts pile up over runs. The second list has no line for bytes received, as the 404 has an
  // empty body.
  progress.shown.clear();
  VerifyExternalLinks(links, client, findings, notices, progress);
  EXPECT_FALSE(links.links[0].confirmed);
  // A 404 is definitive: one attempt, and its texts.
  EXPECT_THAT(progress.shown, ElementsAre("ホストに接続しました．", MatchesRegex(".* sent"),
                                          "Get Failed", "Transaction Completed", "切断しました．"));
}

}  // namespace
}  // namespace vestrel
