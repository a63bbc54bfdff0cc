// The report area on a large report: 100,000 broken-link lines appended to the
// desktop window's Memo1, against writing the same lines to a file. The ratio
// of the two is the figure to watch; the view takes the lines in afterwards,
// chunk by chunk, which the last benchmark measures in one go.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "checker/resolver.h"
#include "ui/rich_edit.h"

namespace {

constexpr int kLines = 100000;

const std::vector<std::string>& BrokenLinkLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> made;
    made.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
      const std::string dir = "/srv/www/site/d" + std::to_string(i % 97) + "/";
      made.push_back(vestrel::BrokenLinkLine(dir + "page" + std::to_string(i / 10) + ".html",
                                             i % 4000,
                                             dir + "img/missing" + std::to_string(i) + ".gif"));
    }
    return made;
  }();
  return lines;
}

void BM_ReportToFile(benchmark::State& state) {
  const auto& lines = BrokenLinkLines();
  const std::string path = "/tmp/vestrel-report-bench.txt";
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    for (const std::string& line : lines) {
      std::fwrite(line.data(), 1, line.size(), file);
      std::fputc('\n', file);
    }
    std::fclose(file);
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReportToFile)->Unit(benchmark::kMillisecond);

enum class Until { Queued, InView };

/// Appends every line, in red every `redEvery`th one (0: none), until the
/// report area has queued them or until its view holds them all.
void AppendToMemo1(benchmark::State& state, int redEvery, Until until) {
  const auto& lines = BrokenLinkLines();
  vestrel::RichEdit memo;
  memo.resize(888, 545);
  memo.show();
  for (auto _ : state) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const bool red = redEvery > 0 && i % static_cast<size_t>(redEvery) == 0;
      if (red) memo.SetColor(vestrel::TColor::clRed);
      memo.Add(lines[i]);
      if (red) memo.SetColor(vestrel::TColor::clBlack);
    }
    if (until == Until::InView) {
      memo.Flush();
      QCoreApplication::processEvents();
    }
    state.PauseTiming();
    benchmark::DoNotOptimize(memo.Count());
    memo.Clear();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

/// What a check run pays for its report lines.
void BM_ReportToMemo1(benchmark::State& state) {
  AppendToMemo1(state, 0, Until::Queued);
}
BENCHMARK(BM_ReportToMemo1)->Unit(benchmark::kMillisecond);

void BM_ReportToMemo1EveryTenthRed(benchmark::State& state) {
  AppendToMemo1(state, 10, Until::Queued);
}
BENCHMARK(BM_ReportToMemo1EveryTenthRed)->Unit(benchmark::kMillisecond);

/// The whole report in the view, as the window shows it some moments later.
void BM_ReportIntoMemo1View(benchmark::State& state) {
  AppendToMemo1(state, 10, Until::InView);
}
BENCHMARK(BM_ReportIntoMemo1View)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
