/*
 * Keeps the window's check settings in a persistent store and turns them into a configured run.
 * SettingsArguments writes them as command-line arguments, so that the option parser of the
 * command line judges them. ConfigureWindowRun first has these arguments judged alone through
 * SettingsError, then parses them again together with the options of the site's configuration
 * file, and last sets what the window alone decides.
 */
#include "ui/check_settings.h"

#include <QFile>
#include <QSettings>
#include <filesystem>

#include "cli/config_file.h"
#include "cli/options.h"

namespace vestrel {

namespace {

const QString kGroup = QStringLiteral("check/");

QSettings Store() {
  return QSettings(QStringLiteral("vestrel"), QStringLiteral("vestrel"));
}

QString Key(const char* name) {
  return kGroup + QLatin1String(name);
}

// Gives the bytes Qt uses for file names, so that a path keeps the form the file system expects;
// the user agent goes as UTF-8 instead.
std::string Local(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

void AddValue(std::vector<std::string>& args, const char* option, const std::string& value) {
  // Joined, so that a value that starts with "-" stays a value.
  args.push_back(std::string("--") + option + "=" + value);
}

}  // namespace

// A key not yet stored gives the default of a fresh CheckSettings, or an empty list or string.
// Numbers are taken as stored, with no range test here; SettingsError hands them to the parser.
CheckSettings LoadCheckSettings() {
  const QSettings store = Store();
  const CheckSettings defaults;
  CheckSettings s;
  s.fullReading = store.value(Key("fullReading"), defaults.fullReading).toBool();
  s.fragments = store.value(Key("fragments"), defaults.fragments).toBool();
  s.orphans = store.value(Key("orphans"), defaults.orphans).toBool();
  s.suggestions = store.value(Key("suggestions"), defaults.suggestions).toBool();
  s.excludeLinks = store.value(Key("excludeLinks")).toStringList();
  s.excludePaths = store.value(Key("excludePaths")).toStringList();
  s.indexFiles = store.value(Key("indexFiles")).toStringList();
  s.rootDir = store.value(Key("rootDir")).toString();
  s.designedCapacities =
      store.value(Key("designedCapacities"), defaults.designedCapacities).toBool();
  s.jobs = store.value(Key("jobs"), defaults.jobs).toInt();
  s.perHost = store.value(Key("perHost"), defaults.perHost).toInt();
  s.timeoutSeconds = store.value(Key("timeout"), defaults.timeoutSeconds).toInt();
  s.accept = store.value(Key("accept")).toString();
  s.userAgent = store.value(Key("userAgent")).toString();
  s.cacheFile = store.value(Key("cacheFile")).toString();
  return s;
}

// The keys must stay those LoadCheckSettings reads, or a saved value is lost to its default at the
// next load; timeoutSeconds is kept under "timeout". The store writes pending changes out when it
// is destroyed on return.
void SaveCheckSettings(const CheckSettings& s) {
  QSettings store = Store();
  store.setValue(Key("fullReading"), s.fullReading);
  store.setValue(Key("fragments"), s.fragments);
  store.setValue(Key("orphans"), s.orphans);
  store.setValue(Key("suggestions"), s.suggestions);
  store.setValue(Key("excludeLinks"), s.excludeLinks);
  store.setValue(Key("excludePaths"), s.excludePaths);
  store.setValue(Key("indexFiles"), s.indexFiles);
  store.setValue(Key("rootDir"), s.rootDir);
  store.setValue(Key("designedCapacities"), s.designedCapacities);
  store.setValue(Key("jobs"), s.jobs);
  store.setValue(Key("perHost"), s.perHost);
  store.setValue(Key("timeout"), s.timeoutSeconds);
  store.setValue(Key("accept"), s.accept);
  store.setValue(Key("userAgent"), s.userAgent);
  store.setValue(Key("cacheFile"), s.cacheFile);
}

TableLimits LimitsOf(const CheckSettings& settings) {
  return settings.designedCapacities ? TableLimits{} : TableLimits::None();
}

// Switches that are off, empty texts and numbers equal to their default are left out, so the
// arguments say nothing on them; the scan mode is written in either case. The table capacities
// have no argument here and reach the run through LimitsOf.
std::vector<std::string> SettingsArguments(const CheckSettings& s, const std::string& rootPage) {
  const CheckSettings defaults;
  std::vector<std::string> args;
  AddValue(args, "scan", s.fullReading ? "full" : "classic");
  if (s.fragments) args.push_back("--fragments");
  if (s.orphans) args.push_back("--orphans");
  if (s.suggestions) args.push_back("--suggest");
  for (const QString& pattern : s.excludeLinks) AddValue(args, "exclude", Local(pattern));
  for (const QString& pattern : s.excludePaths) AddValue(args, "exclude-path", Local(pattern));
  // One option carries the whole list, as in --index-files=index.html,index.htm, while the
  // exclusions repeat theirs for each pattern.
  if (!s.indexFiles.isEmpty()) AddValue(args, "index-files", Local(s.indexFiles.join(',')));
  if (!s.rootDir.isEmpty()) AddValue(args, "root-dir", Local(s.rootDir));
  if (s.jobs != defaults.jobs) AddValue(args, "jobs", std::to_string(s.jobs));
  if (s.perHost != defaults.perHost) AddValue(args, "per-host", std::to_string(s.perHost));
  if (s.timeoutSeconds != defaults.timeoutSeconds)
    AddValue(args, "timeout", std::to_string(s.timeoutSeconds));
  if (!s.accept.isEmpty()) AddValue(args, "accept", Local(s.accept));
  if (!s.userAgent.isEmpty()) AddValue(args, "user-agent", s.userAgent.toStdString());
  if (!s.cacheFile.isEmpty()) AddValue(args, "cache", Local(s.cacheFile));
  args.push_back(rootPage);
  return args;
}

std::string SettingsError(const CheckSettings& settings) {
  // Any root page does: the settings are judged alone, no site read.
  const cli::ParseResult own = cli::ParseOptions(SettingsArguments(settings, "/index.html"));
  // Options from a failed parse must not reach ConfigureRun. Of that call only the error text is
  // used, and an empty result means the settings were accepted.
  if (!own.error.empty()) return own.error;
  std::string error;
  (void)cli::ConfigureRun(own.options, error);
  return error;
}

std::optional<WindowRun> ConfigureWindowRun(const CheckSettings& settings,
                                            const std::string& rootPage, std::string& error) {
  namespace fs = std::filesystem;
  // The settings alone first, so that an error of theirs is not blamed on the file.
  error = SettingsError(settings);
  if (!error.empty()) return std::nullopt;
  const std::vector<std::string> args = SettingsArguments(settings, rootPage);
  cli::CliOptions fromSite;
  // The file is looked for beside the root page, whatever rootDir says: for /site/index.html, in
  // /site.
  const std::string siteConfig = (fs::path(rootPage).parent_path() / cli::kConfigFileName).string();
  error = cli::ApplyConfigFile(siteConfig, cli::ConfigOrigin::kFoundInSite, fromSite);
  if (!error.empty()) return std::nullopt;
  cli::ParseResult merged = cli::ParseOptions(args, fromSite);
  if (!merged.error.empty()) {
    // The same arguments parsed without error on their own above, so the message names the file
    // they were combined with.
    error = merged.error + " (with the options of " + siteConfig + ")";
    return std::nullopt;
  }
  std::optional<cli::RunConfiguration> config = cli::ConfigureRun(merged.options, error);
  if (!config) return std::nullopt;
  // The window's tables keep the capacities its settings chose, and its
  // verification speaks Japanese, whatever the site's file says.
  config->limits = LimitsOf(settings);
  config->verify.language = texts::Language::kJapanese;
  // The cache file and its age are read from the merged options, not from settings, so that they
  // match the options the run was configured with.
  return WindowRun{std::move(*config), merged.options.cacheFile,
                   std::chrono::seconds(merged.options.cacheAgeSeconds)};
}

}  // namespace vestrel
