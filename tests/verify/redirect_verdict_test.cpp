// Where redirects lead a confirmation: a link confirmed only through
// permanent redirects records its final URL (also across runs, through the
// verdict cache), a temporary redirect on the way records nothing, and the
// https:// form of an http:// link is asked when told to. Against scripted
// servers on 127.0.0.1; the https:// form is a twin server on another port,
// which shows the logic but not TLS itself.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "support/recorded_verify_progress.h"
#include "support/temp_dir.h"
#include "verify/link_verification.h"
#include "verify/scripted_server.h"

namespace vestrel {
namespace {

using std::chrono::milliseconds;
using testing::Answer;
using testing::Response;
using testing::ScriptedServer;
using vestrel::testing::RecordedVerifyProgress;
using vestrel::testing::TempDir;

/// Records nothing: the links' fields carry the verdicts.
class NoFindings : public VerificationFindings {
 public:
  void VerificationStarted() override {}
  void LinkRequested(const ExternalLink&) override {}
  void LinkVerified(const ExternalLink&) override {}
  void VerificationEnded(bool) override {}
};

std::string Redirect(int status, const std::string& to) {
  return Response(status, "", "Location: " + to + "\r\n");
}

class RedirectVerdictTest : public ::testing::Test {
 protected:
  RedirectVerdictTest() {
    client.idleTimeout = milliseconds(2000);
    options.backoff = milliseconds(5);
  }

  ExternalLink& Add(const std::string& url) {
    ExternalLink& link = links.links.emplace_back();
    link.page = "/site/index.html";
    link.url = url;
    return link;
  }

  VerifySummary Verify() {
    return VerifyExternalLinks(links, client, findings, notices, progress, options);
  }

  ScriptedServer server;
  ExternalLinks links;
  NoFindings findings;
  RecordingNotices notices;
  RecordedVerifyProgress progress;
  HttpClient client;
  VerifyOptions options;
};

TEST_F(RedirectVerdictTest, OnlyAChainOfPermanentRedirectsRecordsWhereTheLinkMoved) {
  struct Case {
    const char* name;
    int first;
    int second;  ///< 0: the first redirect leads to the final answer
    bool moved;
  };
  const Case cases[] = {
      {"301", 301, 0, true},
      {"308", 308, 0, true},
      {"301 then 308", 301, 308, true},
      {"302", 302, 0, false},
      {"307", 307, 0, false},
      {"301 then 302", 301, 302, false},
      {"302 then 301", 302, 301, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base =
        std::string("/") + std::to_string(c.first) + "-" + std::to_string(c.second);
    const std::string final = base + "/final";
    if (c.second == 0) {
      server.Handle(base, Answer(Redirect(c.first, server.Url(final))));
    } else {
      server.Handle(base, Answer(Redirect(c.first, server.Url(base + "/hop"))));
      server.Handle(base + "/hop", Answer(Redirect(c.second, server.Url(final))));
    }
    server.Handle(final, Answer(Response(200, "ok")));
    links.links.clear();
    Add(server.Url(base));
    Verify();
    const ExternalLink& link = links.links[0];
    EXPECT_TRUE(link.confirmed);
    EXPECT_EQ(link.movedTo, c.moved ? server.Url(final) : "");
  }
}

TEST_F(RedirectVerdictTest, APermanentRedirectToAFailureIsUnconfirmedAndNotMoved) {
  server.Handle("/old", Answer(Redirect(301, server.Url("/gone"))));
  server.Handle("/gone", Answer(Response(404, "")));
  Add(server.Url("/old"));
  Verify();
  EXPECT_FALSE(links.links[0].confirmed);
  EXPECT_EQ(links.links[0].movedTo, "");
}

TEST_F(RedirectVerdictTest, ACachedConfirmationStillTellsWhereTheLinkMoved) {
  TempDir dir;
  const std::string path = dir.dir() + "verdicts.json";
  server.Handle("/old", Answer(Redirect(308, server.Url("/new"))));
  server.Handle("/new", Answer(Response(200, "")));
  {
    VerdictCache cache(path, std::chrono::hours(1));
    std::string message;
    ASSERT_EQ(cache.Load(message), VerdictCache::Opened::kReady);
    options.cache = &cache;
    Add(server.Url("/old"));
    Verify();
    std::string why;
    ASSERT_TRUE(cache.Save(std::chrono::system_clock::now(), why)) << why;
  }
  // The layout keeps its version: a reader that knows only the confirmations
  // reads the file as before.
  std::ifstream in(path);
  const nlohmann::json saved = nlohmann::json::parse(in);
  EXPECT_EQ(saved["vestrelVerdictCache"], 1);
  EXPECT_TRUE(saved["confirmed"].contains(server.Url("/old")));
  EXPECT_EQ(saved["moved"][server.Url("/old")], server.Url("/new"));

  VerdictCache again(path, std::chrono::hours(1));
  std::string message;
  ASSERT_EQ(again.Load(message), VerdictCache::Opened::kReady);
  options.cache = &again;
  links.links.clear();
  Add(server.Url("/old"));
  const int before = server.Requests("/old");
  Verify();
  EXPECT_EQ(server.Requests("/old"), before);  // from the cache, not asked again
  EXPECT_TRUE(links.links[0].confirmed);
  EXPECT_EQ(links.links[0].movedTo, server.Url("/new"));
}

TEST_F(RedirectVerdictTest, TheHttpsFormIsAskedOnlyWhenToldAndGivenOnlyWhenConfirmed) {
  // The twin stands for the https:// server of the same host: the form
  // asked is the link on the twin's port.
  ScriptedServer twin;
  const std::string prefix = server.Url("");
  options.httpsForm = [&](const std::string& url) {
    return url.starts_with(prefix) ? twin.Url(url.substr(prefix.size())) : std::string();
  };
  server.Handle("/both", Answer(Response(200, "")));
  server.Handle("/plain", Answer(Response(200, "")));
  twin.Handle("/both", Answer(Response(200, "")));
  twin.Handle("/plain", Answer(Response(404, "")));
  Add(server.Url("/both"));
  Add(server.Url("/plain"));
  Add(server.Url("/both"));  // a second record of the same URL
  const VerifySummary summary = Verify();
  EXPECT_EQ(links.links[0].httpsUrl, twin.Url("/both"));
  EXPECT_EQ(links.links[1].httpsUrl, "");
  EXPECT_EQ(links.links[2].httpsUrl, twin.Url("/both"));
  EXPECT_EQ(twin.Requests("/both"), 1);
  // The other forms are no links of the site: they count for nothing.
  EXPECT_EQ(summary.confirmed, 3);
  EXPECT_EQ(summary.unconfirmed, 0);

  options.httpsForm = nullptr;
  links.links.clear();
  Add(server.Url("/both"));
  Verify();
  EXPECT_EQ(twin.Requests("/both"), 1);
  EXPECT_EQ(links.links[0].httpsUrl, "");
}

TEST(HttpsFormOf, OnlyAnHttpLinkHasOne) {
  EXPECT_EQ(HttpsFormOf("http://example.com/a?b#c"), "https://example.com/a?b#c");
  EXPECT_EQ(HttpsFormOf("HTTP://example.com/"), "https://example.com/");
  EXPECT_EQ(HttpsFormOf("https://example.com/"), "");
  EXPECT_EQ(HttpsFormOf("ftp://example.com/"), "");
  EXPECT_EQ(HttpsFormOf("http:"), "");
}

}  // namespace
}  // namespace vestrel
