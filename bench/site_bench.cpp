// Whole-site benchmarks on the generated 9,000-page, 10,000-file site:
//   BM_ReadPages  reads every linked page from the page cache, the floor that
//                 any checker has to pay;
//   BM_CheckSite  selects the root page and runs the check (SelectRootPage,
//                 CheckSite), as the command line does with --no-unused;
//   BM_CheckSiteFull  the same check in the full reading (the command line's
//                 default);
//   BM_SelectRootPage  the root selection alone (the inventory walk), to tell
//                 the walk's share of the check from the scan's.
// The check should stay within 3x the reading, the full reading's within 1.5x
// the classic one's, and the process's peak resident memory (counter
// peak_rss_MiB) under 64 MiB.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_sinks.h"
#include "bench/site_generator.h"

namespace vestrel {
namespace {

/// The benchmark site in a temporary directory, written on first use and
/// removed when the program ends.
class GeneratedSite {
 public:
  GeneratedSite() {
    std::string dir = (std::filesystem::temp_directory_path() / "vestrel-site-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) Die("cannot make a temporary directory");
    dir_ = dir;
    std::string error;
    if (!GenerateSite(BenchmarkSiteOptions(), dir_ + "/site", &manifest_, &error)) Die(error);
  }
  ~GeneratedSite() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  GeneratedSite(const GeneratedSite&) = delete;
  GeneratedSite& operator=(const GeneratedSite&) = delete;

  const SiteManifest& manifest() const { return manifest_; }

 private:
  [[noreturn]] static void Die(const std::string& why) {
    std::fprintf(stderr, "bench_site: %s\n", why.c_str());
    std::exit(1);
  }

  std::string dir_;
  SiteManifest manifest_;
};

const SiteManifest& Site() {
  static const GeneratedSite site;
  return site.manifest();
}

/// Reads each file whole, as a checker must at the least; returns the bytes read.
int64_t ReadFiles(const std::vector<std::string>& paths, std::vector<char>& buffer) {
  int64_t total = 0;
  for (const std::string& path : paths) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    buffer.resize(fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0);
    for (size_t done = 0; done < buffer.size();) {
      const ssize_t got = read(fd, buffer.data() + done, buffer.size() - done);
      if (got <= 0) break;
      done += static_cast<size_t>(got);
      total += got;
    }
    close(fd);
  }
  return total;
}

double PeakRssMiB() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void BM_ReadPages(benchmark::State& state) {
  const SiteManifest& site = Site();
  std::vector<char> buffer;
  ReadFiles(site.pagePaths, buffer);  // warm the page cache
  for (auto _ : state) benchmark::DoNotOptimize(ReadFiles(site.pagePaths, buffer));
  state.SetBytesProcessed(state.iterations() * site.linkedPageBytes);
  state.counters["pages"] = site.pages;
}

void BM_SelectRootPage(benchmark::State& state) {
  const SiteManifest& site = Site();
  for (auto _ : state) {
    BenchCheck run;
    run.Select(site.rootPage);
    if (run.tables.inventory.files.size() != site.files)
      state.SkipWithError("the inventory missed files");
  }
  state.counters["files"] = site.files;
}

void BM_CheckSite(benchmark::State& state) {
  const SiteManifest& site = Site();
  const double rssBefore = PeakRssMiB();
  for (auto _ : state) {
    BenchCheck run;
    run.Select(site.rootPage);
    const CheckSummary summary = run.Run();
    if (summary.brokenLinks != site.brokenLinks || run.tables.queue.size() != site.queuedPages)
      state.SkipWithError("the check did not find what the site's manifest lists");
  }
  state.SetBytesProcessed(state.iterations() * site.linkedPageBytes);
  state.counters["pages"] = site.queuedPages;
  state.counters["files"] = site.files;
  state.counters["rss_before_MiB"] = rssBefore;
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}

// The site is written in the classic markup, so the full reading finds other
// links than the manifest counts (links in comments, attributes after the
// first): only the pages it reads are counted.
void BM_CheckSiteFull(benchmark::State& state) {
  const SiteManifest& site = Site();
  int32_t pages = 0;
  for (auto _ : state) {
    BenchCheck run;
    run.Select(site.rootPage);
    pages = run.Run(ScanMode::kFull).pagesScanned;
  }
  state.SetBytesProcessed(state.iterations() * site.linkedPageBytes);
  state.counters["pages"] = pages;
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}

BENCHMARK(BM_ReadPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckSite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckSiteFull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectRootPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vestrel

BENCHMARK_MAIN();
