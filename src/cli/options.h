// The command line of vestrel-check: its options, their parsing, the usage and
// version texts, and the exit statuses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/link_resolver.h"
#include "engine/reading.h"

namespace vestrel::cli {

/// The check ran and found no broken local link.
inline constexpr int kExitNoBrokenLinks = 0;
/// The check ran and found at least one broken local link (in an orphan page
/// too, with --orphans) or missing fragment (with --fragments), or the
/// verification left at least one external link unconfirmed.
inline constexpr int kExitBrokenLinks = 1;
/// The check could not run as asked: usage error, no such root page, not an
/// HTML page, the file or directory limit reached.
inline constexpr int kExitCannotRun = 2;
/// Ctrl-C stopped the verification of the external links.
inline constexpr int kExitInterrupted = 130;

enum class ColorWhen { kAuto, kAlways, kNever };

struct CliOptions {
  std::string rootPage;                ///< as given, possibly relative
  std::optional<std::string> rootDir;  ///< base of root-relative links, as given
  ScanMode scan = ScanMode::kFull;     ///< how pages are read
  bool fragments = false;              ///< check each link's fragment (full reading)
  bool orphans = false;                ///< report the broken links of pages no link reached
  bool listUnused = true;              ///< list the files and directories no link used
  bool listExternal = false;           ///< list the external links found
  bool verify = false;                 ///< verify the external links over the network
  bool listAllExternal = false;        ///< list every external link after the check
  bool listUnconfirmed = false;        ///< list the external links not confirmed
  /// Names of a directory's index page, in the order tried.
  std::vector<std::string> indexFiles = DefaultIndexFiles();
  ColorWhen color = ColorWhen::kAuto;
  bool showHelp = false;
  bool showVersion = false;
};

struct ParseResult {
  CliOptions options;
  std::string error;  ///< empty when the command line is valid
};

/// Parses the arguments that follow the program name.
ParseResult ParseOptions(const std::vector<std::string>& args);

std::string UsageText();
std::string VersionText();

}  // namespace vestrel::cli
