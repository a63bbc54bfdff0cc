// The verification against loopback servers, the report kept in memory:
// - 1,000 distinct links over 50 servers (127.0.0.1 to 127.0.0.50), each
//   answering after 100 ms, with 64 requests at once and 2 per host; each
//   server counts the requests it holds at once, and the most any held is
//   reported (it must not pass the per-host limit);
// - the same servers one request at a time, over fewer links: the time per
//   link, and what 1,000 would take;
// - 10,000 records of 100 URLs: exactly 100 requests;
// - 1,000 distinct links to one server that answers at once: the overhead;
// - a verdict cache of 200,000 URLs saved over one of 200,000: the cost of
//   the merge under the lock and of the writing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/text_report.h"
#include "support/quiet_progress.h"
#include "support/temp_dir.h"
#include "verify/link_verification.h"
#include "verify/scripted_server.h"
#include "verify/verdict_cache.h"

namespace vestrel {
namespace {

using std::chrono::milliseconds;
using testing::QuietProgress;

constexpr int kHosts = 50;
constexpr milliseconds kAnswerDelay{100};

/// Servers on 127.0.0.1 to 127.0.0.<count> whose every path answers 200
/// after kAnswerDelay, each counting the requests it holds at once.
class SlowHosts {
 public:
  explicit SlowHosts(int count) {
    for (int i = 1; i <= count; ++i) {
      servers_.push_back(std::make_unique<testing::ScriptedServer>("127.0.0." + std::to_string(i)));
      held_.push_back(std::make_unique<Held>());
    }
  }

  /// Links `links` to `count` distinct paths, spread over the servers in turn.
  void AddLinks(ExternalLinks& links, int count) {
    for (int i = 0; i < count; ++i) {
      const size_t host = static_cast<size_t>(i) % servers_.size();
      const std::string path = "/page" + std::to_string(i);
      Held& held = *held_[host];
      servers_[host]->Handle(path, [&held](const testing::ReceivedRequest&, testing::Reply& reply) {
        const int now = ++held.now;
        int most = held.most;
        while (now > most && !held.most.compare_exchange_weak(most, now)) {
        }
        reply.Pause(kAnswerDelay);
        --held.now;  // before the answer, so that the next request cannot overlap
        reply.Send(testing::Response(200, "fine"));
      });
      links.links.push_back({"/site/page" + std::to_string(i / 10) + ".html",
                             servers_[host]->Url(path),
                             i,
                             false,
                             {}});
    }
  }

  int MostHeldByAnyHost() const {
    int most = 0;
    for (const auto& held : held_) most = std::max(most, held->most.load());
    return most;
  }

  int Requests() const {
    int requests = 0;
    for (const auto& server : servers_) requests += static_cast<int>(server->Received().size());
    return requests;
  }

 private:
  struct Held {
    std::atomic<int> now{0};
    std::atomic<int> most{0};
  };
  std::vector<std::unique_ptr<testing::ScriptedServer>> servers_;
  std::vector<std::unique_ptr<Held>> held_;
};

/// Runs one verification of `links` per iteration.
VerifySummary VerifyAll(ExternalLinks& links, const VerifyOptions& options) {
  MemoryReport report;
  TextReport findings(report);
  RecordingNotices notices;
  QuietProgress progress;
  HttpClient client;
  return VerifyExternalLinks(links, client, findings, notices, progress, options);
}

void BM_DistinctLinksOverFiftySlowHosts(benchmark::State& bench) {
  constexpr int kLinks = 1000;
  SlowHosts hosts(kHosts);
  CheckTables tables;
  hosts.AddLinks(tables.external, kLinks);
  VerifyOptions options;
  options.jobs = 64;
  options.perHost = 2;
  for (auto _ : bench) {
    if (VerifyAll(tables.external, options).confirmed != kLinks)
      bench.SkipWithError("a link was not confirmed");
  }
  if (hosts.Requests() != kLinks * static_cast<int>(bench.iterations()))
    bench.SkipWithError("not every link was requested exactly once");
  bench.counters["max_per_host"] = hosts.MostHeldByAnyHost();
  bench.counters["links/s"] = benchmark::Counter(static_cast<double>(kLinks),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DistinctLinksOverFiftySlowHosts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// One at a time, as before: 30 links, and the time 1,000 would take.
void BM_OneAtATimeOverSlowHosts(benchmark::State& bench) {
  constexpr int kLinks = 30;
  SlowHosts hosts(kHosts);
  CheckTables tables;
  hosts.AddLinks(tables.external, kLinks);
  VerifyOptions options;
  options.jobs = 1;
  options.perHost = 1;
  for (auto _ : bench) VerifyAll(tables.external, options);
  bench.counters["s_for_1000_links"] = benchmark::Counter(
      kLinks / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OneAtATimeOverSlowHosts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_RepeatedUrls(benchmark::State& bench) {
  constexpr int kRecords = 10000;
  constexpr int kUrls = 100;
  testing::ScriptedServer server;
  CheckTables tables;
  ExternalLinks& links = tables.external;
  for (int i = 0; i < kRecords; ++i) {
    const std::string path = "/page" + std::to_string(i % kUrls);
    server.Handle(path, testing::Answer(testing::Response(200, "fine")));
    links.links.push_back(
        {"/site/page" + std::to_string(i / 10) + ".html", server.Url(path), i, false, {}});
  }
  for (auto _ : bench) VerifyAll(links, {});
  const auto requests = static_cast<int>(server.Received().size());
  if (requests != kUrls * static_cast<int>(bench.iterations()))
    bench.SkipWithError("not exactly one request per distinct URL");
  bench.counters["requests"] =
      static_cast<double>(requests) / static_cast<double>(bench.iterations());
}
BENCHMARK(BM_RepeatedUrls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_InstantLinks(benchmark::State& bench) {
  constexpr int kLinks = 1000;
  testing::ScriptedServer server;
  CheckTables tables;
  ExternalLinks& links = tables.external;
  for (int i = 0; i < kLinks; ++i) {
    const std::string path = "/page" + std::to_string(i);
    server.Handle(path, testing::Answer(testing::Response(200, "<html>fine</html>")));
    links.links.push_back(
        {"/site/page" + std::to_string(i / 10) + ".html", server.Url(path), i, false, {}});
  }
  for (auto _ : bench) VerifyAll(links, {});
  if (static_cast<int>(server.Received().size()) != kLinks * static_cast<int>(bench.iterations()))
    bench.SkipWithError("not every link was requested exactly once");
  bench.counters["links/s"] = benchmark::Counter(static_cast<double>(kLinks),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_InstantLinks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SaveLargeCache(benchmark::State& bench) {
  constexpr int kUrls = 200'000;
  const testing::TempDir dir;
  const std::string path = dir.dir() + "verdicts.json";
  const auto now = std::chrono::system_clock::now();
  {
    VerdictCache earlier(path, std::chrono::hours(24));
    for (int i = 0; i < kUrls; ++i)
      earlier.Record("https://earlier.example/page/" + std::to_string(i), true, now);
    std::string why;
    if (!earlier.Save(now, why)) bench.SkipWithError(why.c_str());
  }
  VerdictCache cache(path, std::chrono::hours(24));
  for (int i = 0; i < kUrls; ++i)
    cache.Record("https://this-run.example/page/" + std::to_string(i), true, now);
  for (auto _ : bench) {
    std::string why;
    if (!cache.Save(now, why)) bench.SkipWithError(why.c_str());
    // The next round merges with the earlier run's 200,000 again.
    bench.PauseTiming();
    VerdictCache earlier(path, std::chrono::hours(24));
    for (int i = 0; i < kUrls; ++i)
      earlier.Record("https://this-run.example/page/" + std::to_string(i), false, now);
    earlier.Save(now, why);
    bench.ResumeTiming();
  }
  bench.counters["entries"] = 2 * kUrls;
}
BENCHMARK(BM_SaveLargeCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace vestrel

BENCHMARK_MAIN();
