// vestrel-check: checks the local links of a web site on disk from a terminal
// or a CI pipeline.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/options.h"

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
  // A report piped to a file or another program is written in large blocks;
  // on a terminal each line appears as it is written.
  static char buffer[1 << 16];
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  return RunCheckCommand(*options, stdout, stderr);
}
