// The pieces of a verdict: which statuses confirm, and how long a
// Retry-After asks to wait.
#include "verify/attempt_verdict.h"

#include <gtest/gtest.h>

#include <string>

#include "verify/accepted_statuses.h"

namespace vestrel {
namespace {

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
  EXPECT_TRUE(AcceptedStatuses().Contains(204));
  EXPECT_FALSE(AcceptedStatuses().Contains(403));
}

TEST(AcceptedStatusesTest, AListThatIsNotOneIsRefusedWithTheItemAtFault) {
  for (const char* list :
       {"", ",", "200,", "abc", "200-", "-299", "299-200", "99", "600", "200-600", "2OO",
        "200 - 299", "+200", "200-299-300", "99999999999999999999"}) {
    SCOPED_TRACE(list);
    std::string why;
    EXPECT_FALSE(AcceptedStatuses::Parse(list, why));
    EXPECT_NE(why.find("100 to 599"), std::string::npos) << why;
  }
}

TEST(RetryAfterTest, SecondsOrAnHttpDate) {
  // Wed, 21 Oct 2015 07:28:00 GMT
  constexpr std::time_t kNow = 1445412480;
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
    ASSERT_EQ(wait.has_value(), c.seconds.has_value());
    if (wait) {
      EXPECT_EQ(wait->count(), *c.seconds);
    }
  }
  // A number too large for any clock is still a very long wait.
  EXPECT_GT(ParseRetryAfter("99999999999999999999999", kNow), std::chrono::hours(24 * 365));
}

}  // namespace
}  // namespace vestrel
