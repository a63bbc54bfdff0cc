// The verification's line in a log, on a clock the test drives: none before
// the interval, one per interval however often it is ticked, the counts of
// the verdicts so far.
#include "cli/verify_heartbeat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestrel::cli {
namespace {

using std::chrono::seconds;

TEST(VerifyHeartbeatTest, OneLinePerIntervalWithTheCountsSoFar) {
  std::vector<std::string> lines;
  const VerifyHeartbeat::Clock::time_point start{};
  VerifyHeartbeat heartbeat([&lines](const std::string& line) { lines.push_back(line); }, 5, start);
  ExternalLink confirmed;
  confirmed.confirmed = true;
  const ExternalLink unconfirmed;

  for (int ms = 0; ms < 10000; ms += 50) heartbeat.Tick(start + std::chrono::milliseconds(ms));
  EXPECT_TRUE(lines.empty());
  heartbeat.LinkVerified(confirmed);
  heartbeat.LinkVerified(unconfirmed);
  heartbeat.Tick(start + VerifyHeartbeat::kInterval);
  heartbeat.Tick(start + VerifyHeartbeat::kInterval + seconds(9));
  EXPECT_EQ(lines,
            std::vector<std::string>{"verifying: 2 of 5 links done, 1 confirmed, 1 unconfirmed"});
  // After a long pause, one line, then one an interval later.
  heartbeat.LinkVerified(confirmed);
  heartbeat.Tick(start + seconds(95));
  heartbeat.Tick(start + seconds(100));
  heartbeat.Tick(start + seconds(105));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "verifying: 3 of 5 links done, 2 confirmed, 1 unconfirmed");
}

}  // namespace
}  // namespace vestrel::cli
