// The verdict cache's file: what it keeps, how long a verdict holds, and
// every file it does not understand ignored with one warning.
#include "verify/verdict_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

namespace vestrel {
namespace {

using std::chrono::hours;
using ::testing::HasSubstr;
using Clock = std::chrono::system_clock;

class VerdictCacheTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir.dir() + "verdicts.json"; }

  /// A cache loaded from the file as it stands; its warning in `warning`.
  VerdictCache Loaded(std::string& warning) const {
    VerdictCache cache(Path(), hours(24));
    warning = cache.Load();
    return cache;
  }

  testing::TempDir dir;
  const Clock::time_point now = Clock::now();
};

TEST_F(VerdictCacheTest, ConfirmationsSurviveARunAndHoldForTheirAge) {
  VerdictCache cache(Path(), hours(24));
  cache.Record("http://a.example/", true, now - hours(1));
  cache.Record("http://old.example/", true, now - hours(25));
  cache.Record("http://b.example/\xff", true, now);
  cache.Record("http://c.example/", true, now);
  cache.Record("http://c.example/", false, now);  // failed this time: forgotten
  std::string why;
  ASSERT_TRUE(cache.Save(now, why)) << why;

  std::string warning;
  const VerdictCache reread = Loaded(warning);
  EXPECT_EQ(warning, "");
  EXPECT_TRUE(reread.Holds("http://a.example/", now));
  EXPECT_FALSE(reread.Holds("http://a.example/", now + hours(24)));
  EXPECT_FALSE(reread.Holds("http://old.example/", now));
  EXPECT_FALSE(reread.Holds("http://c.example/", now));
  EXPECT_FALSE(reread.Holds("http://never.example/", now));
  // Only the confirmations that hold are written again.
  std::ifstream file(Path());
  const nlohmann::json written = nlohmann::json::parse(file);
  EXPECT_EQ(written["confirmed"].size(), 2u);
  // Nothing of the writing is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()), {}), 1);
}

TEST_F(VerdictCacheTest, ATimeAheadOfTheClockHoldsNothing) {
  VerdictCache cache(Path(), hours(24));
  cache.Record("http://a.example/", true, now + hours(2));
  EXPECT_FALSE(cache.Holds("http://a.example/", now));
}

TEST_F(VerdictCacheTest, AFileItDoesNotUnderstandIsIgnoredWithAWarning) {
  const struct {
    const char* name;
    std::string content;
    const char* warning;
  } cases[] = {
      {"not JSON", "{\"vestrelVerdictCache\": 1, ", "not valid JSON"},
      {"binary", std::string("\x00\xff\x01", 3), "not valid JSON"},
      {"another program's", R"({"cache": {"http://a.example/": 1}})", "not a verdict cache"},
      {"a later layout", R"({"vestrelVerdictCache": 2, "confirmed": {}})", "not a verdict cache"},
      {"an array", R"([1, 2, 3])", "not a verdict cache"},
      {"confirmed not an object", R"({"vestrelVerdictCache": 1, "confirmed": []})",
       "not a verdict cache"},
      {"a time as text", R"({"vestrelVerdictCache": 1, "confirmed": {"http://a.example/": "x"}})",
       "not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("verdicts.json", c.content);
    std::string warning;
    const VerdictCache cache = Loaded(warning);
    EXPECT_THAT(warning, HasSubstr(c.warning));
    EXPECT_THAT(warning, HasSubstr(Path()));
    EXPECT_FALSE(cache.Holds("http://a.example/", now));
  }
}

TEST_F(VerdictCacheTest, AMissingFileIsAnEmptyCacheWithAWarning) {
  std::string warning;
  const VerdictCache cache = Loaded(warning);
  EXPECT_THAT(warning, HasSubstr("cannot be read"));
  EXPECT_FALSE(cache.Holds("http://a.example/", now));
}

TEST_F(VerdictCacheTest, AFileThatCannotBeWrittenSaysWhyAndLeavesTheOldOne) {
  VerdictCache elsewhere(dir.dir() + "no-such-dir/verdicts.json", hours(24));
  std::string why;
  EXPECT_FALSE(elsewhere.Save(now, why));
  EXPECT_THAT(why, HasSubstr("no-such-dir"));

  dir.Write("verdicts.json", "old");
  chmod(dir.dir().c_str(), 0500);
  VerdictCache readOnly(Path(), hours(24));
  const bool saved = readOnly.Save(now, why);
  chmod(dir.dir().c_str(), 0700);
  if (geteuid() != 0) {
    EXPECT_FALSE(saved);  // root writes anywhere
  }
  std::ifstream file(Path());
  std::string content;
  std::getline(file, content);
  EXPECT_EQ(content, saved ? "{" : "old");
}

}  // namespace
}  // namespace vestrel
