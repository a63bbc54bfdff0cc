// One check of a site through the same calls as bench_site's BM_CheckSite, as a process of its own:
// root selection and check, nothing printed. Timed against vestrel-check by bench/cli_vs_engine.sh,
// it shows what the command line adds to the engine when both pay for a fresh process (start-up,
// and the first touch of every page of memory).
//
// usage: check_once ROOT_PAGE    exit 0: no broken link, 1: some, 2: no check
#include <cstdio>

#include "bench/bench_sinks.h"
#include "engine/root_page.h"
#include "engine/site_check.h"

int main(int argc, char** argv) {
  using namespace vestrel;
  if (argc != 2) {
    std::fputs("usage: check_once ROOT_PAGE\n", stderr);
    return 2;
  }
  BenchCheck check;
  if (!check.Select(argv[1])) return 2;
  return check.Run().brokenLinks > 0 ? 1 : 0;
}
