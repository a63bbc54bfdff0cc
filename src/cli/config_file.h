// The config file of vestrel-check: TOML whose keys are the long options
// without "--". Its values go under the command line's, which is parsed over
// them afterwards. The vestrel.toml found in the site is the site's author's,
// not the user's: it may set how the site is read and reported, never what
// is written, fetched or walked outside it (OptionSpec::trustedOnly); a file
// that --config names is the user's own, as the command line is.
#pragma once

#include <string>
#include <string_view>

#include "cli/options.h"

namespace vestrel::cli {

/// The config file's name in the site root.
inline constexpr std::string_view kConfigFileName = "vestrel.toml";
/// A config file larger than this is refused rather than read.
inline constexpr size_t kConfigFileLimit = 1 << 20;

/// How the config file came to be read.
enum class ConfigOrigin {
  kNamed,        ///< --config named it: trusted, and it must be there
  kFoundInSite,  ///< the site's vestrel.toml: untrusted, and none is no config
};

/// Applies the options that `text`, the contents of the config file at
/// `path`, sets to `options`; a relative path value is taken relative to the
/// file's directory. Returns "" or the first error as "PATH:LINE: text".
std::string ApplyConfigText(std::string_view text, const std::string& path, ConfigOrigin origin,
                            CliOptions& options);

/// Reads the config file at `path` and applies it to `options`. Returns ""
/// or the error, naming the file.
std::string ApplyConfigFile(const std::string& path, ConfigOrigin origin, CliOptions& options);

}  // namespace vestrel::cli
