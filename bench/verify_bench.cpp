// The verification run against a loopback server that answers every request
// at once: the time per link is the program's own overhead plus one local
// round trip, reported as links per second.
#include <benchmark/benchmark.h>

#include <string>

#include "external/progress_display.h"
#include "external/scripted_server.h"
#include "external/verification.h"
#include "support/fake_window.h"

namespace vestrel {
namespace {

constexpr int kLinks = 1000;

void BM_VerifyLinks(benchmark::State& bench) {
  testing::ScriptedServer server;
  server.Handle("/page", testing::Answer(testing::Response(200, "<html>fine</html>")));
  CheckState state;
  InitCheckTables(state);
  for (int i = 0; i < kLinks; ++i)
    state.ExternalLinkTable[state.ExternalCount++] = {
        "/site/page" + std::to_string(i / 10) + ".html", server.Url("/page"), i, 0};
  testing::FakeWindow window;
  HttpClient client;
  ConnectProgressDisplay(client, state, window);

  for (auto _ : bench) {
    Button8Click(state, window, client);
    window.boxes.clear();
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
