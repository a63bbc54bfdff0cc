// The config file of vestrel-check: TOML whose keys are the long options
// without "--". Its values go under the command line's, which is parsed over
// them afterwards.
#pragma once

#include <string>
#include <string_view>

#include "cli/options.h"

namespace vestrel::cli {

/// The config file's name in the site root.
inline constexpr std::string_view kConfigFileName = "vestrel.toml";
/// A config file larger than this is refused rather than read.
inline constexpr size_t kConfigFileLimit = 1 << 20;

/// Applies the options that `text`, the contents of the config file at
/// `path`, sets to `options`; a relative path value is taken relative to the
/// file's directory. Returns "" or the first error as "PATH:LINE: text".
std::string ApplyConfigText(std::string_view text, const std::string& path, CliOptions& options);

/// Reads the config file at `path` and applies it to `options`. A missing
/// file is an error when `required`, and no config at all otherwise. Returns
/// "" or the error, naming the file.
std::string ApplyConfigFile(const std::string& path, bool required, CliOptions& options);

}  // namespace vestrel::cli
