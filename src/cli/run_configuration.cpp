/*
 * Turns the parsed options into the settings of one run and hands them to the objects that use
 * them. ConfigureRun does the steps that can fail first (exclusion patterns, report destinations,
 * root directory), and each failure returns nullopt with `error` filled in. The rest copies and
 * derives values and has no failing return. The ApplyTo overloads later copy the stored settings
 * into the tables and the HTTP client, so a new setting for either needs a line both there and in
 * ConfigureRun.
 */
#include "cli/run_configuration.h"

#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <utility>

#include "cli/exclusion_patterns.h"
#include "cli/language.h"
#include "engine/paths.h"
#include "report/other_encodings.h"

namespace vestrel::cli {

namespace {

namespace fs = std::filesystem;

/// The cores this process may run on (its affinity, which containers and
/// taskset narrow); the machine's when that cannot be read.
int32_t CoreCount() {
  // A cpu_set_t has a fixed size, so the call can fail on a machine with more CPUs than it holds;
  // the thread library's count then serves. That count may be 0 when unknown, hence the floor of
  // 1.
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}

/// `given` as a full directory path ending with "/", or empty when it is no
/// directory.
std::string DirectoryPath(const std::string& given) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(given, ec);
  if (ec) return {};
  // Normalizing works on the text alone: "/a/link/../docs" becomes "/a/docs" even where "link" is
  // a symbolic link. The directory test below sees the normalized path, the same one that is
  // returned.
  std::string dir = absolute.lexically_normal().string();
  if (!fs::is_directory(dir, ec)) return {};
  AddTrailingSlash(dir);
  return dir;
}

}  // namespace

void RunConfiguration::ApplyTo(CheckTables& tables) const {
  tables.limits = limits;
  tables.walkOutside = walkOutside;
  tables.rootRelativeBase = rootRelativeBase;
}

void RunConfiguration::ApplyTo(HttpClient& http) const {
  http.headers.userAgent = userAgent;
  http.accepted = accepted;
  http.idleTimeout = idleTimeout;
  http.attemptTimeout = attemptTimeout;
  http.lowSpeedTime = lowSpeedTime;
  http.policies = hosts;
}

std::optional<RunConfiguration> ConfigureRun(const CliOptions& options, std::string& error) {
  CompiledExclusions excluded = CompileExclusions(options.excludeLinks, options.excludePaths);
  if (!excluded.error.empty()) {
    error = std::move(excluded.error);
    return std::nullopt;
  }
  RunConfiguration run;
  run.reports = ReportDestinations(options, error);
  if (run.reports.empty()) return std::nullopt;
  // Quiet is tested first, so it wins should both switches be set.
  run.detail = options.quiet     ? StderrDetail::kErrorsOnly
               : options.verbose ? StderrDetail::kEverything
                                 : StderrDetail::kNotices;
  if (options.rootDir) {
    run.rootRelativeBase = DirectoryPath(*options.rootDir);
    if (run.rootRelativeBase.empty()) {
      error = *options.rootDir + ": no such directory";
      return std::nullopt;
    }
  }
  CheckOptions& check = run.check;
  check.scan = options.scan;
  check.fragments = options.fragments;
  check.orphans = options.orphans;
  check.scriptRefs = options.scriptRefs;
  check.listUnused = options.listUnused;
  check.listExternal = options.listExternal;
  check.indexFiles = options.indexFiles;
  // An option of 0 becomes CoreCount's result, which is at least 1, so the check gets a positive
  // count.
  check.threads = options.threads > 0 ? options.threads : CoreCount();
  check.maxPageSize = options.maxPageSize;
  check.exclusions = std::move(excluded.exclusions);
  std::vector<SiteUrl> siteUrls;
  for (const std::string& url : options.siteUrls) {
    std::string why;
    if (std::optional<SiteUrl> site = ParseSiteUrl(url, why)) siteUrls.push_back(std::move(*site));
  }
  check.siteUrls = SiteUrls(std::move(siteUrls));
  check.cleanUrls = options.cleanUrls;
  check.ignoreCase = options.ignoreCase;
  check.sitemapOrphans = options.sitemapOrphans;
  // Every format but the classic text report names the likely fixes; that
  // one only when asked, or when it groups by target. A run that shows none
  // looks for none (a search per broken link).
  check.suggest = options.suggest || options.groupByTarget ||
                  std::any_of(run.reports.begin(), run.reports.end(), [](const auto& report) {
                    return report.format != report::ReportFormat::kText;
                  });
  check.otherEncodings = report::OtherEncodingsOfPages();

  run.limits = options.limits;
  run.walkOutside = options.followOutside;

  run.reportInputs.markdownBytes = static_cast<size_t>(options.maxBytes);
  run.reportInputs.groupByTarget = options.groupByTarget;
  run.reportInputs.fixHttps = options.fixHttps;

  run.userAgent = options.userAgent;
  run.accepted = options.accept;
  run.idleTimeout = std::chrono::seconds(options.timeoutSeconds);
  // With the default of 10 seconds, one wait may last 10 s and a whole attempt 30 s.
  run.attemptTimeout = 3 * run.idleTimeout;
  run.lowSpeedTime = std::chrono::seconds(options.timeoutSeconds);
  run.hosts = options.hosts;

  VerifyOptions& verify = run.verify;
  verify.jobs = options.jobs;
  verify.perHost = options.perHost;
  if (options.suggestHttps) verify.httpsForm = HttpsFormOf;
  verify.retries = options.retries;
  verify.failAfter = options.failAfter;
  verify.timeLimit = std::chrono::seconds(options.verifyTimeoutSeconds);
  // For 600 seconds DurationText gives "10m", so the reason reads "not finished within
  // --verify-timeout 10m".
  run.verifyTimeLimit = "--verify-timeout " + DurationText(options.verifyTimeoutSeconds);
  verify.timeLimitReason = "not finished within " + run.verifyTimeLimit;
  // Resolved once, then copied to the verifier and the report inputs so that they agree.
  run.language = options.language.value_or(LanguageOfEnvironment());
  verify.language = run.language;
  run.reportInputs.language = run.language;
  return run;
}

}  // namespace vestrel::cli
