// vestrel-check: checks the local links of a web site on disk from a terminal
// or a CI pipeline.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/options.h"

namespace {

// A check holds each directory of the site open while it reads the pages
// (HeldDirectories), and a large site has more directories than the soft
// limit's usual 1024 descriptors: the soft limit is raised towards the hard
// one, as far as a site could need. Nothing in the program waits on
// descriptors with select(), which is what the low soft limit protects.
void RaiseDescriptorLimit() {
  constexpr rlim_t kEnough = rlim_t{1} << 16;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kEnough) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? kEnough : std::min(limit.rlim_max, kEnough);
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vestrel::cli;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = ParseOptions(args);
  if (!parsed.error.empty()) {
    Complain(stderr, parsed.error);
    std::fputs("Try 'vestrel-check --help'.\n", stderr);
    return kExitCannotRun;
  }
  // Neither reads a config file: they work whatever the site holds.
  if (parsed.options.showHelp) {
    std::fputs(UsageText().c_str(), stdout);
    return kExitClean;
  }
  if (parsed.options.showVersion) {
    std::fputs(VersionText().c_str(), stdout);
    return kExitClean;
  }
  const std::optional<CliOptions> options = PrepareCheck(args, parsed.options, stderr);
  if (!options) return kExitCannotRun;
  RaiseDescriptorLimit();
  // A report piped to a file or another program is written in large blocks;
  // on a terminal each line appears as it is written.
  static char buffer[1 << 16];
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  return RunCheckCommand(*options, stdout, stderr);
}
