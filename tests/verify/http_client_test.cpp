#include "external/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "external/scripted_server.h"

namespace vestrel {
namespace {

using testing::Answer;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::ReceivedRequest;
using testing::Reply;
using testing::Response;
using testing::ScriptedServer;
using Clock = std::chrono::steady_clock;

constexpr size_t kMiB = size_t{1} << 20;

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() {
    client.TimeOut = 2000;
    client.ReportLevel = 2;
    RecordEvents();
  }

  void RecordEvents() {
    client.OnHostResolved = [this] { events.push_back("HostResolved"); };
    client.OnInvalidHost = [this](bool&) { events.push_back("InvalidHost"); };
    client.OnConnect = [this] { events.push_back("Connect"); };
    client.OnConnectionFailed = [this] { events.push_back("ConnectionFailed"); };
    client.OnPacketSent = [this] { events.push_back("PacketSent"); };
    client.OnPacketRecvd = [this] { events.push_back("PacketRecvd"); };
    client.OnRedirect = [this](bool& handled) {
      events.push_back("Redirect");
      handled = handleRedirects;
    };
    client.OnSuccess = [this](CmdType cmd) {
      EXPECT_EQ(cmd, CmdType::Get);
      events.push_back("Success");
    };
    client.OnFailure = [this](CmdType cmd) {
      EXPECT_EQ(cmd, CmdType::Get);
      events.push_back("Failure");
    };
    client.OnStatus = [this](const std::string& text) { events.push_back("Status:" + text); };
    client.OnDisconnect = [this] { events.push_back("Disconnect"); };
  }

  int Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }

  /// Gets the link; true on success, false on failure, and the test fails if Get throws.
  bool Succeeds(const std::string& url) {
    events.clear();
    EXPECT_NO_THROW(client.Get(url));
    EXPECT_EQ(Count("Success") + Count("Failure"), 1) << url;
    return Count("Success") == 1;
  }

  ScriptedServer server;
  HttpClient client;
  std::vector<std::string> events;
  bool handleRedirects = false;
};

TEST_F(HttpClientTest, TheFinalAnswerDecidesSuccessAndIsKept) {
  const struct {
    const char* path;
    std::string answer;
    bool succeeds;
    std::string body;
  } cases[] = {
      {"/ok", Response(200, "hello"), true, "hello"},
      {"/no-content", "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n", true, ""},
      {"/missing", Response(404, "gone"), false, "gone"},
      {"/server-error", Response(500, "oops"), false, "oops"},
      {"/chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n "
       "world\r\n0\r\n\r\n",
       true, "hello world"},
      // No Content-Length: the body runs until the server closes.
      {"/unsized", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil close", true, "until close"},
      // The connection closes after 9 of the 1000 bytes announced.
      {"/closed-mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly this", false,
       "only this"},
      {"/not-http", "this is not http\r\n\r\n", false, ""},
      {"/bad-status-line", "HTTP/1.1 abc\r\n\r\n", false, ""},
      {"/nothing", "", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    server.Handle(c.path, Answer(c.answer));
    EXPECT_EQ(Succeeds(server.Url(c.path)), c.succeeds);
    EXPECT_EQ(client.Body, c.body);
    EXPECT_EQ(server.Requests(c.path), 1);
  }
}

TEST_F(HttpClientTest, ReportsATypicalTransactionInOrder) {
  server.Handle("/page", Answer(Response(200, "hello")));
  ASSERT_TRUE(Succeeds(server.Url("/page")));
  // No name lookup for an address; the disconnect comes last.
  EXPECT_THAT(events, ElementsAre("Connect", "PacketSent", "PacketRecvd", "Success",
                                  "Status:Transaction Completed", "Disconnect"));
  EXPECT_EQ(client.Counters().announced, 5);
  EXPECT_EQ(client.Counters().received, 5);
  EXPECT_GT(client.Counters().sent, 0);
  EXPECT_THAT(client.Header, ::testing::StartsWith("HTTP/1.1 200"));
}

TEST_F(HttpClientTest, ALinkWrittenInCapitalsIsFetched) {
  server.Handle("/page", Answer(Response(200, "")));
  EXPECT_TRUE(Succeeds("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/page"));
}

TEST_F(HttpClientTest, StatusTextsAboveTheReportLevelAreHeldBack) {
  server.Handle("/page", Answer(Response(200, "")));
  client.ReportLevel = 0;
  ASSERT_TRUE(Succeeds(server.Url("/page")));
  EXPECT_THAT(events, Not(Contains("Status:Transaction Completed")));
}

TEST_F(HttpClientTest, AnswerWithoutContentLengthAnnouncesZero) {
  server.Handle("/unsized", Answer("HTTP/1.1 200 OK\r\n\r\nabc"));
  ASSERT_TRUE(Succeeds(server.Url("/unsized")));
  EXPECT_EQ(client.Counters().announced, 0);
  EXPECT_EQ(client.Counters().received, 3);
}

TEST_F(HttpClientTest, AnEnormousBodyIsCutAtTheBoundAndItsStatusDecides) {
  constexpr size_t kFiftyMegabytes = 50 * kMiB;
  for (const int status : {200, 404}) {
    SCOPED_TRACE(status);
    const std::string path = "/huge-" + std::to_string(status);
    server.Handle(path, [status](const ReceivedRequest&, Reply& reply) {
      reply.Send("HTTP/1.1 " + std::to_string(status) +
                 " Big\r\nContent-Length: " + std::to_string(kFiftyMegabytes) + "\r\n\r\n");
      reply.SendFiller(kFiftyMegabytes);
    });
    EXPECT_EQ(Succeeds(server.Url(path)), status == 200);
    EXPECT_EQ(client.Body.size(), CurlTransfer::kBodyLimit);
    EXPECT_EQ(client.Counters().received, static_cast<int64_t>(CurlTransfer::kBodyLimit));
    EXPECT_EQ(client.Counters().announced, static_cast<int64_t>(kFiftyMegabytes));
  }
}

TEST_F(HttpClientTest, EndlessHeaderLinesAreAFailure) {
  server.Handle("/endless-header", [](const ReceivedRequest&, Reply& reply) {
    reply.Send("HTTP/1.1 200 OK\r\n");
    const std::string line = "X-Filler: " + std::string(1000, 'h') + "\r\n";
    for (int i = 0; i < 4000 && reply.Send(line); ++i) {
    }
  });
  EXPECT_FALSE(Succeeds(server.Url("/endless-header")));
  EXPECT_LE(client.Header.size(), CurlTransfer::kHeaderLimit);
}

TEST_F(HttpClientTest, FollowsARedirectAfterRaisingOnRedirect) {
  server.Handle("/old", Answer(Response(301, "", "Location: /new\r\n")));
  server.Handle("/new", Answer(Response(200, "moved here")));
  ASSERT_TRUE(Succeeds(server.Url("/old")));
  EXPECT_EQ(client.Body, "moved here");
  EXPECT_THAT(events, ElementsAre("Connect", "PacketSent", "Redirect", "Disconnect", "Connect",
                                  "PacketSent", "PacketRecvd", "Success",
                                  "Status:Transaction Completed", "Disconnect"));
  EXPECT_EQ(server.Requests("/new"), 1);
}

TEST_F(HttpClientTest, ARedirectLoopFailsAfterTenRedirects) {
  server.Handle("/loop", Answer(Response(302, "", "Location: /loop\r\n")));
  EXPECT_FALSE(Succeeds(server.Url("/loop")));
  EXPECT_EQ(server.Requests("/loop"), HttpClient::kMaxRedirects + 1);
  EXPECT_EQ(Count("Redirect"), HttpClient::kMaxRedirects + 1);
}

TEST_F(HttpClientTest, TenRedirectsAreFollowed) {
  for (int hop = 0; hop < HttpClient::kMaxRedirects; ++hop)
    server.Handle("/hop" + std::to_string(hop),
                  Answer(Response(307, "", "Location: /hop" + std::to_string(hop + 1) + "\r\n")));
  server.Handle("/hop10", Answer(Response(200, "")));
  EXPECT_TRUE(Succeeds(server.Url("/hop0")));
}

TEST_F(HttpClientTest, AHandledRedirectIsNotFollowed) {
  server.Handle("/old", Answer(Response(301, "", "Location: /new\r\n")));
  handleRedirects = true;
  EXPECT_FALSE(Succeeds(server.Url("/old")));
  EXPECT_EQ(server.Requests("/new"), 0);
}

TEST_F(HttpClientTest, ARedirectToALocalFileIsNotFollowed) {
  server.Handle("/sneaky", Answer(Response(302, "", "Location: file:///etc/passwd\r\n")));
  EXPECT_THROW(client.Get(server.Url("/sneaky")), HttpError);
  EXPECT_THAT(client.Body, Not(::testing::HasSubstr("root:")));
}

TEST_F(HttpClientTest, SendsTheOptionalHeadersOnlyWhenGiven) {
  server.Handle("/page", Answer(Response(200, "")));
  ASSERT_TRUE(Succeeds(server.Url("/page")));
  client.HeaderInfo = {
      "session=1", "me@example.invalid", "Vestrel test", "http://from.invalid/", "user", "secret"};
  ASSERT_TRUE(Succeeds(server.Url("/page")));

  const std::vector<ReceivedRequest> received = server.Received();
  ASSERT_EQ(received.size(), 2u);
  for (const char* name : {"Cookie", "From", "User-Agent", "Referer", "Authorization"})
    EXPECT_EQ(received[0].HeaderValue(name), "") << name;
  EXPECT_EQ(received[1].HeaderValue("Cookie"), "session=1");
  EXPECT_EQ(received[1].HeaderValue("From"), "me@example.invalid");
  EXPECT_EQ(received[1].HeaderValue("User-Agent"), "Vestrel test");
  EXPECT_EQ(received[1].HeaderValue("Referer"), "http://from.invalid/");
  EXPECT_EQ(received[1].HeaderValue("Authorization"), "Basic dXNlcjpzZWNyZXQ=");
}

TEST_F(HttpClientTest, CookieAndCredentialsStayWithTheLinksOwnHost) {
  server.Handle("/old", Answer(Response(301, "", "Location: /new\r\n")));
  server.Handle("/new", Answer(Response(200, "")));
  client.HeaderInfo.Cookie = "session=1";
  client.HeaderInfo.UserId = "user";
  client.HeaderInfo.Password = "secret";
  client.HeaderInfo.LocalProgram = "Vestrel test";
  ASSERT_TRUE(Succeeds(server.Url("/old")));
  const std::vector<ReceivedRequest> received = server.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].HeaderValue("Cookie"), "");
  EXPECT_EQ(received[1].HeaderValue("Authorization"), "");
  EXPECT_EQ(received[1].HeaderValue("User-Agent"), "Vestrel test");
}

TEST_F(HttpClientTest, AnEmptyProxyIgnoresTheEnvironmentsProxy) {
  server.Handle("/page", Answer(Response(200, "")));
  const std::string deadProxy = "http://127.0.0.1:" + std::to_string(testing::UnusedPort());
  setenv("http_proxy", deadProxy.c_str(), 1);
  setenv("HTTP_PROXY", deadProxy.c_str(), 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  const bool succeeded = Succeeds(server.Url("/page"));
  unsetenv("http_proxy");
  unsetenv("HTTP_PROXY");
  EXPECT_TRUE(succeeded);
}

TEST_F(HttpClientTest, AGivenProxyCarriesTheRequest) {
  // The server plays the proxy; the link's own host is never looked up.
  server.Handle("http://vestrel-test.invalid/page", Answer(Response(200, "via proxy")));
  client.Proxy = "127.0.0.1";
  client.ProxyPort = server.port();
  ASSERT_TRUE(Succeeds("http://vestrel-test.invalid/page"));
  EXPECT_EQ(client.Body, "via proxy");
}

TEST_F(HttpClientTest, ANonZeroPortOverridesTheLinksPort) {
  server.Handle("/page", Answer(Response(200, "")));
  client.Port = server.port();
  EXPECT_TRUE(Succeeds("http://127.0.0.1/page"));
}

TEST_F(HttpClientTest, RequestsThatCannotCompleteThrow) {
  const struct {
    std::string url;
    std::vector<std::string> events;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(testing::UnusedPort()) + "/", {"ConnectionFailed"}},
      {"http://vestrel-test.invalid/", {"InvalidHost"}},
      {"", {}},
      {"mailto:someone@example.invalid", {}},
      {"file:///etc/passwd", {}},
      {"gopher://127.0.0.1:" + std::to_string(server.port()) + "/", {}},
      {"http://[not-an-address/", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    events.clear();
    EXPECT_THROW(client.Get(c.url), HttpError);
    EXPECT_EQ(events, c.events);
  }
  EXPECT_THAT(server.Received(), IsEmpty());
}

TEST_F(HttpClientTest, ASilentServerTimesOutAfterTimeOut) {
  server.Handle("/silent",
                [](const ReceivedRequest&, Reply& reply) { reply.WaitForClientClose(); });
  client.TimeOut = 200;
  const auto start = Clock::now();
  EXPECT_THROW(client.Get(server.Url("/silent")), HttpError);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_THAT(events, ElementsAre("Connect", "PacketSent", "Disconnect"));
}

TEST_F(HttpClientTest, ATricklingServerIsBoundedByTheAttemptTime) {
  server.Handle("/trickle", [](const ReceivedRequest&, Reply& reply) {
    reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    for (int i = 0; i < 100 && reply.Send("x"); ++i) reply.Pause(std::chrono::milliseconds(50));
  });
  client.TimeOut = 1000;  // each piece comes well within it
  client.AttemptTimeOut = 300;
  const auto start = Clock::now();
  EXPECT_THROW(client.Get(server.Url("/trickle")), HttpError);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST_F(HttpClientTest, CancelEndsTheWaitingGet) {
  server.Handle("/silent",
                [](const ReceivedRequest&, Reply& reply) { reply.WaitForClientClose(); });
  client.TimeOut = 10000;
  client.ReportLevel = 3;
  client.ProcessMessages = [this] {
    if (server.Requests("/silent") == 1) client.Cancel();
  };
  const auto start = Clock::now();
  EXPECT_THROW(client.Get(server.Url("/silent")), HttpError);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_THAT(events, Contains("Status:Canceling"));
}

TEST_F(HttpClientTest, CancelAtTheDefaultReportLevelShowsNoStatus) {
  client.ReportLevel = 2;
  client.Cancel();
  EXPECT_THAT(events, IsEmpty());
}

TEST_F(HttpClientTest, CancelWithoutARequestLeavesTheNextGetAlone) {
  server.Handle("/page", Answer(Response(200, "")));
  client.Cancel();
  EXPECT_TRUE(Succeeds(server.Url("/page")));
}

TEST_F(HttpClientTest, AGetInsideAGetIsRefused) {
  server.Handle("/page", Answer(Response(200, "")));
  bool nestedRefused = false;
  client.ProcessMessages = [&] {
    if (nestedRefused) return;
    try {
      client.Get(server.Url("/page"));
    } catch (const HttpError&) {
      nestedRefused = true;
    }
  };
  EXPECT_TRUE(Succeeds(server.Url("/page")));
  EXPECT_TRUE(nestedRefused);
  EXPECT_EQ(server.Requests("/page"), 1);
}

TEST_F(HttpClientTest, FileModesAreRefused) {
  client.InputFileMode = true;
  EXPECT_THROW(client.Get(server.Url("/page")), HttpError);
  client.InputFileMode = false;
  client.OutputFileMode = true;
  EXPECT_THROW(client.Get(server.Url("/page")), HttpError);
  EXPECT_THAT(server.Received(), IsEmpty());
}

}  // namespace
}  // namespace vestrel
