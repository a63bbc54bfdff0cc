// The verdict cache's file: what it keeps, how long a verdict holds, every
// file it does not understand left alone with one warning, its mode, and two
// runs that save the same file keeping each other's verdicts.
#include "verify/verdict_cache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace vestrel {
namespace {

using std::chrono::hours;
using ::testing::HasSubstr;
using Clock = std::chrono::system_clock;

class VerdictCacheTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir.dir() + "verdicts.json"; }

  /// A cache loaded from the file as it stands; what Load said in `warning`.
  VerdictCache Loaded(std::string& warning, VerdictCache::Opened& opened) const {
    VerdictCache cache(Path(), hours(24));
    opened = cache.Load(warning);
    return cache;
  }

  std::string Content() const {
    std::ifstream file(Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  nlohmann::json Written() const { return nlohmann::json::parse(Content()); }

  mode_t Mode() const {
    struct stat status {};
    stat(Path().c_str(), &status);
    return status.st_mode & 07777;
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
  VerdictCache::Opened opened;
  const VerdictCache reread = Loaded(warning, opened);
  EXPECT_EQ(opened, VerdictCache::Opened::kReady);
  EXPECT_EQ(warning, "");
  EXPECT_TRUE(reread.Holds("http://a.example/", now));
  EXPECT_FALSE(reread.Holds("http://a.example/", now + hours(24)));
  EXPECT_FALSE(reread.Holds("http://old.example/", now));
  EXPECT_FALSE(reread.Holds("http://c.example/", now));
  EXPECT_FALSE(reread.Holds("http://never.example/", now));
  // Only the confirmations that hold are written again.
  EXPECT_EQ(Written()["confirmed"].size(), 2u);
  // Nothing of the writing is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()), {}), 1);
}

TEST_F(VerdictCacheTest, AFailingStreakGrowsARunAtATimeAndEndsWithAConfirmation) {
  const std::string flaky = "http://flaky.example/";
  const std::string walled = "http://walled.example/";
  const Clock::time_point first = now - hours(48);
  // Each run: load, record its verdicts, save.
  const auto run = [&](Clock::time_point at, const std::function<void(VerdictCache&)>& verdicts) {
    std::string warning;
    VerdictCache::Opened opened;
    VerdictCache cache = Loaded(warning, opened);
    ASSERT_EQ(opened, VerdictCache::Opened::kReady);
    verdicts(cache);
    std::string why;
    ASSERT_TRUE(cache.Save(at, why)) << why;
  };
  run(first, [&](VerdictCache& cache) {
    cache.Record(flaky, false, first);
    cache.Record(flaky, false, first);  // asked twice in a run: one run
    cache.Record(walled, false, first);
    EXPECT_EQ(cache.Streak(flaky)->runs, 1);
  });
  run(now - hours(24), [&](VerdictCache& cache) {
    cache.Record(flaky, false, now - hours(24));
    cache.RecordBlocked(walled);  // neither broken nor longer
  });
  std::string warning;
  VerdictCache::Opened opened;
  VerdictCache third = Loaded(warning, opened);
  const std::optional<VerdictCache::FailingStreak> streak = third.Streak(flaky);
  ASSERT_TRUE(streak);
  EXPECT_EQ(streak->runs, 2);
  EXPECT_EQ(streak->since,
            std::chrono::duration_cast<std::chrono::seconds>(first.time_since_epoch()).count());
  third.Record(flaky, false, now);
  EXPECT_EQ(third.Streak(flaky)->runs, 3);
  EXPECT_EQ(third.Streak(walled)->runs, 1);
  third.Record(flaky, true, now);
  EXPECT_FALSE(third.Streak(flaky));
  std::string why;
  ASSERT_TRUE(third.Save(now, why)) << why;
  EXPECT_FALSE(Written()["failing"].contains(flaky));
  EXPECT_EQ(Written()["failing"][walled]["runs"], 1);
  EXPECT_TRUE(Written()["confirmed"].contains(flaky));
  // A streak left unfed for long is dropped with the file's next save.
  VerdictCache later = Loaded(warning, opened);
  ASSERT_TRUE(later.Save(now + VerdictCache::kStreakKept, why)) << why;
  EXPECT_FALSE(Written()["failing"].contains(walled));
}

TEST_F(VerdictCacheTest, AFailingStreakThatIsNotOneIsLeftOutAndTheRestKept) {
  {
    std::ofstream file(Path());
    file << R"({"vestrelVerdictCache": 1, "confirmed": {"http://ok.example/": 1},
      "failing": {"http://a.example/": {"runs": 2, "since": 10, "last": 20},
                  "http://b.example/": {"runs": "many", "since": 10, "last": 20},
                  "http://c.example/": {"runs": 0, "since": 10, "last": 20},
                  "http://d.example/": 3}})";
  }
  std::string warning;
  VerdictCache::Opened opened;
  const VerdictCache cache = Loaded(warning, opened);
  EXPECT_EQ(opened, VerdictCache::Opened::kReady);
  ASSERT_TRUE(cache.Streak("http://a.example/"));
  EXPECT_EQ(cache.Streak("http://a.example/")->runs, 2);
  for (const char* url : {"http://b.example/", "http://c.example/", "http://d.example/"})
    EXPECT_FALSE(cache.Streak(url)) << url;
}

TEST_F(VerdictCacheTest, ATimeAheadOfTheClockHoldsNothing) {
  VerdictCache cache(Path(), hours(24));
  cache.Record("http://a.example/", true, now + hours(2));
  EXPECT_FALSE(cache.Holds("http://a.example/", now));
}

TEST_F(VerdictCacheTest, AFileThatIsNotThisCacheIsLeftAloneWithAWarning) {
  using Opened = VerdictCache::Opened;
  const struct {
    const char* name;
    std::string content;
    const char* warning;
    Opened opened;
  } cases[] = {
      {"not JSON", "{\"vestrelVerdictCache\": 1, ", "not valid JSON", Opened::kLeftAlone},
      {"binary", std::string("\x00\xff\x01", 3), "not valid JSON", Opened::kLeftAlone},
      {"another program's", R"({"cache": {"http://a.example/": 1}})", "not a verdict cache",
       Opened::kLeftAlone},
      {"a package.json", R"({"name": "site", "version": "1.0.0"})", "not a verdict cache",
       Opened::kLeftAlone},
      {"a later layout", R"({"vestrelVerdictCache": 2, "confirmed": {}})", "not a verdict cache",
       Opened::kLeftAlone},
      {"an array", R"([1, 2, 3])", "not a verdict cache", Opened::kLeftAlone},
      {"confirmed not an object", R"({"vestrelVerdictCache": 1, "confirmed": []})",
       "not a verdict cache", Opened::kLeftAlone},
      {"too large", std::string((64 << 20) + 1, ' '), "too large", Opened::kLeftAlone},
      // This program's, damaged: it starts empty and is written again.
      {"a time as text", R"({"vestrelVerdictCache": 1, "confirmed": {"http://a.example/": "x"}})",
       "not a number", Opened::kReady},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("verdicts.json", c.content);
    std::string warning;
    VerdictCache::Opened opened;
    VerdictCache cache = Loaded(warning, opened);
    EXPECT_EQ(opened, c.opened);
    EXPECT_THAT(warning, HasSubstr(c.warning));
    EXPECT_THAT(warning, HasSubstr(Path()));
    EXPECT_FALSE(cache.Holds("http://a.example/", now));
    cache.Record("http://b.example/", true, now);
    std::string why;
    EXPECT_TRUE(cache.Save(now, why)) << why;
    if (c.opened == Opened::kLeftAlone) {
      EXPECT_THAT(warning, HasSubstr("left as it is"));
      EXPECT_EQ(Content(), c.content);
    } else {
      const nlohmann::json confirmed = Written()["confirmed"];
      EXPECT_EQ(confirmed.size(), 1u);
      EXPECT_TRUE(confirmed.contains("http://b.example/"));
    }
  }
}

TEST_F(VerdictCacheTest, AMissingFileIsMadeOwnerOnlyAndAReplacedOneKeepsItsMode) {
  // No umask: 0600 is the cache's own choice, its URLs may hold passwords.
  const mode_t mask = umask(0);
  std::string warning;
  VerdictCache::Opened opened;
  VerdictCache cache = Loaded(warning, opened);
  EXPECT_EQ(opened, VerdictCache::Opened::kReady);
  EXPECT_THAT(warning, HasSubstr("not found; a new cache is made"));
  EXPECT_FALSE(cache.Holds("http://a.example/", now));
  cache.Record("http://user:secret@a.example/", true, now);
  std::string why;
  EXPECT_TRUE(cache.Save(now, why)) << why;
  EXPECT_EQ(Mode(), 0600u);
  // One the user opened to the group stays so.
  chmod(Path().c_str(), 0640);
  EXPECT_TRUE(cache.Save(now, why)) << why;
  EXPECT_EQ(Mode(), 0640u);
  umask(mask);
}

TEST_F(VerdictCacheTest, ALinkIsFollowedAndAFifoOrDeviceWrittenAsItIs) {
  dir.MakeDir("real");
  ASSERT_EQ(symlink("real/verdicts.json", Path().c_str()), 0);  // dangling: made
  VerdictCache cache(Path(), hours(24));
  cache.Record("http://a.example/", true, now);
  std::string why;
  EXPECT_TRUE(cache.Save(now, why)) << why;
  struct stat status {};
  lstat(Path().c_str(), &status);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_TRUE(Written()["confirmed"].contains("http://a.example/"));

  // A FIFO is written to its reader: the whole cache, more than a pipe holds.
  const std::string fifo = dir.dir() + "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    std::ifstream pipe(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(pipe), {});
  });
  VerdictCache toFifo(fifo, hours(24));
  for (int i = 0; i < 5000; ++i) toFifo.Record("http://a.example/" + std::to_string(i), true, now);
  EXPECT_TRUE(toFifo.Save(now, why)) << why;
  reader.join();
  EXPECT_EQ(nlohmann::json::parse(received)["confirmed"].size(), 5000u);

  const std::string null = dir.MakeDevice("null", 1, 3);
  if (null.empty()) GTEST_SKIP() << "mknod is not permitted here: " << std::strerror(errno);
  VerdictCache toNull(null, hours(24));
  std::string warning;
  EXPECT_EQ(toNull.Load(warning), VerdictCache::Opened::kReady) << warning;
  toNull.Record("http://a.example/", true, now);
  EXPECT_TRUE(toNull.Save(now, why)) << why;
  lstat(null.c_str(), &status);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(status.st_rdev, makedev(1, 3));
}

// Refused even as root; the old file stays.
TEST_F(VerdictCacheTest, AFileThatCannotBeWrittenSaysWhyAndLeavesTheOldOne) {
  dir.Write("file", "old");
  dir.MakeDir("dir");
  for (const std::string& path : {dir.dir() + "no-such-dir/verdicts.json",
                                  dir.dir() + "file/verdicts.json", dir.dir() + "dir"}) {
    SCOPED_TRACE(path);
    VerdictCache cache(path, hours(24));
    std::string warning;
    EXPECT_EQ(cache.Load(warning), VerdictCache::Opened::kUnwritable);
    EXPECT_THAT(warning, HasSubstr(path));
    std::string why;
    EXPECT_FALSE(cache.Save(now, why));
    EXPECT_THAT(why, HasSubstr(path));
  }
  std::ifstream file(dir.dir() + "file");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "old");
}

// Run as an unprivileged user, so that root, which writes to any file,
// checks it too.
TEST_F(VerdictCacheTest, ACacheTheUserMayNotWriteIsRefusedAtLoad) {
  {
    VerdictCache cache(Path(), hours(24));
    cache.Record("http://a.example/", true, now);
    std::string why;
    ASSERT_TRUE(cache.Save(now, why)) << why;
  }
  const std::string saved = Content();
  chmod(Path().c_str(), 0400);
  testing::GiveToUnprivileged(dir.dir());
  testing::GiveToUnprivileged(Path());
  const testing::Unprivileged result = testing::RunUnprivileged([&] {
    VerdictCache cache(Path(), hours(24));
    std::string warning;
    const bool refused = cache.Load(warning) == VerdictCache::Opened::kUnwritable &&
                         warning.find(std::strerror(EACCES)) != std::string::npos;
    // What it read still answers, though nothing can be saved.
    return refused && cache.Holds("http://a.example/", now);
  });
  if (result == testing::Unprivileged::kCannotDropPrivileges)
    GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(result, testing::Unprivileged::kTrue);
  EXPECT_EQ(Content(), saved);
}

TEST_F(VerdictCacheTest, TwoRunsSavingOneFileKeepEachOthersVerdicts) {
  {
    VerdictCache before(Path(), hours(24));
    before.Record("http://kept.example/", true, now - hours(2));
    before.Record("http://failing.example/", true, now - hours(2));
    before.Record("http://asked-again.example/", true, now - hours(2));
    std::string why;
    ASSERT_TRUE(before.Save(now, why)) << why;
  }
  std::string warning;
  VerdictCache::Opened opened;
  VerdictCache first = Loaded(warning, opened);
  VerdictCache second = Loaded(warning, opened);
  first.Record("http://first.example/", true, now);
  first.Record("http://failing.example/", false, now);
  second.Record("http://second.example/", true, now);
  second.Record("http://asked-again.example/", true, now - hours(1));
  std::string why;
  ASSERT_TRUE(first.Save(now, why)) << why;
  ASSERT_TRUE(second.Save(now, why)) << why;

  const nlohmann::json confirmed = Written()["confirmed"];
  const auto seconds = [](Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  };
  EXPECT_EQ(confirmed, nlohmann::json({
                           {"http://asked-again.example/", seconds(now - hours(1))},
                           {"http://first.example/", seconds(now)},
                           {"http://kept.example/", seconds(now - hours(2))},
                           {"http://second.example/", seconds(now)},
                       }));
}

// Many runs saving at once, as processes: the lock keeps every one's verdicts.
TEST_F(VerdictCacheTest, RunsSavingAtOnceLoseNothing) {
  constexpr int kRuns = 8;
  constexpr int kSavesEach = 20;
  std::vector<pid_t> children;
  for (int run = 0; run < kRuns; ++run) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      VerdictCache cache(Path(), hours(24));
      std::string warning;
      bool saved = cache.Load(warning) == VerdictCache::Opened::kReady;
      for (int i = 0; i < kSavesEach && saved; ++i) {
        cache.Record("http://run" + std::to_string(run) + ".example/" + std::to_string(i), true,
                     now);
        std::string why;
        saved = cache.Save(now, why);
      }
      _exit(saved ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Written()["confirmed"].size(), static_cast<size_t>(kRuns * kSavesEach));
}

}  // namespace
}  // namespace vestrel
