// One check from the command line: select the root page, check the site, then
// verify and list the external links when asked.
#pragma once

#include <cstdio>

#include "cli/options.h"

namespace vestrel::cli {

/// Runs the check that `options` ask for, writing the report to `out` and
/// messages to `err`. Returns the exit status.
int RunCheckCommand(const CliOptions& options, std::FILE* out, std::FILE* err);

}  // namespace vestrel::cli
