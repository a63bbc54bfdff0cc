// Each host's own policy: which one a host falls under, its headers with
// their variables, and, against several loopback servers, what reaches each
// host, in what order and how many at once.
#include "verify/host_policy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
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

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing::Answer;
using ::testing::ElementsAre;
using testing::ReceivedRequest;
using testing::Reply;
using testing::Response;
using testing::ScriptedServer;

// Sets the pattern alone; each test fills in just the fields it is about, and the others keep
// their defaults.
HostPolicy Policy(std::string pattern) {
  HostPolicy policy;
  policy.pattern = std::move(pattern);
  return policy;
}

TEST(HostPoliciesTest, AHostTakesItsOwnPolicyElseItsLongestDomains) {
  HostPolicies policies;
  policies.Add(Policy("*.example.org"));
  policies.Add(Policy("*.docs.example.org"));
  policies.Add(Policy("api.docs.example.org"));
  const struct {
    const char* host;
    const char* pattern;  ///< nullptr: none
  } cases[] = {
      {"api.docs.example.org", "api.docs.example.org"},
      {"v2.docs.example.org", "*.docs.example.org"},
      {"docs.example.org", "*.example.org"},
      {"www.example.org", "*.example.org"},
      {"example.org", nullptr},
      {"badexample.org", nullptr},
      {"example.org.evil.net", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    const HostPolicy* policy = policies.For(c.host);
    if (c.pattern == nullptr)
      EXPECT_EQ(policy, nullptr);
    else
      EXPECT_EQ(policy ? policy->pattern : "(none)", c.pattern);
  }
}

// Offers a usable value, an empty one, one with a line break that would start a header of its own,
// and no value for other names.
std::optional<std::string> FakeEnvironment(const std::string& name) {
  if (name == "TOKEN") return "s3cret";
  if (name == "EMPTY") return "";
  if (name == "BROKEN") return "a\r\nInjected: yes";
  return std::nullopt;
}

// A header whose variable is unset, empty or holds a line break is left out whole, not sent half
// filled. A dollar sign without a complete ${name} stays as written.
TEST(HostPoliciesTest, HeaderVariablesAreReadWhenTheRequestIsMade) {
  HostPolicy policy = Policy("github.com");
  policy.headers = {
      {"Authorization", "Bearer ${TOKEN}"},
      {"X-Both", "${TOKEN}-${TOKEN}"},
      {"X-Literal", "cost: $5 {x} ${unclosed"},
      {"X-Unset", "Bearer ${NO_SUCH_VARIABLE}"},
      {"X-Empty", "${EMPTY}"},
      {"X-Broken", "${BROKEN}"},
  };
  EXPECT_THAT(ExpandedHeaders(policy, FakeEnvironment),
              ElementsAre("Authorization: Bearer s3cret", "X-Both: s3cret-s3cret",
                          "X-Literal: cost: $5 {x} ${unclosed"));
}

// A bare number counts as seconds, so 2 and 2s are equal. Fractions, signs, spaces, other units
// and numbers too large are refused.
TEST(HostPoliciesTest, IntervalsAreSecondsOrMilliseconds) {
  EXPECT_EQ(ParseInterval("2"), std::chrono::seconds(2));
  EXPECT_EQ(ParseInterval("2s"), std::chrono::seconds(2));
  EXPECT_EQ(ParseInterval("250ms"), milliseconds(250));
  EXPECT_EQ(ParseInterval("0"), milliseconds(0));
  for (const char* bad : {"", "ms", "s", "-1", "1.5", "2m", "1 s", "99999999999999999999"})
    EXPECT_FALSE(ParseInterval(bad)) << bad;
}

/// Verifications against three loopback servers, each its own host.
class HostPolicyVerificationTest : public ::testing::Test {
 protected:
  // The short backoff keeps the tests that retry from waiting long.
  HostPolicyVerificationTest() {
    client.idleTimeout = milliseconds(2000);
    options.backoff = milliseconds(5);
  }

  void AddLink(const std::string& url) {
    tables.external.links.push_back({"/site/index.html", url, 0, 1, false, {}});
  }

  // The client gets the policies only here, so a test has to add them before calling this. The
  // results are marked on the links in the tables.
  void Verify() {
    client.policies = policies;
    VerifyExternalLinks(tables.external, client, findings, notices, progress, options);
  }

  // Looks at the first request for the target. A target that was never requested gives its own
  // text, so it cannot be mistaken for a request without the header.
  static std::string Header(const ScriptedServer& server, const std::string& target,
                            const std::string& name) {
    for (const ReceivedRequest& request : server.Received()) {
      if (request.target == target) return request.HeaderValue(name);
    }
    return "(no request)";
  }

  // Separate loopback addresses make the servers separate hosts, so a policy for one leaves the
  // others alone.
  ScriptedServer a{"127.0.0.1"};
  ScriptedServer b{"127.0.0.2"};
  ScriptedServer c{"127.0.0.3"};
  HostPolicies policies;
  CheckTables tables;
  MemoryReport report;
  // Built on the report, which must therefore be declared before it.
  TextReport findings{report, /*withReasons=*/true};
  RecordingNotices notices;
  testing::RecordedVerifyProgress progress;
  HttpClient client;
  VerifyOptions options;
};

TEST_F(HostPolicyVerificationTest, AHeaderGoesOnlyToItsHostAndNotWhereARedirectLeads) {
  // The variable has to be set before the verification, which reads it from the real environment.
  ASSERT_EQ(setenv("VESTREL_TEST_HOST_TOKEN", "t0ken", 1), 0);
  HostPolicy own = Policy("127.0.0.1");
  own.headers = {{"Authorization", "Bearer ${VESTREL_TEST_HOST_TOKEN}"}};
  policies.Add(own);
  a.Handle("/direct", Answer(Response(200, "")));
  // This redirect leaves the host and must lose the header, while the one from /home stays on the
  // host and must keep it.
  a.Handle("/away", Answer(Response(302, "", "Location: " + b.Url("/landed") + "\r\n")));
  a.Handle("/home", Answer(Response(302, "", "Location: /back\r\n")));
  a.Handle("/back", Answer(Response(200, "")));
  b.Handle("/landed", Answer(Response(200, "")));
  b.Handle("/other", Answer(Response(200, "")));
  AddLink(a.Url("/direct"));
  AddLink(a.Url("/away"));
  AddLink(a.Url("/home"));
  AddLink(b.Url("/other"));
  Verify();
  unsetenv("VESTREL_TEST_HOST_TOKEN");
  EXPECT_EQ(Header(a, "/direct", "Authorization"), "Bearer t0ken");
  EXPECT_EQ(Header(a, "/away", "Authorization"), "Bearer t0ken");
  EXPECT_EQ(Header(a, "/home", "Authorization"), "Bearer t0ken");
  EXPECT_EQ(Header(a, "/back", "Authorization"), "Bearer t0ken");  // the same host
  // An empty value shows that the request did arrive, only without the header.
  EXPECT_EQ(Header(b, "/landed", "Authorization"), "");
  EXPECT_EQ(Header(b, "/other", "Authorization"), "");
  // The secret is in no verdict.
  for (const std::string& line : report.texts()) EXPECT_EQ(line.find("t0ken"), std::string::npos);
}

/// Records when each request arrives at a server and how many are under way at once.
struct Arrivals {
  // Guards the times and both counters, as several requests may be answered at the same time.
  std::mutex mutex;
  std::vector<Clock::time_point> times;
  int atOnce = 0;
  int mostAtOnce = 0;

  // The script keeps a pointer to this object, which must live until the last request has been
  // answered.
  testing::Script Answering(int status, milliseconds hold) {
    return [this, status, hold](const ReceivedRequest&, Reply& reply) {
      {
        const std::lock_guard lock(mutex);
        times.push_back(Clock::now());
        // Counts this request in before comparing, so a second one arriving while the first is
        // held raises the maximum to 2.
        mostAtOnce = std::max(mostAtOnce, ++atOnce);
      }
      // The pause is taken without the lock; holding it would make the requests queue here and
      // hide any overlap.
      reply.Pause(hold);
      {
        const std::lock_guard lock(mutex);
        // Counted out before the reply goes, because the client may send its next request as soon
        // as it has the answer, and the two would then seem to overlap.
        --atOnce;
      }
      reply.Send(Response(status, ""));
    };
  }

  /// The least gap between two arrivals one after the other.
  milliseconds LeastGap() {
    std::sort(times.begin(), times.end());
    auto least = milliseconds::max();
    // With fewer than two arrivals nothing is compared and the largest value is returned, so the
    // number of arrivals should be checked first.
    for (size_t i = 1; i < times.size(); ++i)
      least = std::min(least, std::chrono::duration_cast<milliseconds>(times[i] - times[i - 1]));
    return least;
  }
};

TEST_F(HostPolicyVerificationTest, AHostsIntervalAndPerHostHoldRedirectsIncluded) {
  HostPolicy paced = Policy("127.0.0.1");
  paced.interval = milliseconds(200);
  paced.perHost = 1;
  policies.Add(paced);
  // The paced host's own limit of 1 must win over this one, which still applies to the third
  // server.
  options.perHost = 4;
  Arrivals atA;
  Arrivals atC;
  for (const char* path : {"/1", "/2", "/3", "/4"}) {
    // The hold of 30 ms is far below the interval of 200 ms, so the gaps measured come from the
    // interval and not from slow answers.
    a.Handle(path, atA.Answering(200, milliseconds(30)));
    AddLink(a.Url(path));
  }
  // A redirect to the paced host waits for its interval too.
  a.Handle("/via-b", atA.Answering(200, milliseconds(0)));
  b.Handle("/to-a", Answer(Response(302, "", "Location: " + a.Url("/via-b") + "\r\n")));
  AddLink(b.Url("/to-a"));
  // Another host keeps the run's own limits.
  for (const char* path : {"/1", "/2", "/3", "/4"}) {
    // Held this long, requests sent side by side are sure to overlap at the server.
    c.Handle(path, atC.Answering(200, milliseconds(300)));
    AddLink(c.Url(path));
  }
  Verify();
  // Four direct links and the one redirected from the second server.
  ASSERT_EQ(atA.times.size(), 5u);
  EXPECT_EQ(atA.mostAtOnce, 1);
  // Generous: the server sees at least most of the interval between two.
  EXPECT_GE(atA.LeastGap(), milliseconds(150));
  EXPECT_EQ(atC.times.size(), 4u);
  EXPECT_GE(atC.mostAtOnce, 2);
  for (const ExternalLink& link : tables.external.links) EXPECT_TRUE(link.confirmed) << link.url;
}

// The first host accepts 403 and never retries; the second has no policy and follows the defaults.
// The same two answers from both servers therefore end differently.
TEST_F(HostPolicyVerificationTest, AcceptAndRetriesFollowTheHost) {
  HostPolicy lenient = Policy("127.0.0.1");
  std::string why;
  lenient.accept = AcceptedStatuses::Parse("200-299,403", why);
  lenient.retries = 0;
  policies.Add(lenient);
  a.Handle("/refuses", Answer(Response(403, "")));
  a.Handle("/busy", Answer(Response(503, "")));
  // The final answer is judged by the host it came from.
  a.Handle("/to-b", Answer(Response(302, "", "Location: " + b.Url("/refuses") + "\r\n")));
  b.Handle("/refuses", Answer(Response(403, "")));
  b.Handle("/busy", Answer(Response(503, "")));
  AddLink(a.Url("/refuses"));
  AddLink(b.Url("/refuses"));
  AddLink(a.Url("/to-b"));
  AddLink(a.Url("/busy"));
  AddLink(b.Url("/busy"));
  Verify();
  // In the order added above: index 2 is the redirected link, refused because the second host does
  // not accept the 403 that the first one would.
  const std::vector<ExternalLink>& links = tables.external.links;
  EXPECT_TRUE(links[0].confirmed);
  EXPECT_FALSE(links[1].confirmed);
  EXPECT_FALSE(links[2].confirmed);
  EXPECT_EQ(links[2].reason, "status 403");
  EXPECT_EQ(a.Requests("/busy"), 1);
  // The first attempt comes on top of the retries.
  EXPECT_EQ(b.Requests("/busy"), kDefaultRetries + 1);
}

}  // namespace
}  // namespace vestrel
