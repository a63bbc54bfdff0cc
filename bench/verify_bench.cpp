// The verification run against a loopback server that answers every request
// at once: the time per link is the program's own overhead plus one local
// round trip, reported as links per second.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/text_report.h"
#include "verify/link_verification.h"
#include "verify/scripted_server.h"

namespace vestrel {
namespace {

constexpr int kLinks = 1000;

/// A front end that shows nothing and never asks to stop.
class QuietProgress : public VerifyProgress {
 public:
  bool StopRequested() const override { return false; }
};

void BM_VerifyLinks(benchmark::State& bench) {
  testing::ScriptedServer server;
  server.Handle("/page", testing::Answer(testing::Response(200, "<html>fine</html>")));
  CheckTables tables;
  InitCheckTables(tables);
  ExternalLinks& links = tables.external;
  for (int i = 0; i < kLinks; ++i)
    links.links[links.count++] = {"/site/page" + std::to_string(i / 10) + ".html",
                                  server.Url("/page"), i, false};
  MemoryReport report;
  TextReport findings(report);
  RecordingNotices notices;
  QuietProgress progress;
  HttpClient client;

  for (auto _ : bench) {
    VerifyExternalLinks(links, client, findings, notices, progress);
    notices.clear();
  }
  if (server.Requests("/page") != kLinks * static_cast<int>(bench.iterations()))
    bench.SkipWithError("not every link was requested exactly once");
  bench.counters["links/s"] = benchmark::Counter(static_cast<double>(kLinks),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VerifyLinks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace vestrel

BENCHMARK_MAIN();
