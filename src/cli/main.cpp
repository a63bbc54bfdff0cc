// vestrel-check: checks the local links of a web site on disk from a terminal
// or a CI pipeline.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "cli/options.h"

int main(int argc, char** argv) {
  using namespace vestrel::cli;
  const ParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "vestrel-check: %s\nTry 'vestrel-check --help'.\n", parsed.error.c_str());
    return kExitCannotRun;
  }
  if (parsed.options.showHelp) {
    std::fputs(UsageText().c_str(), stdout);
    return kExitNoBrokenLinks;
  }
  if (parsed.options.showVersion) {
    std::fputs(VersionText().c_str(), stdout);
    return kExitNoBrokenLinks;
  }
  // A report piped to a file or another program is written in large blocks;
  // on a terminal each line appears as it is written.
  static char buffer[1 << 16];
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  return RunCheckCommand(parsed.options, stdout, stderr);
}
