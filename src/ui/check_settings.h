// The window's settings beyond its check boxes: what the settings dialog
// asks, kept between runs, and the run a check and a verification take of
// them. The settings are the user's own, as vestrel-check's command line is,
// and are read the way it reads one: over the site's own vestrel.toml, with
// the same trust rules, so that both front ends run a site alike.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/run_configuration.h"

namespace vestrel {

struct CheckSettings {
  bool fullReading = false;  ///< kept in step with the window's check box
  bool fragments = false;
  bool orphans = false;
  /// A line with the likely fix follows each broken link that has one.
  bool suggestions = false;
  QStringList excludeLinks;  ///< patterns, as --exclude takes them
  QStringList excludePaths;  ///< patterns, as --exclude-path takes them
  QStringList indexFiles;    ///< empty: index.html, index.htm, index.shtml
  QString rootDir;           ///< base of root-relative links; empty: the site root
  /// The tables' capacities as designed (10,000 files and pages, 1,000
  /// directories and external links at most), or none.
  bool designedCapacities = true;
  // The verification's.
  int jobs = 16;
  int perHost = 2;
  int timeoutSeconds = 10;
  QString accept;     ///< the statuses that confirm, as --accept takes them; empty: 2xx
  QString userAgent;  ///< empty: the program's own
  QString cacheFile;  ///< empty: no cache

  bool operator==(const CheckSettings&) const = default;
};

/// The settings kept by the last run, or the defaults.
CheckSettings LoadCheckSettings();
void SaveCheckSettings(const CheckSettings& settings);

/// The capacities `settings` ask for.
TableLimits LimitsOf(const CheckSettings& settings);

/// vestrel-check's arguments that ask what `settings` ask, those left at
/// their default omitted (so the site's own file may set them), the root
/// page last.
std::vector<std::string> SettingsArguments(const CheckSettings& settings,
                                           const std::string& rootPage);

/// Why `settings` cannot be taken (a pattern that does not compile, a root
/// directory that is none), whatever the site; empty when they can.
std::string SettingsError(const CheckSettings& settings);

struct WindowRun {
  cli::RunConfiguration config;
  std::optional<std::string> cacheFile;  ///< the verification's verdict cache
  std::chrono::seconds cacheAge{0};      ///< how long a cached confirmation holds
};

/// The run for the site of `rootPage`: its vestrel.toml, if it has one, under
/// `settings`; nullopt with `error` naming the file or the setting at fault.
/// The lists the window's check boxes choose are the caller's to set.
std::optional<WindowRun> ConfigureWindowRun(const CheckSettings& settings,
                                            const std::string& rootPage, std::string& error);

}  // namespace vestrel
