// The pieces of a verdict: which statuses confirm, and how long a
// Retry-After asks to wait.
#include "verify/attempt_verdict.h"

#include <gtest/gtest.h>

#include <string>

#include "verify/accepted_statuses.h"

namespace vestrel {
namespace {

// Both ends of a range belong to it: 200-299 takes 200 and 299 but neither 199 nor 300. Items may
// come in any order, as 301-302,200 shows.
TEST(AcceptedStatusesTest, ListsOfStatusesAndRanges) {
  const struct {
    const char* list;
    std::vector<long> in;
    std::vector<long> out;
  } cases[] = {
      {"200-299", {200, 250, 299}, {199, 300, 403}},
      {"200-299,403", {200, 299, 403}, {300, 402, 404}},
      {"404", {404}, {200, 403, 405}},
      {"100-599", {100, 599}, {99, 600}},
      {"301-302,200", {200, 301, 302}, {300, 303}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    std::string why;
    const std::optional<AcceptedStatuses> accepted = AcceptedStatuses::Parse(c.list, why);
    ASSERT_TRUE(accepted) << why;
    for (const long status : c.in) EXPECT_TRUE(accepted->Contains(status)) << status;
    for (const long status : c.out) EXPECT_FALSE(accepted->Contains(status)) << status;
  }
  // With no list given, 204 is accepted and 403 is not.
  EXPECT_TRUE(AcceptedStatuses().Contains(204));
  EXPECT_FALSE(AcceptedStatuses().Contains(403));
}

// Among the refused are empty items, a range with an end missing or its ends reversed, numbers
// just outside the limits (99 and 600), letters O in place of zeros, signs, spaces, and a number
// too large for an integer. One bad item refuses the whole list.
TEST(AcceptedStatusesTest, AListThatIsNotOneIsRefusedWithTheItemAtFault) {
  for (const char* list :
       {"", ",", "200,", "abc", "200-", "-299", "299-200", "99", "600", "200-600", "2OO",
        "200 - 299", "+200", "200-299-300", "99999999999999999999"}) {
    SCOPED_TRACE(list);
    std::string why;
    EXPECT_FALSE(AcceptedStatuses::Parse(list, why));
    // The message has to state the permitted range whatever the mistake was.
    EXPECT_NE(why.find("100 to 599"), std::string::npos) << why;
  }
}

TEST(RetryAfterTest, SecondsOrAnHttpDate) {
  // Wed, 21 Oct 2015 07:28:00 GMT
  constexpr std::time_t kNow = 1445412480;
  // An empty optional means the value was not understood, which differs from a wait of 0. The
  // dates come in the three forms HTTP allows and are measured from kNow: 07:29:00 less 07:28:00
  // gives 60 seconds. A past date gives 0, not a negative wait.
  const struct {
    const char* value;
    std::optional<int64_t> seconds;
  } cases[] = {
      {"2", 2},
      {"0", 0},
      {"120", 120},
      {"999999", 999999},
      {"Wed, 21 Oct 2015 07:29:00 GMT", 60},
      {"Wednesday, 21-Oct-15 07:28:30 GMT", 30},
      {"Wed Oct 21 07:28:10 2015", 10},
      {"Tue, 20 Oct 2015 07:28:00 GMT", 0},  // already past
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"5 s", std::nullopt},
      {"1.5", std::nullopt},
      {"soon", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::optional<std::chrono::seconds> wait = ParseRetryAfter(c.value, kNow);
    // This must stop the test on a mismatch, since the count below is read from the expected value
    // too.
    ASSERT_EQ(wait.has_value(), c.seconds.has_value());
    if (wait) {
      EXPECT_EQ(wait->count(), *c.seconds);
    }
  }
  // A number too large for any clock is still a very long wait.
  EXPECT_GT(ParseRetryAfter("99999999999999999999999", kNow), std::chrono::hours(24 * 365));
}

// The limit on waiting is 60 s in every case. A 429 asking for 5 s is tried again, while one
// asking for 3600 s is blocked. The same 3600 s on a 503 leaves the link unconfirmed. The word
// challenge is matched without regard to case and counts with 403 and 429, but not with 404.
TEST(AssessAttemptTest, AWallAgainstRobotsIsBlockedNotUnconfirmed) {
  const struct {
    long status;
    const char* mitigated;
    const char* retryAfter;
    AttemptVerdict verdict;
    const char* reason;
  } cases[] = {
      {999, "", "", AttemptVerdict::kBlocked, "status 999, refused to robots"},
      {403, "challenge", "", AttemptVerdict::kBlocked,
       "status 403, a challenge to robots (cf-mitigated)"},
      {429, "Challenge", "", AttemptVerdict::kBlocked,
       "status 429, a challenge to robots (cf-mitigated)"},
      {429, "", "3600", AttemptVerdict::kBlocked, "status 429, Retry-After 3600 s (over 60 s)"},
      {403, "", "3600", AttemptVerdict::kBlocked, "status 403, Retry-After 3600 s (over 60 s)"},
      // Not a wall: a plain refusal, a challenge to a page that answered, a
      // server that is down for long.
      {403, "", "", AttemptVerdict::kUnconfirmed, "status 403"},
      {403, "block", "", AttemptVerdict::kUnconfirmed, "status 403"},
      {200, "challenge", "", AttemptVerdict::kConfirmed, ""},
      {404, "challenge", "", AttemptVerdict::kUnconfirmed, "status 404"},
      {503, "", "3600", AttemptVerdict::kUnconfirmed, "status 503, Retry-After 3600 s (over 60 s)"},
      {429, "", "5", AttemptVerdict::kTryAgain, "status 429"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.mitigated + " " + c.retryAfter);
    HttpResult result;
    result.answered = true;
    result.status = c.status;
    // Only the 200 case counts as succeeded, so it is confirmed in spite of its challenge header.
    result.succeeded = c.status == 200;
    result.mitigated = c.mitigated;
    result.retryAfter = c.retryAfter;
    const AttemptAssessment assessment = AssessAttempt(result, std::chrono::seconds(60), 0);
    EXPECT_EQ(assessment.verdict, c.verdict);
    EXPECT_EQ(assessment.reason, c.reason);
  }
}

}  // namespace
}  // namespace vestrel
