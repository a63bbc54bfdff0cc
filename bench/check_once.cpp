// One check of a site through the same operations as bench_site's
// BM_CheckSite, as a process of its own: root selection and check, nothing
// printed. Timed against vestrel-check by bench/cli_vs_engine.sh, it shows
// what the command line adds to the engine when both pay for a fresh process
// (start-up, and the first touch of every page of memory).
//
// usage: check_once ROOT_PAGE    exit 0: no broken link, 1: some, 2: no check
#include <cstdio>

#include "bench/bench_window.h"
#include "checker/check_state.h"
#include "run/check_run.h"
#include "run/root_page.h"

int main(int argc, char** argv) {
  using namespace vestrel;
  if (argc != 2) {
    std::fputs("usage: check_once ROOT_PAGE\n", stderr);
    return 2;
  }
  BenchWindow window(argv[1]);
  CheckState state;
  InitCheckTables(state);
  if (Button2Click(state, window) != 1) return 2;
  Button3Click(state, window);
  return state.BrokenCount > 0 ? 1 : 0;
}
