// Every hostile answer at once under full concurrency, against servers on
// loopback: every link gets a verdict, the run ends within its time bounds
// and what it keeps in memory stays bounded.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/text_report.h"
#include "support/quiet_progress.h"
#include "verify/link_verification.h"
#include "verify/scripted_server.h"

namespace vestrel {
namespace {

using std::chrono::milliseconds;
using testing::QuietProgress;
using testing::ReceivedRequest;
using testing::Reply;
using testing::Response;

/// A server that accepts each connection and closes it at once.
class ClosingServer {
 public:
  ClosingServer() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listen_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listen_, 64) != 0 || pipe(stop_) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("the closing server cannot listen");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      for (;;) {
        pollfd fds[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) <= 0 || fds[1].revents != 0) return;
        const int connection = accept(listen_, nullptr, nullptr);
        if (connection >= 0) close(connection);
      }
    });
  }
  ~ClosingServer() {
    (void)!write(stop_[1], "s", 1);
    thread_.join();
    close(listen_);
    close(stop_[0]);
    close(stop_[1]);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  int listen_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
};

size_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

void Endless(Reply& reply, const std::string& piece) {
  while (reply.Send(piece)) {
  }
}

TEST(HostileServersTest, EveryLinkGetsAVerdictInBoundedTimeAndMemory) {
  testing::ScriptedServer server;
  ClosingServer closing;
  const struct {
    const char* path;
    testing::Script script;
    bool confirmed;
    const char* reason;
  } kinds[] = {
      {"/ok", testing::Answer(Response(200, "fine")), true, ""},
      {"/trickle",
       [](const ReceivedRequest&, Reply& reply) {
         reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n");
         while (reply.Send("x")) reply.Pause(milliseconds(50));
       },
       false, "no answer"},
      // The body is cut at the memory bound; the status decides.
      {"/endless-body",
       [](const ReceivedRequest&, Reply& reply) {
         reply.Send("HTTP/1.1 200 OK\r\n\r\n");
         Endless(reply, std::string(64 * 1024, 'b'));
       },
       true, ""},
      {"/endless-header",
       [](const ReceivedRequest&, Reply& reply) {
         reply.Send("HTTP/1.1 200 OK\r\n");
         Endless(reply, "X-Filler: " + std::string(8000, 'h') + "\r\n");
       },
       false, "invalid answer"},
      {"/loop",
       [](const ReceivedRequest& request, Reply& reply) {
         reply.Send(Response(302, "", "Location: " + request.target + "\r\n"));
       },
       false, "too many redirects"},
      {"/silent", [](const ReceivedRequest&, Reply& reply) { reply.WaitForClientClose(); }, false,
       "no answer"},
      {"/storm", testing::Answer(Response(429, "", "Retry-After: 999999\r\n")), false,
       "status 429, Retry-After 999999 s (over 60 s)"},
      {"/bad-status", testing::Answer("HTTP/1.1 abc\r\n\r\n"), false, "invalid answer"},
      {"/not-http", testing::Answer("SSH-2.0-OpenSSH\r\n\r\n"), false, "invalid answer"},
      {"/huge-status", testing::Answer("HTTP/1.1 99999999999999999999 Big\r\n\r\n"), false,
       "invalid answer"},
      {"/binary", testing::Answer(std::string("\0\xff\x01\r\n\r\n", 7)), false, "invalid answer"},
  };
  constexpr int kCopies = 4;  // distinct URLs of each kind, all under way together

  CheckTables tables;
  ExternalLinks& links = tables.external;
  struct Expected {
    bool confirmed;
    std::string reason;
  };
  std::vector<Expected> expected;
  const auto add = [&](const std::string& url, bool confirmed, const std::string& reason) {
    links.links.push_back({"/site/index.html", url, links.size(), false, {}});
    expected.push_back({confirmed, reason});
  };
  for (const auto& kind : kinds) {
    for (int copy = 0; copy < kCopies; ++copy) {
      const std::string path = std::string(kind.path) + "?" + std::to_string(copy);
      server.Handle(path, kind.script);
      add(server.Url(path), kind.confirmed, kind.reason);
    }
  }
  for (int copy = 0; copy < kCopies; ++copy) {
    add(closing.Url("/closed?" + std::to_string(copy)), false, "no answer");
    // A DNS label holds at most 63 bytes: the lookup fails on the machine itself.
    add("http://" + std::string(64, 'x') + std::to_string(copy) + ".invalid/", false,
        "host not found");
  }

  HttpClient client;
  client.idleTimeout = milliseconds(500);
  client.attemptTimeout = milliseconds(1500);
  VerifyOptions options;
  options.jobs = links.size();
  options.perHost = links.size();
  options.backoff = milliseconds(10);
  MemoryReport report;
  TextReport findings(report);
  RecordingNotices notices;
  QuietProgress progress;
  const auto start = std::chrono::steady_clock::now();
  const VerifySummary summary =
      VerifyExternalLinks(links, client, findings, notices, progress, options);
  const auto took = std::chrono::steady_clock::now() - start;

  // Five attempts of at most 1.5 s each and their pauses, with room to spare:
  // a hang is the fault this catches.
  EXPECT_LT(took, std::chrono::seconds(30));
  EXPECT_EQ(summary.confirmed + summary.unconfirmed, links.size());
  for (int32_t i = 0; i < links.size(); ++i) {
    SCOPED_TRACE(links.links[i].url);
    EXPECT_EQ(links.links[i].confirmed, expected[i].confirmed);
    EXPECT_EQ(links.links[i].reason, expected[i].reason);
  }
  // Endless bodies and headers from 8 connections at loopback speed: kept
  // whole, they would take gigabytes within the run.
  EXPECT_LT(PeakResidentBytes(), size_t{512} << 20);
}

}  // namespace
}  // namespace vestrel
