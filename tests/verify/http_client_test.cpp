/*
 * Runs an HttpClient against a ScriptedServer and checks how each kind of answer, failure or delay
 * is classified. The fixture's Fetch starts a request and pumps the client until the result
 * callback has run, while a RecordingObserver lists the events raised on the way. Succeeds and
 * Unanswered build on Fetch: one for requests that must count as answered, the other for those
 * that must not. Both clear the event list first and leave the result in `last`, so a test reads
 * events() and `last` for its latest request only. Client settings must be in place before the
 * fetch they are meant for.
 */
#include "verify/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "verify/scripted_server.h"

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
using std::chrono::milliseconds;

constexpr size_t kMiB = size_t{1} << 20;

/// Keeps the name of every event, a status event with its text, and runs
/// `onEvent` (when set) after each.
class RecordingObserver : public HttpObserver {
 public:
  // The event is stored before the hook runs, so a hook that looks at `events` already finds the
  // current one in it.
  void Event(HttpEvent event, const TransferCounters&, std::string_view status) override {
    events.push_back(Name(event, status));
    if (onEvent) onEvent();
  }

  std::vector<std::string> events;
  // Runs while the client is still inside Pump, so whatever it does to the client happens in the
  // middle of a transfer.
  std::function<void()> onEvent;

 private:
  // The switch has no default, so a compiler that warns about unhandled enumerators can point out
  // a new HttpEvent that lacks a name here. Only kStatus adds its text, giving for example
  // "Status:Transaction Completed".
  static std::string Name(HttpEvent event, std::string_view status) {
    switch (event) {
      case HttpEvent::kHostResolved:
        return "HostResolved";
      case HttpEvent::kInvalidHost:
        return "InvalidHost";
      case HttpEvent::kConnected:
        return "Connect";
      case HttpEvent::kConnectionFailed:
        return "ConnectionFailed";
      case HttpEvent::kPacketSent:
        return "PacketSent";
      case HttpEvent::kPacketReceived:
        return "PacketRecvd";
      case HttpEvent::kRedirect:
        return "Redirect";
      case HttpEvent::kSucceeded:
        return "Success";
      case HttpEvent::kFailed:
        return "Failure";
      case HttpEvent::kStatus:
        return "Status:" + std::string(status);
      case HttpEvent::kDisconnected:
        return "Disconnect";
    }
    return "?";
  }
};

// GoogleTest builds a new fixture for each test, so settings changed on the client, handlers and
// recorded events do not carry over to the next one.
class HttpClientTest : public ::testing::Test {
 protected:
  // Report level 2 lets the "Transaction Completed" status through, which level 0 holds back, and
  // the event lists below expect it. Answers are kept because the tests compare the body and
  // header in `last`.
  HttpClientTest() {
    client.idleTimeout = milliseconds(2000);
    client.reportLevel = 2;
    client.keepAnswers = true;
  }

  /// Runs one request to its end as a front end's loop does: pumps the client
  /// and between the waits asks `onKeepGoing` (when set) whether to go on,
  /// cancelling the request when it says no. The result is kept in `last`.
  HttpResult Fetch(const std::string& url, HttpObserver* watcher) {
    // Stays empty until the end callback fires, which is how the loop tells a running request from
    // an ended one.
    std::optional<HttpResult> result;
    // The callback writes to a local by reference. That holds because the loop below is left only
    // after the callback has run.
    client.Start(url, watcher, [&](const HttpResult& ended) { result = ended; });
    for (;;) {
      client.Pump(milliseconds(20));
      // Checked before onKeepGoing is asked, so a request that ended during this pump is not
      // cancelled afterwards.
      if (result) break;
      // Cancelling does not leave the loop: the result still has to arrive through the callback,
      // so a cancelled request yields an HttpResult like any other.
      if (onKeepGoing && !onKeepGoing()) client.CancelAll();
    }
    last = *result;
    return last;
  }

  // Compares whole strings, so a status event counts only when its text is given too.
  int Count(const std::string& event) const {
    return static_cast<int>(std::count(events().begin(), events().end(), event));
  }
  const std::vector<std::string>& events() const { return observer.events; }

  /// Gets the link; true when the answer is a success, false when it is not,
  /// and the test fails when no answer came.
  bool Succeeds(const std::string& url) {
    observer.events.clear();
    const HttpResult result = Fetch(url, &observer);
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions work only in functions
    // returning void. The error text goes into the message to show why no answer came.
    EXPECT_TRUE(result.answered) << url << ": " << result.error;
    // An answered request must raise exactly one of the two verdict events, and the next check
    // ties that event to the result's own flag.
    EXPECT_EQ(Count("Success") + Count("Failure"), 1) << url;
    EXPECT_EQ(result.succeeded, Count("Success") == 1) << url;
    return result.succeeded;
  }

  /// Gets the link, which must go unanswered.
  HttpResult Unanswered(const std::string& url) {
    // Returns the result so that the caller can check which TransferEnd it got; an error text is
    // demanded whatever the cause.
    observer.events.clear();
    const HttpResult result = Fetch(url, &observer);
    EXPECT_FALSE(result.answered) << url;
    EXPECT_FALSE(result.succeeded) << url;
    EXPECT_FALSE(result.error.empty()) << url;
    return result;
  }

  // Declared before the client and so destroyed after it: the server outlives the client that
  // connects to it.
  ScriptedServer server;
  HttpClient client;
  RecordingObserver observer;
  std::function<bool()> onKeepGoing;
  HttpResult last;  ///< of the last Fetch
};

// Replies that are not valid HTTP, such as "/not-http", still count as answered: Succeeds demands
// that, and the verdict is a failure with an empty body. A body cut short fails too, despite its
// status 200, but the part received is kept.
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
    EXPECT_EQ(last.body, c.body);
    // One request per path, so a failed answer is not tried again by the client itself.
    EXPECT_EQ(server.Requests(c.path), 1);
  }
}

TEST_F(HttpClientTest, ReportsATypicalTransactionInOrder) {
  server.Handle("/page", Answer(Response(200, "hello")));
  ASSERT_TRUE(Succeeds(server.Url("/page")));
  // No name lookup for an address; the disconnect comes last.
  EXPECT_THAT(events(), ElementsAre("Connect", "PacketSent", "PacketRecvd", "Success",
                                    "Status:Transaction Completed", "Disconnect"));
  // Both counters cover the body alone: "hello" is 5 bytes, and the header is not included.
  EXPECT_EQ(last.counters.announced, 5);
  EXPECT_EQ(last.counters.received, 5);
  EXPECT_GT(last.counters.sent, 0);
  EXPECT_THAT(last.header, ::testing::StartsWith("HTTP/1.1 200"));
}

TEST_F(HttpClientTest, ALinkNamingItsHostReportsTheLookupFirst) {
  // libcurl answers "localhost" itself, without asking a name server.
  server.Handle("/page", Answer(Response(200, "")));
  // Written by hand because the link must carry a host name; for the address in server.Url no
  // lookup is reported.
  ASSERT_TRUE(Succeeds("http://localhost:" + std::to_string(server.port()) + "/page"));
  ASSERT_FALSE(events().empty());
  EXPECT_EQ(events().front(), "HostResolved");
  EXPECT_EQ(Count("HostResolved"), 1);
}

TEST_F(HttpClientTest, ALinkWrittenInCapitalsIsFetched) {
  server.Handle("/page", Answer(Response(200, "")));
  EXPECT_TRUE(Succeeds("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/page"));
}

TEST_F(HttpClientTest, StatusTextsAboveTheReportLevelAreHeldBack) {
  server.Handle("/page", Answer(Response(200, "")));
  client.reportLevel = 0;
  ASSERT_TRUE(Succeeds(server.Url("/page")));
  EXPECT_THAT(events(), Not(Contains("Status:Transaction Completed")));
}

TEST_F(HttpClientTest, AnswerWithoutContentLengthAnnouncesZero) {
  server.Handle("/unsized", Answer("HTTP/1.1 200 OK\r\n\r\nabc"));
  ASSERT_TRUE(Succeeds(server.Url("/unsized")));
  // Zero stands for an unknown length here, not for an empty body: 3 bytes still arrive.
  EXPECT_EQ(last.counters.announced, 0);
  EXPECT_EQ(last.counters.received, 3);
}

TEST_F(HttpClientTest, AnEnormousBodyIsCutAtTheBoundAndItsStatusDecides) {
  constexpr size_t kFiftyMegabytes = 50 * kMiB;
  // Both statuses are tried because the cut must neither turn a 200 into a failure nor a 404 into
  // a success.
  for (const int status : {200, 404}) {
    SCOPED_TRACE(status);
    const std::string path = "/huge-" + std::to_string(status);
    server.Handle(path, [status](const ReceivedRequest&, Reply& reply) {
      reply.Send("HTTP/1.1 " + std::to_string(status) +
                 " Big\r\nContent-Length: " + std::to_string(kFiftyMegabytes) + "\r\n\r\n");
      reply.SendFiller(kFiftyMegabytes);
    });
    EXPECT_EQ(Succeeds(server.Url(path)), status == 200);
    // The kept body stops exactly at the limit and `received` agrees with it, while `announced`
    // still gives the full 50 * 1048576 = 52428800 bytes from the header.
    EXPECT_EQ(last.body.size(), CurlTransfer::kBodyLimit);
    EXPECT_EQ(last.counters.received, static_cast<int64_t>(CurlTransfer::kBodyLimit));
    EXPECT_EQ(last.counters.announced, static_cast<int64_t>(kFiftyMegabytes));
  }
}

TEST_F(HttpClientTest, EndlessHeaderLinesAreAFailure) {
  // Each line is 10 + 1000 + 2 = 1012 bytes, so 4000 of them offer about 4 MB of header without
  // the blank line that would end it. The loop stops early once Send reports failure.
  server.Handle("/endless-header", [](const ReceivedRequest&, Reply& reply) {
    reply.Send("HTTP/1.1 200 OK\r\n");
    const std::string line = "X-Filler: " + std::string(1000, 'h') + "\r\n";
    for (int i = 0; i < 4000 && reply.Send(line); ++i) {
    }
  });
  EXPECT_FALSE(Succeeds(server.Url("/endless-header")));
  EXPECT_LE(last.header.size(), CurlTransfer::kHeaderLimit);
}

TEST_F(HttpClientTest, FollowsARedirectAfterReportingIt) {
  server.Handle("/old", Answer(Response(301, "", "Location: /new\r\n")));
  server.Handle("/new", Answer(Response(200, "moved here")));
  ASSERT_TRUE(Succeeds(server.Url("/old")));
  EXPECT_EQ(last.body, "moved here");
  // The redirect answer raises neither PacketRecvd nor a verdict; those belong to the final
  // answer. The first connection is closed before the second one opens.
  EXPECT_THAT(events(), ElementsAre("Connect", "PacketSent", "Redirect", "Disconnect", "Connect",
                                    "PacketSent", "PacketRecvd", "Success",
                                    "Status:Transaction Completed", "Disconnect"));
  EXPECT_EQ(server.Requests("/new"), 1);
}

TEST_F(HttpClientTest, TheResultCarriesTheFinalAnswersStatus) {
  server.Handle("/old", Answer(Response(301, "", "Location: /new\r\n")));
  server.Handle("/new", Answer(Response(404, "")));
  const HttpResult result = Fetch(server.Url("/old"), &observer);
  EXPECT_TRUE(result.answered);
  EXPECT_FALSE(result.succeeded);
  EXPECT_EQ(result.status, 404);
  // `end` tells how the transfer went, not what the status means: a 404 received in full is
  // Completed and still not a success.
  EXPECT_EQ(result.end, TransferEnd::Completed);
}

TEST_F(HttpClientTest, ARedirectLoopFailsAfterTenRedirects) {
  server.Handle("/loop", Answer(Response(302, "", "Location: /loop\r\n")));
  EXPECT_FALSE(Succeeds(server.Url("/loop")));
  // The first request plus ten followed redirects make 11. The eleventh 302 is reported as a
  // Redirect but not followed, so the event count is 11 as well.
  EXPECT_EQ(server.Requests("/loop"), HttpClient::kMaxRedirects + 1);
  EXPECT_EQ(Count("Redirect"), HttpClient::kMaxRedirects + 1);
}

TEST_F(HttpClientTest, TenRedirectsAreFollowed) {
  for (int hop = 0; hop < HttpClient::kMaxRedirects; ++hop)
    server.Handle("/hop" + std::to_string(hop),
                  Answer(Response(307, "", "Location: /hop" + std::to_string(hop + 1) + "\r\n")));
  // The loop sets up /hop0 to /hop9, ten redirects, the last pointing here. The path is spelled
  // out, so it has to change along with kMaxRedirects.
  server.Handle("/hop10", Answer(Response(200, "")));
  EXPECT_TRUE(Succeeds(server.Url("/hop0")));
}

TEST_F(HttpClientTest, ARedirectToALocalFileIsNotFollowed) {
  server.Handle("/sneaky", Answer(Response(302, "", "Location: file:///etc/passwd\r\n")));
  // Counts as unanswered although the server did reply with a 302: without the redirect's target
  // there is no final answer.
  Unanswered(server.Url("/sneaky"));
  // On Unix systems that file normally has a "root:" entry, so finding it in the body would show
  // that the file had been read.
  EXPECT_THAT(last.body, Not(::testing::HasSubstr("root:")));
}

TEST_F(HttpClientTest, SendsTheOptionalHeadersOnlyWhenGiven) {
  server.Handle("/page", Answer(Response(200, "")));
  ASSERT_TRUE(Succeeds(server.Url("/page")));
  // Filled by position: cookie, sender, user agent, referer, user id, password. Reordering the
  // fields would mix up these values.
  client.headers = {
      "session=1", "me@example.invalid", "Vestrel test", "http://from.invalid/", "user", "secret"};
  ASSERT_TRUE(Succeeds(server.Url("/page")));

  // Resetting the headers brings back the default user agent, so that one has to be cleared
  // separately to send none.
  client.headers = {};
  client.headers.userAgent.clear();
  ASSERT_TRUE(Succeeds(server.Url("/page")));

  // Requests are listed in the order sent: 0 with the defaults, 1 with everything given, 2 with an
  // empty user agent.
  const std::vector<ReceivedRequest> received = server.Received();
  ASSERT_EQ(received.size(), 3u);
  for (const char* name : {"Cookie", "From", "Referer", "Authorization"})
    EXPECT_EQ(received[0].HeaderValue(name), "") << name;
  // The program names itself unless told otherwise; an empty name sends none.
  EXPECT_EQ(received[0].HeaderValue("User-Agent"), "Vestrel/" VESTREL_VERSION);
  // Searches the raw head, since comparing the value with an empty string would also accept a
  // header line sent without a value.
  EXPECT_EQ(received[2].head.find("User-Agent"), std::string::npos);
  EXPECT_EQ(received[1].HeaderValue("Cookie"), "session=1");
  EXPECT_EQ(received[1].HeaderValue("From"), "me@example.invalid");
  EXPECT_EQ(received[1].HeaderValue("User-Agent"), "Vestrel test");
  EXPECT_EQ(received[1].HeaderValue("Referer"), "http://from.invalid/");
  EXPECT_EQ(received[1].HeaderValue("Authorization"), "Basic dXNlcjpzZWNyZXQ=");
}

// The redirect leads back to the same server, and even so the second request must carry neither
// cookie nor credentials. The user agent is still sent.
TEST_F(HttpClientTest, CookieAndCredentialsStayWithTheLinksOwnHost) {
  server.Handle("/old", Answer(Response(301, "", "Location: /new\r\n")));
  server.Handle("/new", Answer(Response(200, "")));
  client.headers.cookie = "session=1";
  client.headers.userId = "user";
  client.headers.password = "secret";
  client.headers.userAgent = "Vestrel test";
  ASSERT_TRUE(Succeeds(server.Url("/old")));
  const std::vector<ReceivedRequest> received = server.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].HeaderValue("Cookie"), "");
  EXPECT_EQ(received[1].HeaderValue("Authorization"), "");
  EXPECT_EQ(received[1].HeaderValue("User-Agent"), "Vestrel test");
}

// Without a proxy of its own the client goes the way the environment says,
// no_proxy included, as curl does.
TEST_F(HttpClientTest, WithoutAProxyOfItsOwnTheEnvironmentsProxyCarriesTheRequest) {
  // The server plays the proxy; the link's own host is never looked up. A
  // DNS label holds at most 63 bytes, so that a direct lookup fails at once.
  const std::string host = std::string(64, 'x') + ".invalid";
  const std::string link = "http://" + host + "/page";
  // Registered under the whole link and not just "/page", because a client talking to an HTTP
  // proxy puts the absolute URL in its request line.
  server.Handle(link, Answer(Response(200, "via proxy")));
  const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(server.port());
  setenv("http_proxy", proxyUrl.c_str(), 1);
  // Both spellings are removed so that a setting on the machine running the test cannot exempt the
  // host from the proxy.
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  // Results are stored and judged only after the variables are removed again: the environment
  // belongs to the whole process, and later tests would otherwise use this proxy.
  const bool viaProxy = Succeeds(link);
  // Copied because the next Fetch overwrites `last`.
  const std::string body = last.body;
  // Now the host is exempt, so the same link goes out directly and its overlong label makes the
  // lookup fail.
  setenv("no_proxy", host.c_str(), 1);
  const HttpResult direct = Fetch(link, nullptr);
  unsetenv("http_proxy");
  unsetenv("no_proxy");
  EXPECT_TRUE(viaProxy);
  EXPECT_EQ(body, "via proxy");
  EXPECT_EQ(direct.end, TransferEnd::HostNotFound);  // asked for directly: no such host
}

TEST_F(HttpClientTest, AGivenProxyCarriesTheRequest) {
  // The server plays the proxy; the link's own host is never looked up.
  server.Handle("http://vestrel-test.invalid/page", Answer(Response(200, "via proxy")));
  client.proxy = "127.0.0.1";
  client.proxyPort = server.port();
  ASSERT_TRUE(Succeeds("http://vestrel-test.invalid/page"));
  EXPECT_EQ(last.body, "via proxy");
}

TEST_F(HttpClientTest, ANonZeroPortOverridesTheLinksPort) {
  server.Handle("/page", Answer(Response(200, "")));
  // The link names no port, which for http means 80; the request reaches the server only if this
  // setting replaces it.
  client.port = server.port();
  EXPECT_TRUE(Succeeds("http://127.0.0.1/page"));
}

// A rejected link raises no events at all, while a failed lookup or connection raises just its own
// event, with no Failure and no Disconnect.
TEST_F(HttpClientTest, RequestsThatCannotCompleteGoUnanswered) {
  // A DNS label holds at most 63 bytes: the lookup of this name fails on the
  // machine itself, before any query could leave it.
  const std::string unknownHost = "http://" + std::string(64, 'x') + ".invalid/";
  const struct {
    std::string url;
    TransferEnd end;
    std::vector<std::string> events;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(testing::UnusedPort()) + "/",
       TransferEnd::NotConnected,
       {"ConnectionFailed"}},
      {unknownHost, TransferEnd::HostNotFound, {"InvalidHost"}},
      {"", TransferEnd::LinkRejected, {}},
      {"mailto:someone@example.invalid", TransferEnd::LinkRejected, {}},
      {"file:///etc/passwd", TransferEnd::LinkRejected, {}},
      {"gopher://127.0.0.1:" + std::to_string(server.port()) + "/", TransferEnd::LinkRejected, {}},
      {"http://[not-an-address/", TransferEnd::LinkRejected, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Unanswered(c.url).end, c.end);
    EXPECT_EQ(events(), c.events);
  }
  // The gopher link points at this server's real port, so an empty list shows it was turned down
  // before any request was made.
  EXPECT_THAT(server.Received(), IsEmpty());
}

TEST_F(HttpClientTest, ASilentServerTimesOutAfterTheIdleTimeout) {
  server.Handle("/silent",
                [](const ReceivedRequest&, Reply& reply) { reply.WaitForClientClose(); });
  client.idleTimeout = milliseconds(200);
  const auto start = Clock::now();
  EXPECT_EQ(Unanswered(server.Url("/silent")).end, TransferEnd::TimedOut);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  // A time-out on an open connection gives no Success, Failure or status event, only the closing
  // Disconnect.
  EXPECT_THAT(events(), ElementsAre("Connect", "PacketSent", "Disconnect"));
}

// A body byte at a time, or a header line at a time (slowloris): each piece
// comes well within the idle time-out.
const struct Trickle {
  const char* path;
  testing::Script script;
} kTrickles[] = {
    {"/body",
     [](const ReceivedRequest&, Reply& reply) {
       // One byte every 50 ms is about 20 bytes/s, so the announced 100000 bytes would take some
       // 5000 s: the client has to give up first.
       reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
       while (reply.Send("x")) reply.Pause(milliseconds(50));
     }},
    {"/header",
     [](const ReceivedRequest&, Reply& reply) {
       // The blank line that ends a header is never sent. At 11 bytes every 50 ms this makes about
       // 220 bytes/s.
       reply.Send("HTTP/1.1 200 OK\r\n");
       while (reply.Send("X-Wait: 1\r\n")) reply.Pause(milliseconds(50));
     }},
};

// Pieces arrive every 50 ms, so the idle time-out of 1000 ms is never reached and the 300 ms for
// the whole attempt must end it. It is reported as TimedOut, like an idle time-out.
TEST_F(HttpClientTest, ATricklingServerIsBoundedByTheAttemptTime) {
  client.idleTimeout = milliseconds(1000);
  client.attemptTimeout = milliseconds(300);
  client.lowSpeedLimit = 0;  // the attempt's bound alone
  for (const Trickle& trickle : kTrickles) {
    SCOPED_TRACE(trickle.path);
    server.Handle(trickle.path, trickle.script);
    const auto start = Clock::now();
    EXPECT_EQ(Unanswered(server.Url(trickle.path)).end, TransferEnd::TimedOut);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  }
}

TEST_F(HttpClientTest, ATricklingServerIsCutByTheLowSpeedLimit) {
  client.idleTimeout = milliseconds(1000);
  // Set far out of the way, so that only the low speed limit can end the request. Both trickles,
  // at about 20 and 220 bytes/s, stay below 1000.
  client.attemptTimeout = milliseconds(60000);
  client.lowSpeedLimit = 1000;
  client.lowSpeedTime = std::chrono::seconds(1);
  for (const Trickle& trickle : kTrickles) {
    SCOPED_TRACE(trickle.path);
    server.Handle(trickle.path, trickle.script);
    const HttpResult result = Unanswered(server.Url(trickle.path));
    EXPECT_EQ(result.end, TransferEnd::TooSlow);
    // The text contains the limit and the time set above, so it must change with them.
    EXPECT_EQ(result.error, "the answer trickled below 1000 bytes/s for 1 s");
    EXPECT_EQ(events().back(), "Disconnect");
  }
}

TEST_F(HttpClientTest, CancellingEndsTheWaitingRequest) {
  server.Handle("/silent",
                [](const ReceivedRequest&, Reply& reply) { reply.WaitForClientClose(); });
  // Far longer than the 2 s allowed below, so a quick end can only come from the cancelling.
  client.idleTimeout = milliseconds(10000);
  // Says no as soon as the server has counted the request, so the cancel hits one that is really
  // waiting for its answer.
  onKeepGoing = [this] { return server.Requests("/silent") != 1; };
  const auto start = Clock::now();
  EXPECT_EQ(Unanswered(server.Url("/silent")).end, TransferEnd::Cancelled);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST_F(HttpClientTest, ACancelledRequestLeavesTheNextAlone) {
  server.Handle("/page", Answer(Response(200, "")));
  onKeepGoing = [] { return false; };
  EXPECT_EQ(Unanswered(server.Url("/page")).end, TransferEnd::Cancelled);
  // Without this, Fetch would cancel the second request as well. Using the same client again shows
  // that a cancel does not outlast its request.
  onKeepGoing = nullptr;
  EXPECT_TRUE(Succeeds(server.Url("/page")));
}

// Events are raised inside Pump, so a handler could pump again.
TEST_F(HttpClientTest, APumpInsideAPumpLeavesTheRequestAlone) {
  server.Handle("/page", Answer(Response(200, "")));
  bool nestedTried = false;
  bool nestedRefused = false;
  observer.onEvent = [&] {
    // Only the first event tries the nested pump; otherwise each later event would call Pump
    // again.
    if (!nestedTried) {
      nestedTried = true;
      client.Pump(milliseconds(0));
      // The request must still be running after the nested call: neither ended by it nor joined by
      // another.
      nestedRefused = client.running() == 1;
    }
  };
  EXPECT_TRUE(Succeeds(server.Url("/page")));
  EXPECT_TRUE(nestedRefused);
  EXPECT_EQ(server.Requests("/page"), 1);
}

}  // namespace
}  // namespace vestrel
