/*
 * Turns command-line arguments into CliOptions. The table kOptions describes the options;
 * ParseOptions hands the arguments to a Parser, which looks up each option's entry, stores a
 * switch through a member pointer and passes a value to the entry's setter. A setter returns "" or
 * the reason it refused the value. Parsing starts from a copy of a base CliOptions, so whatever
 * the arguments leave alone keeps the base's value, and the checks between options run last, on
 * the combined result. The first error ends the parse.
 */
#include "cli/options.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "cli/exclusion_patterns.h"

namespace vestrel::cli {

namespace {

namespace fs = std::filesystem;

// The reason returned here is the end of a sentence that the parser begins with the option's name:
// "--config needs a file". A new setter's reason has to read on from the name in the same way.
std::string SetConfigFile(CliOptions& options, const std::string& value) {
  if (value.empty()) return "needs a file";
  options.configFile = value;
  return {};
}

std::string SetRootDir(CliOptions& options, const std::string& value) {
  // An empty value does reach a setter: for "--root-dir=" the parser passes on the nothing that
  // follows the "=", so the refusal has to be here.
  if (value.empty()) return "needs a directory";
  options.rootDir = value;
  return {};
}

std::string AddSiteUrl(CliOptions& options, const std::string& value) {
  std::string why;
  // ParseSiteUrl is called only for its verdict and for the reason it leaves in `why`. What is
  // stored is the URL as typed, so code that needs its parts has to parse it again.
  if (!ParseSiteUrl(value, why)) return why;
  options.siteUrls.push_back(value);
  return {};
}

std::string SetPathBase(CliOptions& options, const std::string& value) {
  if (value.empty()) return "needs a directory";
  options.pathBase = value;
  return {};
}

// Each --format adds a report: "NAME" or "NAME=FILE".
std::string AddFormat(CliOptions& options, const std::string& value) {
  // The first "=" divides the value, so a file name may hold more of them: "sarif=a=b.sarif" gives
  // the name "sarif" and the file "a=b.sarif". Without any, find returns npos and substr(0, npos)
  // takes the whole value as the name.
  const size_t equals = value.find('=');
  const std::string name = value.substr(0, equals);
  const std::optional<report::ReportFormat> format = report::ParseReportFormat(name);
  if (!format)
    return "must be text, json, sarif, junit, github, markdown, html or lines, not '" + name + "'";
  // `value` keeps the request as typed, file included, because ReportDestinations quotes it in its
  // messages. `file` stays nullopt for a bare name; where such a report goes is settled only after
  // parsing, since --output may follow --format.
  ReportRequest request{.format = *format, .value = value, .file = std::nullopt};
  if (equals != std::string::npos) {
    // "json=" must not be stored as an empty file name: ReportDestinations takes an empty path for
    // stdout, and the report would go there without a word.
    if (equals + 1 == value.size()) return "needs a file after '=': '" + value + "'";
    request.file = value.substr(equals + 1);
  }
  options.formats.push_back(std::move(request));
  return {};
}

std::string SetOutput(CliOptions& options, const std::string& value) {
  if (value.empty()) return "needs a file";
  // Plain assignment is what makes the last of several --output options count and lets a
  // command-line value replace the base's. Only an option that collects values needs a clearValues
  // entry to replace what the base holds.
  options.output = value;
  return {};
}

std::string SetScan(CliOptions& options, const std::string& value) {
  // The comparison is exact, so "Full" is refused. Whether the mode suits --fragments is not asked
  // here but at the end of Parser::Run, when both options have their final values.
  if (value == "full")
    options.scan = ScanMode::kFull;
  else if (value == "classic")
    options.scan = ScanMode::kClassic;
  else
    return "must be full or classic, not '" + value + "'";
  return {};
}

std::string SetColor(CliOptions& options, const std::string& value) {
  if (value == "auto")
    options.color = ColorWhen::kAuto;
  else if (value == "always")
    options.color = ColorWhen::kAlways;
  else if (value == "never")
    options.color = ColorWhen::kNever;
  else
    return "must be auto, always or never, not '" + value + "'";
  return {};
}

std::string SetLanguage(CliOptions& options, const std::string& value) {
  // Stricter than LanguageNamed, which also takes locale names: "ja_JP.UTF-8" is Japanese there
  // and an error here.
  if (value == "ja")
    options.language = texts::Language::kJapanese;
  else if (value == "en")
    options.language = texts::Language::kEnglish;
  else
    return "must be ja or en, not '" + value + "'";
  return {};
}

/// Reads a whole number from `min` to `max` into `field`; returns why it
/// cannot, or "".
std::string SetNumber(const std::string& value, int32_t min, int32_t max, int32_t& field) {
  // The sum is kept in 64 bits, so that a value one digit too long is still held exactly and can
  // be compared with `max` instead of overflowing an int32_t.
  int64_t number = 0;
  for (const char c : value) {
    // Testing `number > max` before the next digit is added bounds the sum however long the input
    // is. With a `max` of 256, "3000" goes 3, 30, 300 and stops at the fourth digit. A sign or a
    // space is not a digit and stops the loop too, while leading zeros pass: "007" is 7.
    if (c < '0' || c > '9' || number > max) {
      // -1 marks a refused text. It works because it lies below `min`, so `min` must not be
      // negative; the callers here pass 0 or 1.
      number = -1;
      break;
    }
    number = number * 10 + (c - '0');
  }
  // The range test catches what the loop lets through: "300" against 256 ends the loop at 300 with
  // no digit left to stop at. The empty text needs its own test, as it leaves 0, which a `min` of
  // 0 would accept.
  if (value.empty() || number < min || number > max) {
    return "takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
           ", not '" + value + "'";
  }
  // `field` is written only after every test has passed, so a refused value leaves the earlier one
  // standing. The cast loses nothing, since the number is at most `max`.
  field = static_cast<int32_t>(number);
  return {};
}

// A limit of the tables: 0 for none. A check cannot hold more entries than an
// int32_t counts, so that is the largest limit.
constexpr int32_t kLimitMax = std::numeric_limits<int32_t>::max();
// More threads than this only cost memory.
constexpr int32_t kThreadsMax = 256;

std::string SetUserAgent(CliOptions& options, const std::string& value) {
  // A header line cannot hold a line break.
  if (value.find_first_of("\r\n") != std::string::npos) return "must be one line";
  // An empty text is stored like any other value: the usage text gives it a meaning, requests that
  // send no User-Agent, so there is no emptiness test as in the setters for files.
  options.userAgent = value;
  return {};
}

std::string SetAccept(CliOptions& options, const std::string& value) {
  std::string why;
  const std::optional<AcceptedStatuses> accepted = AcceptedStatuses::Parse(value, why);
  // On a list that does not parse, options.accept keeps its earlier value and the reason comes
  // from Parse itself, which knows what part of the list it could not read.
  if (!accepted) return why;
  options.accept = *accepted;
  return {};
}

std::string SetCache(CliOptions& options, const std::string& value) {
  if (value.empty()) return "needs a file";
  options.cacheFile = value;
  return {};
}

std::string SetBaseline(CliOptions& options, const std::string& value) {
  if (value.empty()) return "needs a file";
  options.baselineFile = value;
  return {};
}

std::string SetFailOn(CliOptions& options, const std::string& value) {
  if (value != "new" && value != "all") return "must be new or all, not '" + value + "'";
  // Both words write the field, so a later "new" undoes an earlier "all", whether that came from
  // the same command line or from the base.
  options.failOnAll = value == "all";
  return {};
}

// SetDuration multiplies by these factors and DurationText divides by them, so a text that one
// writes the other reads back as the same number of seconds: 43200 becomes "12h", and "12h"
// becomes 43200.
constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

/// Reads a duration such as 90, 90s, 30m, 12h or 7d, of at least `minSeconds`,
/// into `seconds`; returns why it cannot, or "".
std::string SetDuration(const std::string& value, int64_t minSeconds, int64_t& seconds) {
  // The upper bound of every duration, about ten years. It is 315,360,000 seconds, which still
  // fits the int32_t that SetNumber fills; a bound above 24,855 days would not fit when given in
  // seconds.
  constexpr int64_t kMaxDays = 3650;
  // The message is put together before anything is read because SetNumber's own would mislead: it
  // would give the range in the unit typed, not as a duration, and quote the digits without their
  // unit.
  const std::string why =
      "takes a whole number with s, m, h or d (seconds, minutes, hours, "
      "days; seconds without one), " +
      (minSeconds > 0 ? "from " + DurationText(minSeconds) + " to " : std::string("at most ")) +
      std::to_string(kMaxDays) + "d, not '" + value + "'";
  const char unit = value.empty() ? '\0' : value.back();
  int64_t scale = 1;
  if (unit == 'm') scale = kMinute;
  if (unit == 'h') scale = kHour;
  if (unit == 'd') scale = kDay;
  // "s" has the scale 1, the same as no unit at all, so the scale alone cannot tell whether there
  // is a letter to cut off. An unknown letter, as in "5w", is not cut off and makes SetNumber
  // refuse the digits.
  const bool suffixed = unit == 's' || scale > 1;
  const std::string digits = suffixed ? value.substr(0, value.size() - 1) : value;
  int32_t number = 0;
  // The bound shrinks with the unit, so the same longest time holds for each: 3650 for d, 87,600
  // for h, 5,256,000 for m and 315,360,000 for seconds.
  const int32_t max = static_cast<int32_t>(kMaxDays * kDay / scale);
  // The lower bound is tested on seconds, after scaling, and not by SetNumber: with a `minSeconds`
  // of 1, "0h" reads as the number 0 and is refused here. A lone "h" leaves no digits and fails in
  // SetNumber. The product is 64 bits wide because `scale` is, so it cannot overflow.
  if (!SetNumber(digits, 0, max, number).empty() || number * scale < minSeconds) return why;
  seconds = number * scale;
  return {};
}

/// Reads a size such as 256M, 1G, 512K or 4096 (bytes without a unit; K, M
/// and G are binary, 1024, 1024² and 1024³), from 1 byte to 2G, into
/// `bytes`; returns why it cannot, or "".
std::string SetSize(const std::string& value, uint64_t& bytes) {
  const char unit = value.empty() ? '\0' : value.back();
  // A shift of 0 means no unit was found, which is why the line that cuts the letter off can test
  // `shift > 0`. An unknown letter stays among the digits and is refused as one.
  int shift = 0;
  if (unit == 'K' || unit == 'k') shift = 10;
  if (unit == 'M' || unit == 'm') shift = 20;
  if (unit == 'G' || unit == 'g') shift = 30;
  const std::string digits = shift > 0 ? value.substr(0, value.size() - 1) : value;
  constexpr uint64_t kMaxBytes = uint64_t{2} << 30;
  // The bound is 2 for G, 2048 for M and 2,097,152 for K. For plain bytes the shift leaves
  // 2,147,483,648, one more than an int32_t holds, so it is cut to 2,147,483,647: "2G" is
  // accepted, the same size written out in bytes is not.
  const auto max = static_cast<int32_t>(std::min<uint64_t>(kMaxBytes >> shift, kLimitMax));
  int32_t number = 0;
  if (!SetNumber(digits, 1, max, number).empty()) {
    return "takes a size in bytes, or a whole number with K, M or G (KiB, MiB, GiB), "
           "from 1 to 2G, not '" +
           value + "'";
  }
  // Widening comes before the shift: 2 << 30 is 2,147,483,648, which an int32_t cannot hold.
  // "256M" becomes 256 << 20, or 268,435,456.
  bytes = static_cast<uint64_t>(number) << shift;
  return {};
}

std::string SetMaxBytes(CliOptions& options, const std::string& value) {
  constexpr auto kMin = static_cast<int32_t>(report::kMarkdownMinBytes);
  int32_t bytes = 0;
  // The accepted values have a gap: 0 means no limit, and from 1 up to just below kMin is too
  // small for a report. SetNumber knows only a single range, so it is asked for 0 and up and the
  // gap is tested afterwards.
  if (!SetNumber(value, 0, kLimitMax, bytes).empty() || (bytes > 0 && bytes < kMin)) {
    return "takes 0 (no limit) or a whole number of bytes from " + std::to_string(kMin) + " to " +
           std::to_string(kLimitMax) + ", not '" + value + "'";
  }
  options.maxBytes = bytes;
  return {};
}

// Requests under way at once, and to one host: each holds a connection.
constexpr int32_t kJobsMax = 256;
// The longest wait, a day: any longer is no time-out at all.
constexpr int32_t kTimeoutMax = 24 * 60 * 60;
// The pauses between attempts double: more would hold a dead link for hours.
constexpr int32_t kRetriesMax = 10;
// A streak longer than this is a link to mend, not a flaky host.
constexpr int32_t kFailAfterMax = 1000;

/// A name of a file in the directory itself: not empty, "." or "..", no "/".
bool IsPlainFileName(std::string_view name) {
  // The empty name is a real case: SplitNames makes one from "a.html,,b.html" and from an empty
  // value. The "/" test refuses "sub/index.html", since an index page is looked for in the
  // directory itself.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::string SetIndexFiles(CliOptions& options, std::vector<std::string> names) {
  // Names split from a command-line value never leave this empty, because SplitNames returns at
  // least one element, if only "". An empty list comes from a caller that builds the list itself.
  if (names.empty()) return "needs at least one file name";
  // All the names are tested before any is stored, so one bad name leaves the earlier list whole.
  for (const std::string& name : names) {
    if (!IsPlainFileName(name)) return "takes file names, not '" + name + "'";
  }
  // The new list replaces the old one rather than adding to it, so index files given on the
  // command line push out those of the base, their order included.
  options.indexFiles = std::move(names);
  return {};
}

// A pattern is tried as it is given, so that an error names where it came
// from: the command line, or a config file's line.
std::string AddExcludeLink(CliOptions& options, const std::string& value) {
  // An empty regular expression is valid and is found in any text, so "--exclude=" would exclude
  // every link if it got past this test.
  if (value.empty()) return "needs a pattern";
  if (std::string why = LinkPatternError(value); !why.empty()) return why;
  // The patterns add up: the table gives this option no clearValues, so those of the command line
  // join those already in the base. The text is stored, not the compiled form, and trying it alone
  // does not foresee a set of patterns that needs too much memory together.
  options.excludeLinks.push_back(value);
  return {};
}

std::string AddExcludePath(CliOptions& options, const std::string& value) {
  if (value.empty()) return "needs a pattern";
  if (std::string why = PathGlobError(value); !why.empty()) return why;
  // The glob is stored as typed. PathGlobError translates it to a regular expression only to try
  // it, and later messages can still quote what the user wrote.
  options.excludePaths.push_back(value);
  return {};
}

// The order is that of the usage text.
const std::array kOptions{
    OptionSpec{
        .name = "scan", .kind = OptionKind::kValue, .inConfigFile = true, .setValue = SetScan},
    OptionSpec{.name = "fragments",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::fragments},
    OptionSpec{.name = "orphans",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::orphans},
    OptionSpec{.name = "script-refs",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::scriptRefs},
    OptionSpec{.name = "no-unused",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::listUnused,
               .whenGiven = false},
    OptionSpec{.name = "external",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::listExternal},
    OptionSpec{.name = "verify",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::verify,
               .trustedOnly = true},
    OptionSpec{.name = "list-external",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::listAllExternal},
    OptionSpec{.name = "list-unconfirmed",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::listUnconfirmed},
    OptionSpec{.name = "user-agent",
               .kind = OptionKind::kValue,
               .inConfigFile = true,
               .setValue = SetUserAgent,
               .trustedOnly = true},
    OptionSpec{
        .name = "accept", .kind = OptionKind::kValue, .inConfigFile = true, .setValue = SetAccept},
    OptionSpec{.name = "timeout",
               .kind = OptionKind::kValue,
               .inConfigFile = true,
               .setValue =
                   [](CliOptions& o, const std::string& v) {
                     // kTimeoutMax comes to 86,400, so a refusal reads "--timeout takes a whole
                     // number from 1 to 86400, not '0'": SetNumber writes the reason and the
                     // parser adds the option's name.
                     return SetNumber(v, 1, kTimeoutMax, o.timeoutSeconds);
                   },
               .isNumber = true},
    OptionSpec{
        .name = "retries",
        .kind = OptionKind::kValue,
        .inConfigFile = true,
        .setValue = [](CliOptions& o,
                       const std::string& v) { return SetNumber(v, 0, kRetriesMax, o.retries); },
        .isNumber = true},
    // A site's own file may not lift the bound that keeps its links from
    // holding a pipeline for hours.
    OptionSpec{.name = "verify-timeout",
               .kind = OptionKind::kValue,
               .inConfigFile = true,
               .setValue =
                   [](CliOptions& o, const std::string& v) {
                     // Always some bound: a verification without one may last for hours.
                     return SetDuration(v, 1, o.verifyTimeoutSeconds);
                   },
               .isNumber = true,
               .trustedOnly = true},
    OptionSpec{.name = "jobs",
               .kind = OptionKind::kValue,
               .inConfigFile = true,
               .setValue = [](CliOptions& o,
                              const std::string& v) { return SetNumber(v, 1, kJobsMax, o.jobs); },
               .isNumber = true},
    OptionSpec{
        .name = "per-host",
        .kind = OptionKind::kValue,
        .inConfigFile = true,
        .setValue = [](CliOptions& o,
                       const std::string& v) { return SetNumber(v, 1, kJobsMax, o.perHost); },
        .isNumber = true},
    OptionSpec{.name = "cache",
               .kind = OptionKind::kValue,
               .inConfigFile = true,
               .setValue = SetCache,
               .isPath = true,
               .trustedOnly = true},
    OptionSpec{
        .name = "cache-age",
        .kind = OptionKind::kValue,
        .inConfigFile = true,
        .setValue = [](CliOptions& o,
                       const std::string& v) { return SetDuration(v, 0, o.cacheAgeSeconds); },
        .isNumber = true},
    OptionSpec{.name = "fail-after",
               .kind = OptionKind::kValue,
               .inConfigFile = true,
               .setValue =
                   [](CliOptions& o, const std::string& v) {
                     // The count begins at 1, which lets the first run without a confirmation fail
                     // the link; 0 would name no run at all.
                     return SetNumber(v, 1, kFailAfterMax, o.failAfter);
                   },
               .isNumber = true},
    OptionSpec{.name = "fail-on-blocked",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::failOnBlocked},
    OptionSpec{.name = "reasons",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::reasons},
    // A file read from outside the site, which decides the exit status.
    OptionSpec{.name = "baseline",
               .kind = OptionKind::kValue,
               .inConfigFile = true,
               .setValue = SetBaseline,
               .isPath = true,
               .trustedOnly = true},
    OptionSpec{
        .name = "fail-on", .kind = OptionKind::kValue, .inConfigFile = true, .setValue = SetFailOn},
    OptionSpec{.name = "suggest-https",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::suggestHttps,
               .trustedOnly = true},
    OptionSpec{.name = "fix-https",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::fixHttps},
    OptionSpec{.name = "suggest",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::suggest},
    OptionSpec{.name = "group",
               .kind = OptionKind::kValue,
               .inConfigFile = true,
               .setValue =
                   [](CliOptions& o, const std::string& v) {
                     // There is one value and it only turns grouping on, so the command line has
                     // no way to undo a grouping that the base already holds.
                     if (v != "target") return "must be target, not '" + v + "'";
                     o.groupByTarget = true;
                     // The lambda's return type is deduced and has to be the same in both returns.
                     // The message above is a std::string, so the empty result is spelled out as
                     // one; "{}" has no type to deduce from.
                     return std::string();
                   }},
    OptionSpec{.name = "fix",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::fix},
    OptionSpec{.name = "root-dir",
               .kind = OptionKind::kValue,
               .inConfigFile = true,
               .setValue = SetRootDir,
               .isPath = true},
    // The site's URLs only shape how its own links are read: nothing is
    // fetched for them, so a site's own file may name them.
    OptionSpec{.name = "site-url",
               .kind = OptionKind::kValueList,
               .inConfigFile = true,
               .setValue = AddSiteUrl,
               .clearValues = [](CliOptions& o) { o.siteUrls.clear(); }},
    OptionSpec{.name = "clean-urls",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::cleanUrls},
    OptionSpec{.name = "ignore-case",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::ignoreCase},
    OptionSpec{.name = "sitemap-orphans",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::sitemapOrphans},
    OptionSpec{.name = "path-base",
               .kind = OptionKind::kValue,
               .inConfigFile = true,
               .setValue = SetPathBase,
               .isPath = true},
    OptionSpec{.name = "index-files",
               .kind = OptionKind::kNameList,
               .inConfigFile = true,
               .setNames = SetIndexFiles},
    OptionSpec{.name = "exclude",
               .kind = OptionKind::kValueList,
               .inConfigFile = true,
               .setValue = AddExcludeLink},
    OptionSpec{.name = "exclude-path",
               .kind = OptionKind::kValueList,
               .inConfigFile = true,
               .setValue = AddExcludePath},
    OptionSpec{
        .name = "color", .kind = OptionKind::kValue, .inConfigFile = true, .setValue = SetColor},
    OptionSpec{
        .name = "lang", .kind = OptionKind::kValue, .inConfigFile = true, .setValue = SetLanguage},
    OptionSpec{.name = "format",
               .kind = OptionKind::kValueList,
               .inConfigFile = true,
               .setValue = AddFormat,
               .clearValues = [](CliOptions& o) { o.formats.clear(); },
               .fileAfterEquals = true},
    OptionSpec{.name = "max-bytes",
               .kind = OptionKind::kValue,
               .inConfigFile = true,
               .setValue = SetMaxBytes,
               .isNumber = true},
    OptionSpec{.name = "output",
               .kind = OptionKind::kValue,
               .inConfigFile = true,
               .setValue = SetOutput,
               .isPath = true,
               .trustedOnly = true},
    OptionSpec{.name = "quiet",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::quiet,
               .clears = &CliOptions::verbose,
               .shortName = 'q'},
    OptionSpec{.name = "verbose",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::verbose,
               .clears = &CliOptions::quiet,
               .shortName = 'v'},
    OptionSpec{
        .name = "threads",
        .kind = OptionKind::kValue,
        .inConfigFile = true,
        .setValue = [](CliOptions& o,
                       const std::string& v) { return SetNumber(v, 1, kThreadsMax, o.threads); },
        .isNumber = true},
    OptionSpec{
        .name = "max-page-size",
        .kind = OptionKind::kValue,
        .inConfigFile = true,
        .setValue = [](CliOptions& o, const std::string& v) { return SetSize(v, o.maxPageSize); },
        .isNumber = true},
    OptionSpec{
        .name = "max-files",
        .kind = OptionKind::kValue,
        .inConfigFile = true,
        .setValue = [](CliOptions& o,
                       const std::string& v) { return SetNumber(v, 0, kLimitMax, o.limits.files); },
        .isNumber = true},
    OptionSpec{
        .name = "max-dirs",
        .kind = OptionKind::kValue,
        .inConfigFile = true,
        .setValue = [](CliOptions& o,
                       const std::string& v) { return SetNumber(v, 0, kLimitMax, o.limits.dirs); },
        .isNumber = true},
    OptionSpec{.name = "follow-outside",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::followOutside,
               .trustedOnly = true},
    OptionSpec{.name = "fail-on-outside",
               .kind = OptionKind::kSwitch,
               .inConfigFile = true,
               .field = &CliOptions::failOnOutside},
    OptionSpec{
        .name = "max-pages",
        .kind = OptionKind::kValue,
        .inConfigFile = true,
        .setValue = [](CliOptions& o,
                       const std::string& v) { return SetNumber(v, 0, kLimitMax, o.limits.pages); },
        .isNumber = true},
    OptionSpec{.name = "config",
               .kind = OptionKind::kValue,
               .inConfigFile = false,
               .setValue = SetConfigFile},
    OptionSpec{.name = "help",
               .kind = OptionKind::kCommand,
               .inConfigFile = false,
               .field = &CliOptions::showHelp,
               .shortName = 'h'},
    OptionSpec{.name = "version",
               .kind = OptionKind::kCommand,
               .inConfigFile = false,
               .field = &CliOptions::showVersion},
};

/// Walks the arguments; "--opt VALUE" and "--opt=VALUE" both give a value.
class Parser {
 public:
  // The arguments are held by reference and have to outlive the parser, which ParseOptions ensures
  // by using it within one expression. The base is copied, so the caller's options never change.
  // Its rootPage should be empty: one already set would make the first ROOT_PAGE argument count as
  // a second.
  Parser(const std::vector<std::string>& args, const CliOptions& base) : args_(args) {
    result_.options = base;
  }

  // Reads the arguments in order, then checks what no single option can decide. Those checks wait
  // for the end because options come in any order and either half of a pair may be in the base.
  // Each is guarded by an empty error, so the first problem found is the one reported.
  ParseResult Run() {
    bool optionsEnded = false;
    // The loop has no step of its own: `next_` moves past the argument read here, and ParseOption
    // moves it once more when an option takes the following argument as its value. An error ends
    // the loop before the next argument is read.
    for (next_ = 0; next_ < args_.size() && result_.error.empty();) {
      const std::string& arg = args_[next_++];
      if (!optionsEnded && arg == "-") {
        // Read as standard input elsewhere; a site is never read from a pipe.
        result_.error = "ROOT_PAGE must be a file or directory, not '-' (standard input)";
      } else if (optionsEnded || arg.empty() || arg[0] != '-') {
        // An empty argument comes here as well, so that arg[0] is not read from an empty string;
        // AddRootPage then refuses it. After "--" a name such as "-" or "-old.html" is taken as a
        // page.
        AddRootPage(arg);
      } else if (arg == "--") {
        optionsEnded = true;
      } else if (!ParseOption(arg)) {
        // What follows is not even read, so "--help --nonsense" shows the help. In "--nonsense
        // --help" the unknown option has already ended the loop, and its error stands.
        break;  // --help or --version: nothing else matters
      }
    }
    // Help and version are exempt from this check and the ones below, since they have to work with
    // no other argument.
    if (result_.error.empty() && NeedsRootPage() && result_.options.rootPage.empty())
      result_.error = "missing ROOT_PAGE";
    // Only the error is wanted here and the destinations are dropped. Finding out now that two
    // reports would go to one place stops the run before any work is done.
    if (result_.error.empty() && NeedsRootPage())
      ReportDestinations(result_.options, result_.error);
    // The switch and the mode may come from different sources, such as fragments from the base and
    // "--scan classic" from the command line. The final values are compared, so
    // "--fragments=false" on the command line resolves the conflict.
    if (result_.error.empty() && NeedsRootPage() && result_.options.fragments &&
        result_.options.scan == ScanMode::kClassic)
      result_.error =
          "--fragments needs --scan full: the classic reading ignores every link with a fragment";
    // One URL from either source is enough, as the list holds the base's URLs until the command
    // line names its own.
    if (result_.error.empty() && NeedsRootPage() && result_.options.sitemapOrphans &&
        result_.options.siteUrls.empty())
      result_.error = "--sitemap-orphans needs --site-url: sitemaps are read with the site's URLs";
    // The message names the missing switch rather than turning it on, because --suggest-https
    // makes requests that the user should have asked for.
    if (result_.error.empty() && NeedsRootPage() && result_.options.fixHttps &&
        !result_.options.suggestHttps)
      result_.error =
          "--fix-https needs --suggest-https: only a confirmed https:// form is written";
    return result_;
  }

 private:
  // Reads the options as they stand, so its answer is final only after the loop in Run has ended.
  bool NeedsRootPage() const { return !result_.options.showHelp && !result_.options.showVersion; }

  void AddRootPage(const std::string& arg) {
    // The argument quoted is the second one. A common way to get here is a switch followed by a
    // separate value: "--orphans false site" makes "false" the root page and "site" the surplus
    // one.
    if (!result_.options.rootPage.empty()) {
      result_.error = "more than one ROOT_PAGE: " + arg;
      return;
    }
    if (arg.empty()) {
      result_.error = "empty ROOT_PAGE";
      return;
    }
    result_.options.rootPage = arg;
  }

  /// Applies one option; false when parsing should stop at once.
  bool ParseOption(const std::string& arg) {
    CliOptions& options = result_.options;
    // A short option is exactly a dash and one letter. Letters are not combined: "-qv" has three
    // characters, does not begin with "--" either, and ends as an unknown option.
    const bool isShort = arg.size() == 2 && arg[1] != '-';
    // Only the first "=" counts, so "--format=json=out.json" has the value "json=out.json", which
    // AddFormat divides again.
    const size_t equals = isShort ? std::string::npos : arg.find('=');
    const bool joined = equals != std::string::npos;
    // The name lies between the two dashes and the "=". In "--jobs=4" the "=" is at 6, so
    // substr(2, 4) gives "jobs". Without one, `equals` is npos, and npos - 2 is still a count past
    // any end, so the rest of the argument is taken.
    const OptionSpec* spec = isShort ? FindShortOption(arg[1])
                             : arg.starts_with("--")
                                 ? FindOption(std::string_view(arg).substr(2, equals - 2))
                                 : nullptr;
    if (spec == nullptr) {
      result_.error = "unknown option " + arg;
      // An error also returns true. False is kept for help and version; after an error it is the
      // filled-in message that ends the loop in Run.
      return true;
    }
    // Messages use the long name whichever way the option was typed, so a problem with a short
    // letter is reported under the name that the usage text explains.
    const std::string option = "--" + std::string(spec->name);
    if (spec->kind == OptionKind::kCommand) {
      // Help and version are no switches: "--help=false" would ask for nothing that makes sense,
      // so the whole argument is refused as unknown.
      if (joined) {
        result_.error = "unknown option " + arg;
        return true;
      }
      options.*spec->field = spec->whenGiven;
      return false;
    }
    if (spec->kind == OptionKind::kSwitch) {
      // "--switch=false" turns off what a config file turned on.
      const std::string_view value = joined ? std::string_view(arg).substr(equals + 1) : "true";
      // A switch never takes the next argument as its value; only a joined "=true" or "=false" is
      // read. An empty one, as in "--orphans=", is refused here, and so are other spellings such
      // as "yes" or "1".
      if (value != "true" && value != "false") {
        result_.error = option + " takes true or false, not '" + std::string(value) + "'";
        return true;
      }
      SetSwitch(*spec, options, value == "true");
      return true;
    }
    std::string value;
    // A joined value may be empty, and it is for the setter to judge that: "--user-agent=" is
    // accepted where "--output=" is not.
    if (joined) {
      value = arg.substr(equals + 1);
    } else if (next_ < args_.size()) {
      // The next argument is taken whatever it looks like, so "--output -q" names a file "-q" and
      // does not turn on quiet. This also allows a pattern or a text that begins with a dash.
      value = args_[next_++];
    } else {
      result_.error = option + " needs a value";
      return true;
    }
    // The first of the command line's values replaces the base's.
    if (spec->clearValues && cleared_.insert(spec).second) spec->clearValues(options);
    // The kind decides which of the entry's two setters is called, so a table entry has to fill
    // the one that fits: setValue for a single value or one of a repeatable list, setNames for a
    // list of names. With a base holding the format json, "--format text --format sarif=a" ends
    // with text and sarif, since json was cleared before the first was added.
    if (spec->kind == OptionKind::kValue || spec->kind == OptionKind::kValueList) {
      if (const std::string why = spec->setValue(options, value); !why.empty())
        result_.error = option + " " + why;
    } else if (!spec->setNames(options, SplitNames(value)).empty()) {
      // The reason from setNames is replaced by one that speaks of commas, as this is the form the
      // command line has. The value is quoted whole because the fault may be an empty name, which
      // would show nothing.
      result_.error = option + " takes file names separated by commas, not '" + value + "'";
    }
    return true;
  }

  const std::vector<std::string>& args_;
  std::set<const OptionSpec*> cleared_;  ///< the options whose base values are replaced
  // Index of the first argument not yet read. Run and ParseOption share it, which is how an option
  // can use up the argument after it.
  size_t next_ = 0;
  ParseResult result_;
};

}  // namespace

// The span and the pointers that the Find functions return refer to the one table, which lives as
// long as the program. The parser relies on those addresses being stable when it remembers in
// `cleared_` which options it has already cleared.
std::span<const OptionSpec> OptionTable() {
  return kOptions;
}

// A linear search in table order, so if two entries had the same letter the first would win.
// nullptr means that no entry has it, and the caller makes the message.
const OptionSpec* FindShortOption(char letter) {
  const auto found =
      std::find_if(kOptions.begin(), kOptions.end(),
                   [letter](const OptionSpec& spec) { return spec.shortName == letter; });
  return found == kOptions.end() ? nullptr : &*found;
}

// The whole name has to be equal. Shortened names are not completed: "verb" finds nothing, though
// "verbose" is in the table.
const OptionSpec* FindOption(std::string_view name) {
  const auto found = std::find_if(kOptions.begin(), kOptions.end(),
                                  [name](const OptionSpec& spec) { return spec.name == name; });
  return found == kOptions.end() ? nullptr : &*found;
}

// The entry must be one with a `field`, as the pointer is used without a test. `on` tells whether
// the option was given as true, not what is stored: for no-unused, whose whenGiven is false, true
// stores false in listUnused and "--no-unused=false" stores true.
void SetSwitch(const OptionSpec& spec, CliOptions& options, bool on) {
  options.*spec.field = on ? spec.whenGiven : !spec.whenGiven;
  // The other switch is cleared only when this one's field ends up set. So "-q -v" leaves verbose
  // alone on, while "-v --quiet=false" does not touch verbose.
  if (spec.clears != nullptr && options.*spec.field) options.*spec.clears = false;
}

// Works out where each report goes, an empty path meaning stdout. When two would go to the same
// place, it sets `error` and returns an empty list, so callers have to look at `error` before they
// use the result. It changes nothing and opens no file, which lets the parser call it just to
// check.
std::vector<ReportDestination> ReportDestinations(const CliOptions& options, std::string& error) {
  std::vector<ReportRequest> requests = options.formats;
  // The patch goes where a report would: --output, else stdout.
  if (options.fix) requests.push_back({report::ReportFormat::kPatch, "patch", std::nullopt});
  // The text report is only the default for when nothing else was asked for. With --fix alone the
  // list already holds the patch, so no text report is written besides it.
  if (requests.empty())
    return {{report::ReportFormat::kText, options.output.value_or(""), "--output"}};
  std::vector<ReportDestination> destinations;
  std::vector<std::string> absolutes;  ///< of each destination's file, to tell one file twice
  for (const ReportRequest& request : requests) {
    // A request's own file comes first, then --output, then stdout. The last member names the
    // option that decided the place: "--output" only when the path came from there, so that a
    // message about the file can point at the right one.
    ReportDestination destination{
        request.format, request.file.value_or(options.output.value_or("")),
        request.file || !options.output ? "--format " + request.value : "--output"};
    std::error_code ec;
    // The comparison is made on full paths with "." and ".." worked out, so "out.json" and
    // "./out.json" count as one file. This is done on the text alone: two names joined by a
    // symbolic link still count as two. Stdout stays the empty string.
    const std::string absolute =
        destination.path.empty() ? "" : fs::absolute(destination.path, ec).lexically_normal();
    // Every earlier request has added exactly one destination and one path, so index `i` means the
    // same report in all three lists. That is what allows requests[i] to be quoted in the message.
    for (size_t i = 0; i < destinations.size(); ++i) {
      if (absolutes[i] != absolute) continue;
      // For "--format json --format sarif" without any file both paths are empty, and the message
      // says that both write to stdout. With "--output r.txt" as well, it names r.txt instead.
      const std::string both =
          "--format " + requests[i].value + " and --format " + request.value + " both write to ";
      // Two reports renamed into one place would leave only the last.
      error = absolute.empty()
                  ? both + "stdout; give all but one a file: --format " + request.value + "=FILE"
                  : both + destination.path;
      return {};
    }
    // The path is added right after its destination, which keeps the two lists the same length for
    // the next comparison.
    destinations.push_back(std::move(destination));
    absolutes.push_back(absolute);
  }
  return destinations;
}

// Splits at each comma and keeps whatever lies between, spaces and empty names included: "a,b"
// gives two names, "a," gives "a" and "", and "" gives a single empty name. Refusing empty names
// is left to SetIndexFiles.
std::vector<std::string> SplitNames(std::string_view value) {
  std::vector<std::string> names;
  for (size_t start = 0;;) {
    // After a final comma `start` equals the length of the value. find and substr both accept that
    // position, so the last name comes out empty without a special case.
    const size_t comma = value.find(',', start);
    names.emplace_back(
        value.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return names;
    start = comma + 1;
  }
}

// Writes seconds in the largest unit that divides them evenly, in a form that SetDuration can
// read: 600 is "10m", 86,400 is "1d", and 5400 is "90m", because an hour does not go into it
// evenly. The units have to be tried from the largest down, or 86,400 would come out as "1440m".
std::string DurationText(int64_t seconds) {
  for (const auto& [unit, scale] : {std::pair{'d', kDay}, {'h', kHour}, {'m', kMinute}}) {
    // 0 can be divided by any unit and would be written "0d"; the test sends it to the last line
    // instead, as "0s".
    if (seconds != 0 && seconds % scale == 0) return std::to_string(seconds / scale) + unit;
  }
  return std::to_string(seconds) + "s";
}

// `args` holds the arguments without the program's name. Passing a base that already holds a
// config file's values is what puts those values under the command line's.
ParseResult ParseOptions(const std::vector<std::string>& args, const CliOptions& base) {
  return Parser(args, base).Run();
}

// The text is fixed and is not made from the table or its constants. A changed limit or default
// has to be changed here as well: "at most 10" for --retries repeats kRetriesMax, and "at most 2G"
// repeats kMaxBytes in SetSize. It is a raw string, which ends at the first closing parenthesis
// followed directly by a double quote, so the help must not contain that pair.
std::string UsageText() {
  return R"(Usage: vestrel-check [options] ROOT_PAGE

Checks the web site on disk whose root page is ROOT_PAGE (a file ending in
.html, .htm or .shtml, in any letter case, or a directory: its index page,
the first of --index-files that it holds, is then the root page). It takes
the inventory of every file and directory under the root page's directory,
scans the root page and every local page reachable from it, reports each
local link whose target is missing (page, line, resolved path), then
lists the files and directories that no link uses.

Options:
  --scan MODE        how pages are read: full (the default) reads them by HTML's
                     rules: attributes in any order, character references,
                     comments and script text hold no links, <base href>,
                     link/script/srcset/source/poster/object/... and CSS url()
                     and @import (style sheets a page links are read too);
                     link values as a browser takes them (tabs and line ends
                     removed), external only when they begin with http:,
                     https: or ftp:; pages are .html .htm .shtml .xhtml in
                     any letter case.
                     classic reads hand-written pages as the desktop program
                     does by default: A, IMG and FRAME by their first
                     attribute, lower-case page extensions only, a link with a
                     fragment ignored
  --fragments        (full) check that page.html#name finds id="name" or
                     <a name="name"> in its page; missing ones get a section.
                     Of a text fragment (#name:~:text=...) only the name is
                     checked; a script router's #/route or #!/route into a
                     page that has a script is not judged (the JSON report
                     counts them); into a page without one, it is an anchor
  --orphans          also scan the pages no link reached and report their broken
                     links in a section of their own; they mark nothing used
  --script-refs      (full; on unless =false) read the scripts that pages load
                     for the files their strings name (.js .json pages .css
                     images fonts, from the page's or the script's directory),
                     and the indexes of doxygen, javadoc and Sphinx: those
                     files are used, and pages among them scanned; a name of
                     no file is no finding, as a script may compute names
  --no-unused        do not list unused files and directories
  --external         list the external (http, https, ftp) links found
  --verify           after the check, request each distinct external link once
                     (again, up to --retries times with growing pauses, only
                     after no answer, a time-out, a trickle, a reset, 5xx,
                     408 or 429; within --verify-timeout in all) and report
                     every link as confirmed or, in red, unconfirmed (確認
                     and 不明 in the Japanese report)
  --list-external    after the check (and --verify), list every external link
  --list-unconfirmed after the check (and --verify), list the external links
                     that no verification confirmed
  --user-agent TEXT  the User-Agent of --verify's requests (default:
                     Vestrel/VERSION; empty sends none)
  --accept LIST      the final statuses that confirm a link, such as
                     200-299,403 for sites that refuse robots (default:
                     200-299); statuses from 100 to 599
  --timeout SECONDS  the longest any one wait of a request may last (default:
                     10); a whole attempt, redirects included, at most three
                     times as long; an answer that trickles below 100 bytes/s
                     for that long is cut
  --retries N        attempts after the first for a failure that may pass
                     (default: 4, so up to five attempts; 0: one attempt);
                     at most 10
  --verify-timeout DURATION
                     how long the whole verification may last: a number with
                     s, m, h or d (default: 10m); then every request under way
                     is cancelled and each link not finished is unconfirmed,
                     "not finished within --verify-timeout 10m"
  --jobs N           requests under way at once (default: 16)
  --per-host N       of those, to any one host (default: 2)
  --cache FILE       keep the confirmed URLs with their time in FILE (JSON,
                     mode 0600) and do not ask again for those confirmed
                     within --cache-age; unconfirmed ones are always asked
                     again. A missing FILE is made; one that is not such a
                     cache is left as it is, with a warning
  --cache-age AGE    how long a cached confirmation holds: a number with s, m,
                     h or d (default: 1d)
  --fail-after N     with --cache, an unconfirmed link fails the exit status
                     only once N runs in a row have not confirmed it (default:
                     1); the report lists it with its streak all the same
  --fail-on-blocked  a link that a wall against robots answered (403 or 429
                     with cf-mitigated: challenge or a Retry-After over the
                     bound, LinkedIn's 999) fails the exit status; it is
                     reported as blocked, apart from the unconfirmed, either way
  --reasons          in the text report, follow each 不明 link with a tab and
                     why it is unconfirmed ("status 404", "no answer", ...)
  --suggest          in the text report, follow each broken link and missing
                     fragment that has a likely fix with an indented line:
                     the link to write and why (another letter case, the
                     other encoding, a compressed copy, .htm/.html, a
                     directory's index page, root-relative or relative, a
                     moved file, a near-miss name; an anchor in another
                     letter case or with - and _ swapped). The other formats
                     always carry it
  --group target     the text and lines reports give each broken target once,
                     with its likely fix and every page and line linking it
  --fix              write a unified diff (to stdout, or --output) that
                     rewrites each link with a likely fix to it, for git apply
                     or patch -p1 from the site root; the site is not written.
                     A link to a compressed copy is left for a person. With
                     --verify, each link confirmed through permanent
                     redirects (301, 308) is rewritten to its final URL too
  --suggest-https    with --verify, also request the https:// form of each
                     http:// link, and report those it confirms (a note)
  --fix-https        with --suggest-https, the patch also rewrites each
                     http:// link whose https:// form was confirmed
  --baseline FILE    compare with FILE, the JSON report of an earlier run
                     (--format json): a finding it has (the same kind, page,
                     link as written and target, whatever the line) is known,
                     the others new; every format marks them, and lists as
                     fixed the findings of FILE that are gone. A FILE that is
                     no such report stops vestrel-check with exit status 2
  --fail-on WHAT     what the exit status counts: new (the default: with
                     --baseline, only the new findings) or all
  --root-dir DIR     the site root that root-relative links such as /img/a.gif
                     resolve against (default: the root page's directory)
  --site-url URL     the URL the site is served under, such as
                     https://docs.example.org/v2/ (repeatable): a link to a
                     place under it (absolute, or //host/...) is checked in
                     the site, with the site root at the URL's path, never
                     collected as external; a root-relative link /v2/guide/
                     is the site's guide/ (unless --root-dir is given). The
                     site's robots.txt, sitemap.xml and the sitemaps they
                     name are read (never fetched): a URL a sitemap lists
                     that the site lacks is a sitemap-missing finding
  --sitemap-orphans  (with --site-url) list the pages no sitemap lists
  --clean-urls       a link to a missing path is good when path.html exists,
                     as hosts of generated sites serve it (path/ then finds
                     its index page as always)
  --ignore-case      a link that names a file only in another letter case
                     reaches it, as on a case-insensitive host (Windows,
                     macOS): not broken, but a 'case' warning with the file
  --index-files LIST the index pages a link to a directory leads to, tried in
                     order (default: index.html,index.htm,index.shtml); a
                     directory without one is a broken link, shown ending in "/"
  --exclude REGEX    skip every link whose value as written or resolved target
                     (the full path, or the URL) contains a match of REGEX (RE2
                     syntax, matching bytes): it is not checked, marked,
                     queued or listed; repeatable
  --exclude-path GLOB
                     never list as unused, and never scan, the files and
                     directories GLOB names, relative to the root page's
                     directory, with what is under them: * and ? within a
                     name, ** across directories, [...] a class; a GLOB
                     without / matches at any depth (_sources/**, *.map);
                     repeatable
  --color WHEN       colour the report's red lines: auto (the default: when
                     stdout is a terminal and NO_COLOR is not set), always, never
  --lang LANG        the language of the messages, the progress line and the
                     text report: ja or en (default: the locale's, as gettext
                     reads it: LANGUAGE unless the locale is C, then LC_ALL,
                     LC_MESSAGES, LANG; Japanese for a Japanese locale, else
                     English). The English report counts lines from 1, the
                     Japanese one from 0, as the desktop program does
  --format FORMAT[=FILE]
                     a report's format: text (the default: the report
                     below), json, sarif, junit, github (workflow commands;
                     a job summary appended to $GITHUB_STEP_SUMMARY when set),
                     markdown, html or lines (PATH:LINE:COLUMN: KIND: message,
                     as compilers write, lines from 1, in the language of
                     --lang, KIND coloured as --color says); see
                     /usr/share/doc/vestrel-check. Repeatable: one check
                     writes every format given, each to its FILE (--format
                     github --format sarif=links.sarif); one of them at most
                     goes to stdout
  --max-bytes N      markdown only: write at most N bytes (default: 60000, for
                     GitHub's comment limit; 0: no limit; else at least 4096):
                     the summary, then the findings that fit, and a last line
                     saying how many of each kind were left out
  --path-base DIR    the directory the formats for CI give locations relative
                     to (default: the working directory when the site lies
                     under it); a location outside it is a full path
  --output FILE      write the report (of a --format without =FILE) to FILE
                     instead of stdout; FILE appears only once the report is
                     complete (a link is followed, a device or FIFO written
                     as it is)
  -q, --quiet        stderr shows only the errors: no progress line, no
                     warning the check goes on after, no closing 終了しました
  -v, --verbose      stderr also names each page as it is read and each
                     request as it is made; of -q and -v the later counts
  --threads N        read and extract pages on N threads ahead of the check of
                     their links (default: one per core); the report is the
                     same for every N
  --max-page-size SIZE
                     do not read a page larger than SIZE: bytes, or a number
                     with K, M or G (KiB, MiB, GiB), at most 2G (default:
                     256M); such a page is checked as empty, named on stderr
                     and listed as unreadable by every machine format. The
                     pages read ahead by --threads share one budget of 256 MiB
                     besides the oldest, so memory does not grow with N
  --max-files N      refuse a site of N files or more, with exit status 2
                     (default: 0, no limit; the desktop program's is 10000)
  --max-dirs N       the same for directories (the desktop program's: 1000)
  --max-pages N      scan at most N pages, saying so in red when more are
                     linked (the desktop program's: 10000); a check cut short
                     so writes its report, then exits with status 2
  --follow-outside   take the inventory through links to directories outside
                     the root page's directory too; without it each such link
                     is left out of the walk, with a warning on stderr naming
                     it and where it leads (a link to / would walk the whole
                     machine), and a link through it is looked for on disk:
                     good when its file is there, never listed or scanned
  --fail-on-outside  exit with status 1 for a link to a file outside the site
                     too: a link that leaves the root page's directory (with
                     ../ or under --root-dir) for a file that is there on
                     disk is not broken, but listed as "outside" (the
                     Japanese report shows it as a broken link); never
                     checked or scanned. With --root-dir / the pages are read
                     as installed, and such links are good
  --config FILE      read options from FILE instead of the site's vestrel.toml,
                     trusting it as the command line
  -h, --help         show this help and exit
      --version      show the version and exit

A switch also takes =true or =false (--orphans=false), so that the command
line can turn off what a config file turned on. Of an option given twice, the
last one counts; the patterns of --exclude and
--exclude-path add up, those of the config file included. A pattern that does
not compile stops vestrel-check with exit status 2.

Config file: vestrel.toml in the root page's directory (the directory given
as ROOT_PAGE), or the FILE of --config, holds long options as TOML keys
without the "--" (all but config, help and version): a switch takes true or
false, index-files a list of names or a comma-separated string, exclude,
exclude-path and format a value or a list of them, a number an integer or a
string, the others a string. A missing vestrel.toml is no config; a missing
FILE is an error. For example:

  scan = "classic"
  orphans = true
  threads = 8
  index-files = ["index.html", "default.htm"]
  root-dir = "../public"

A relative root-dir is relative to the config file's directory. The command
line wins over the file. An unknown key, a value of the wrong type or a file
that is not valid TOML stops vestrel-check with exit status 2, naming the
file and the line. --help and --version read no config file.

The site's own vestrel.toml is not trusted: it may set how the site is read
and reported, never what is written, fetched or walked outside it, nor how
long a verification may last. output, cache, baseline, follow-outside, verify,
suggest-https, user-agent and verify-timeout in it, and a format with a file, stop vestrel-check with exit status 2;
--config FILE trusts the file it names, as the command line.

The report goes to stdout, one line per report line. Messages, the closing
"終了しました" ("note: finished" in English) included, go to stderr as
"caption: text". A control byte (C0
but tab, and DEL) in the report, a message or the progress line is written
\xHH, so that no page or file name can act on the terminal. A page or
directory below the root that cannot be read (not permitted, not a regular
file, a path too long, over --max-page-size, out of memory) is named there as
"警告: could not read PATH: REASON" ("warning: ..." in English); it is checked as empty, the text report
has no line for it, and every machine format lists it as unreadable. When
stderr is a terminal, a progress line is shown there during the check and the
verification; when it is not, --verify writes a line every 10 seconds
(links done, confirmed, unconfirmed). Ctrl-C during the check, or during
the verification after cancelling every request under way, stops
vestrel-check with exit status 130; SIGTERM and SIGHUP stop it so too, with
128 + the signal. A stopped run leaves no --output or --format file.

Exit status:
  0    the check ran: no broken local link, no missing fragment, and every
       external link that --verify requested was confirmed
  1    at least one broken local link (with --orphans, in an orphan page too),
       missing fragment (with --fragments), link outside the site (with
       --fail-on-outside) or missing sitemap entry (with --site-url), whatever
       the external links gave
  2    the check could not run as asked: usage error, bad config file, no such
       file, a directory without an index page, not an HTML page, a root page
       or root directory that cannot be read (the message names it and says
       why), or the limit of --max-files or --max-dirs reached; or
       --max-pages cut the check short (after its report)
  3    no such failure, but --verify left at least one external link
       unconfirmed
       With --baseline, 1 and 3 count only the new findings (--fail-on all:
       every finding); a link that moved permanently, or whose https:// form
       answers, never changes the status
  130  Ctrl-C stopped the check or the verification
  143  SIGTERM stopped it, as Ctrl-C does
  129  SIGHUP stopped it, as Ctrl-C does
)";
}

std::string VersionText() {
  // VESTREL_VERSION has to be a macro that expands to a string literal: the three pieces are
  // joined while compiling, and anything else would not compile.
  return "vestrel-check " VESTREL_VERSION "\n";
}

}  // namespace vestrel::cli
