// One check from the command line: gather its options (the command line over
// the config file), select the root page, check the site, then verify and
// list the external links when asked.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace vestrel::cli {

/// Writes "vestrel-check: TEXT" as a line on `err`, the control bytes of
/// TEXT (which may name the site's paths and values) shown as "\xHH".
void Complain(std::FILE* err, std::string_view text);

/// The options of the check that `args` ask for, `commandLine` being their
/// parse over the defaults: the command line over the config file (--config
/// FILE, or vestrel.toml in the site root when there is one), with ROOT_PAGE
/// made the full path of its index page when it names a directory. nullopt,
/// after saying why on `err`, when the check cannot run.
std::optional<CliOptions> PrepareCheck(const std::vector<std::string>& args,
                                       const CliOptions& commandLine, std::FILE* err);

/// Runs the check that `options` ask for, writing the report to `out` and
/// messages to `err`. Returns the exit status.
int RunCheckCommand(const CliOptions& options, std::FILE* out, std::FILE* err);

}  // namespace vestrel::cli
