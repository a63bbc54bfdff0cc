// What a check from the command line runs with: its options mapped, in one
// place, to the engine's, the tables', the HTTP client's and the verifier's
// settings.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "engine/check_tables.h"
#include "engine/site_check.h"
#include "verify/http_client.h"
#include "verify/link_verification.h"

namespace vestrel::cli {

/// What stderr shows besides the errors.
enum class StderrDetail {
  kErrorsOnly,  ///< --quiet: no progress, no warning the run goes on after, no closing notice
  kNotices,     ///< the progress, the notices, the verification's sign of life in a log
  kEverything,  ///< --verbose: besides, each page read and each request made
};

struct RunConfiguration {
  CheckOptions check;
  /// The tables' settings, set on the tables before the root page is chosen.
  TableLimits limits;
  bool walkOutside = false;
  std::string rootRelativeBase;  ///< a full directory path ending with "/", or empty
  /// The requests' settings, for the HTTP client.
  std::string userAgent;
  AcceptedStatuses accepted;
  std::chrono::milliseconds idleTimeout{0};
  std::chrono::milliseconds attemptTimeout{0};
  std::chrono::seconds lowSpeedTime{0};
  HostPolicies hosts;  ///< what the user's config sets for some hosts
  /// The verification's; it has no verdict cache until the run opens one.
  VerifyOptions verify;
  /// What the report's writer takes of the options (the command line adds
  /// what it reads of the environment).
  report::ReportInputs reportInputs;
  /// The verification's time limit as the option gives it ("--verify-timeout 10m").
  std::string verifyTimeLimit;
  /// The language of the notices, the progress line and the text report:
  /// --lang, else the locale's.
  texts::Language language = texts::Language::kEnglish;
  /// The reports, each format with its destination.
  std::vector<ReportDestination> reports;
  StderrDetail detail = StderrDetail::kNotices;

  void ApplyTo(CheckTables& tables) const;
  void ApplyTo(HttpClient& http) const;
};

/// The configuration `options` ask for, or nullopt with `error` saying why
/// (an exclusion pattern that does not compile, a --root-dir that is no
/// directory, two reports to one destination).
std::optional<RunConfiguration> ConfigureRun(const CliOptions& options, std::string& error);

}  // namespace vestrel::cli
