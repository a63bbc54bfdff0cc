// The report area on a large report: 100,000 broken-link lines appended to the
// desktop window's report view, against writing the same lines to a file. The ratio
// of the two is the figure to watch; the view takes the lines in afterwards,
// chunk by chunk, which the last benchmark measures in one go.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/report_texts.h"
#include "ui/report_view.h"

namespace {

constexpr int kLines = 100000;

const std::vector<std::string>& BrokenLinkLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> made;
    made.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
      const std::string dir = "/srv/www/site/d" + std::to_string(i % 97) + "/";
      made.push_back(
          vestrel::texts::BrokenLinkLine(dir + "page" + std::to_string(i / 10) + ".html", i % 4000,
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
/// report view has queued them or until it shows them all.
void AppendToReportView(benchmark::State& state, int redEvery, Until until) {
  const auto& lines = BrokenLinkLines();
  vestrel::ReportView view;
  view.resize(888, 545);
  view.show();
  for (auto _ : state) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const bool red = redEvery > 0 && i % static_cast<size_t>(redEvery) == 0;
      view.AddLine(lines[i], red ? vestrel::LineColor::kRed : vestrel::LineColor::kBlack);
    }
    if (until == Until::InView) {
      view.Flush();
      QCoreApplication::processEvents();
    }
    state.PauseTiming();
    benchmark::DoNotOptimize(view.Count());
    view.Clear();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

/// What a check run pays for its report lines.
void BM_ReportToView(benchmark::State& state) {
  AppendToReportView(state, 0, Until::Queued);
}
BENCHMARK(BM_ReportToView)->Unit(benchmark::kMillisecond);

void BM_ReportToViewEveryTenthRed(benchmark::State& state) {
  AppendToReportView(state, 10, Until::Queued);
}
BENCHMARK(BM_ReportToViewEveryTenthRed)->Unit(benchmark::kMillisecond);

/// The whole report in the view, as the window shows it some moments later.
void BM_ReportIntoView(benchmark::State& state) {
  AppendToReportView(state, 10, Until::InView);
}
BENCHMARK(BM_ReportIntoView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
