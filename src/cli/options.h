// The command line of vestrel-check: its options, their parsing, the usage and
// version texts, and the exit statuses. One table of options serves the
// command line and the config file alike.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extract/reading.h"
#include "engine/link_resolver.h"
#include "engine/report_texts.h"
#include "report/report_format.h"
#include "verify/accepted_statuses.h"
#include "verify/curl_transfer.h"
#include "verify/host_policy.h"
#include "verify/link_verification.h"

namespace vestrel::cli {

/// The check ran and found no broken local link, and --verify (if asked)
/// confirmed every external link.
inline constexpr int kExitClean = 0;
/// The check ran and found at least one broken local link (in an orphan page
/// too, with --orphans), missing fragment (with --fragments) or link to a file
/// outside the site (with --fail-on-outside), whatever the external links gave.
inline constexpr int kExitBrokenLinks = 1;
/// The check could not run as asked: usage error, bad config file, no such
/// root page, not an HTML page, the file or directory limit reached.
inline constexpr int kExitCannotRun = 2;
/// No broken local link or missing fragment, but --verify left at least one
/// external link unconfirmed (a blocked one only with --fail-on-blocked; with
/// --fail-after, one that failed that many runs in a row).
inline constexpr int kExitUnconfirmed = 3;
/// A stop signal ended the check or the verification of the external links:
/// the status is this plus the signal's number (InterruptCatcher::ExitStatus):
/// 130 for Ctrl-C (SIGINT), 143 for SIGTERM, 129 for SIGHUP.
inline constexpr int kExitSignalBase = 128;

enum class ColorWhen { kAuto, kAlways, kNever };

/// One --format: a report format and, after "=", the file it goes to.
struct ReportRequest {
  report::ReportFormat format = report::ReportFormat::kText;
  std::string value;                ///< as given ("sarif=links.sarif"), for messages
  std::optional<std::string> file;  ///< none: --output's file, else stdout
};

struct CliOptions {
  std::string rootPage;                   ///< as given, possibly relative; a page or a directory
  std::optional<std::string> configFile;  ///< --config, as given
  std::optional<std::string> configRead;  ///< the config file read, named or found
  std::optional<std::string> rootDir;     ///< base of root-relative links, as given
  /// --path-base: the directory the formats for CI give locations relative
  /// to, as given; by default the working directory when the site is under it.
  std::optional<std::string> pathBase;
  ScanMode scan = ScanMode::kFull;             ///< how pages are read
  bool fragments = false;                      ///< check each link's fragment (full reading)
  bool orphans = false;                        ///< report the broken links of pages no link reached
  bool listUnused = true;                      ///< list the files and directories no link used
  bool listExternal = false;                   ///< list the external links found
  bool verify = false;                         ///< verify the external links over the network
  bool listAllExternal = false;                ///< list every external link after the check
  bool listUnconfirmed = false;                ///< list the external links not confirmed
  std::string userAgent = DefaultUserAgent();  ///< of --verify's requests; empty sends none
  AcceptedStatuses accept;                     ///< the statuses that confirm a link
  int32_t timeoutSeconds = 10;                 ///< longest any one wait of a request may last
  int32_t retries = kDefaultRetries;           ///< attempts after the first, at most
  int64_t verifyTimeoutSeconds = 10 * 60;      ///< how long the whole verification may last
  int32_t jobs = 16;                           ///< requests under way at once
  int32_t perHost = 2;                         ///< of those, to any one host
  /// The config's [hosts."NAME"] tables: settings of some hosts' own.
  HostPolicies hosts;
  std::optional<std::string> cacheFile;    ///< --cache, as given
  int64_t cacheAgeSeconds = 24 * 60 * 60;  ///< how long a cached confirmation holds
  int32_t failAfter = 1;       ///< failing runs in a row before a link fails the exit status
  bool failOnBlocked = false;  ///< a blocked link fails the exit status
  bool reasons = false;        ///< the text report gives each unconfirmed link's reason
  bool suggest = false;        ///< the text report gives each finding's likely fix
  bool groupByTarget = false;  ///< --group target: each broken target once, with its links
  bool fix = false;            ///< write the patch of the suggestions
  /// --baseline: an earlier JSON report, as given; its findings are known.
  std::optional<std::string> baselineFile;
  /// --fail-on all: the exit status counts the known findings too.
  bool failOnAll = false;
  /// --suggest-https: --verify asks the https:// form of each http:// link.
  bool suggestHttps = false;
  /// --fix-https: the patch rewrites the http:// links whose https:// form
  /// was confirmed (with --suggest-https).
  bool fixHttps = false;
  /// Full reading: the files named by the scripts pages load are used.
  bool scriptRefs = true;
  /// Names of a directory's index page, in the order tried.
  std::vector<std::string> indexFiles = DefaultIndexFiles();
  ColorWhen color = ColorWhen::kAuto;
  /// --lang: the language of the messages and the report; the locale's when unset.
  std::optional<texts::Language> language;
  /// The reports' formats, each with its destination; none: the text report.
  std::vector<ReportRequest> formats;
  /// The most bytes of the Markdown report; 0 for no limit.
  int32_t maxBytes = static_cast<int32_t>(report::kMarkdownMaxBytes);
  /// The file a format given without one goes to instead of stdout, as given.
  std::optional<std::string> output;
  bool quiet = false;    ///< stderr shows errors only
  bool verbose = false;  ///< stderr names each page read and each request made
  /// Threads that read and extract pages; 0 for one per core.
  int32_t threads = 0;
  /// A page larger than this many bytes is not read.
  uint64_t maxPageSize = uint64_t{256} << 20;
  /// How far the tables may grow: no limit unless asked for.
  TableLimits limits = TableLimits::None();
  bool followOutside = false;  ///< walk directory links that lead outside the site
  /// Links to files outside the site fail the check as broken links do.
  bool failOnOutside = false;
  /// --exclude: regular expressions of the links to skip.
  std::vector<std::string> excludeLinks;
  /// --exclude-path: globs of the files and directories to leave out.
  std::vector<std::string> excludePaths;
  /// --site-url: the URLs the site is served under, as given.
  std::vector<std::string> siteUrls;
  bool cleanUrls = false;  ///< a link to a missing "path" is good when "path.html" exists
  /// --ignore-case: a link that names a file only in another letter case reaches it.
  bool ignoreCase = false;
  bool sitemapOrphans = false;  ///< list the pages no sitemap lists
  bool showHelp = false;
  bool showVersion = false;
};

/// How an option takes its value, on the command line and in a config file.
enum class OptionKind {
  kSwitch,     ///< no value; true or false in a config file
  kValue,      ///< one value; a string in a config file
  kNameList,   ///< names separated by commas; a string or an array of strings in a config file
  kValueList,  ///< one value each time it is given; a string or an array of strings in a config
               ///< file
  kCommand,    ///< shows a text and exits (--help, --version)
};

struct OptionSpec {
  std::string_view name;  ///< the long option without "--", and its key in a config file
  OptionKind kind;
  bool inConfigFile;  ///< whether a config file may set it
  /// kSwitch, kCommand: the switch it sets, and the value it sets it to.
  bool CliOptions::*field = nullptr;
  bool whenGiven = true;
  /// kSwitch: a switch that this one turns off when it turns on, so that of
  /// the two the later counts (--quiet, --verbose).
  bool CliOptions::*clears = nullptr;
  /// The one-letter form ("-q"), if any.
  char shortName = '\0';
  /// kValue, kValueList: applies the value; returns why it is wrong (a phrase that follows
  /// the option's name, such as "must be full or classic, not 'x'"), or "".
  std::string (*setValue)(CliOptions&, const std::string&) = nullptr;
  /// kValueList whose values given on the command line replace those of its
  /// base (a config file's) rather than add to them: empties them.
  void (*clearValues)(CliOptions&) = nullptr;
  /// kValueList whose values may end in "=FILE" (--format): FILE is a path
  /// as isPath says, and a file written, as trustedOnly says.
  bool fileAfterEquals = false;
  /// kNameList: applies the names; returns why they are wrong, or "".
  std::string (*setNames)(CliOptions&, std::vector<std::string>) = nullptr;
  /// kValue naming a path: in a config file, relative to the file's directory.
  bool isPath = false;
  /// kValue taking a whole number: a config file may give it as a TOML integer
  /// as well as a string.
  bool isNumber = false;
  /// What it sets is written, fetched or walked outside the site: only the
  /// command line and a config file it names (--config) may set it, never the
  /// vestrel.toml a site holds, which is the site's author's.
  bool trustedOnly = false;
};

/// Every long option of vestrel-check.
std::span<const OptionSpec> OptionTable();
/// The option named `name` (without "--"), or nullptr.
const OptionSpec* FindOption(std::string_view name);
/// The option whose one-letter form is `letter` ("-q"), or nullptr.
const OptionSpec* FindShortOption(char letter);
/// Sets the switch `spec` as given (`on`) or turned off ("=false").
void SetSwitch(const OptionSpec& spec, CliOptions& options, bool on);
/// Splits a comma-separated list as --index-files takes it.
std::vector<std::string> SplitNames(std::string_view value);
/// `seconds` as a duration option takes it, in its largest whole unit: 90s,
/// 10m, 12h, 7d.
std::string DurationText(int64_t seconds);

/// Where one report goes.
struct ReportDestination {
  report::ReportFormat format;
  std::string path;    ///< as given, relative to the working directory; empty: stdout
  std::string option;  ///< what named it, for messages: "--output", "--format sarif=x.sarif"
};

/// The reports that `options` ask for, each format with its destination (the
/// text report on stdout or --output when none is asked for). Empty, with
/// `error` set, when two go to stdout or to one file.
std::vector<ReportDestination> ReportDestinations(const CliOptions& options, std::string& error);

struct ParseResult {
  CliOptions options;
  std::string error;  ///< empty when the command line is valid
};

/// Parses the arguments that follow the program name, over `base` (the
/// defaults, or what a config file set): each option given replaces the
/// value it had, and of an option given twice the last one wins.
ParseResult ParseOptions(const std::vector<std::string>& args, const CliOptions& base = {});

std::string UsageText();
std::string VersionText();

}  // namespace vestrel::cli
