#include "cli/check_command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/config_file.h"
#include "cli/interrupt.h"
#include "cli/run_configuration.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_report.h"
#include "engine/control_bytes.h"
#include "engine/report_texts.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "engine/text_report.h"
#include "report/output_file.h"
#include "report/report_format.h"
#include "report/report_model.h"
#include "verify/curl_library.h"
#include "verify/link_verification.h"
#include "verify/verdict_cache.h"

namespace vestrel::cli {

namespace {

namespace fs = std::filesystem;

/// `path` made absolute and normalised without touching the disk, so that
/// every reported path is a full path. Empty when the working directory is gone.
std::string AbsoluteLexically(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return {};
  return absolute.lexically_normal().string();
}

/// The root page as a full path, or nullopt (after saying why) when it is not
/// a regular file.
std::optional<std::string> ResolveRootPage(const std::string& given, std::FILE* err) {
  const std::string page = AbsoluteLexically(given);
  std::error_code ec;
  const fs::file_status status = fs::status(page.empty() ? given : page, ec);
  if (page.empty() || !fs::exists(status)) {
    Complain(err, given + ": no such file");
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    Complain(err, given + ": not a regular file");
    return std::nullopt;
  }
  return page;
}

/// The directory the formats for CI give locations relative to: --path-base,
/// else the working directory when the root page lies under it, else none.
std::string PathBase(const CliOptions& options, const std::string& rootPage) {
  std::string base = AbsoluteLexically(options.pathBase.value_or("."));
  if (!base.empty() && base.back() != '/') base.push_back('/');
  return options.pathBase || rootPage.starts_with(base) ? base : std::string();
}

/// The step's job summary file, which the github format appends to on a
/// GitHub runner; empty for none.
std::string JobSummaryFileOf(const CliOptions& options) {
  const char* summary = std::getenv("GITHUB_STEP_SUMMARY");
  if (options.format != report::ReportFormat::kGithub || summary == nullptr) return {};
  return summary;
}

bool UseColor(ColorWhen when, std::FILE* out) {
  if (when != ColorWhen::kAuto) return when == ColorWhen::kAlways;
  const char* noColor = std::getenv("NO_COLOR");
  return isatty(fileno(out)) && (noColor == nullptr || *noColor == '\0');
}

/// The command line's outputs: the report on stdout, notices on stderr, and
/// the progress line on stderr when it is a terminal.
class Terminal {
 public:
  Terminal(const CliOptions& options, texts::Language language, std::FILE* out, std::FILE* err)
      : out_(out),
        progress_(err, isatty(fileno(err)) != 0),
        report_(out, UseColor(options.color, out),
                progress_.enabled() && isatty(fileno(out)) ? &progress_ : nullptr),
        notices_(out, err, progress_, language) {}

  ReportSink& report() { return report_; }
  Notices& notices() { return notices_; }
  ProgressLine& progress() { return progress_; }

  /// Erases the progress line and flushes the report. False when the report
  /// could not be written whole.
  bool Finish() {
    progress_.Erase();
    return std::fflush(out_) == 0 && !std::ferror(out_);
  }

 private:
  std::FILE* out_;
  ProgressLine progress_;
  TerminalReport report_;
  StderrNotices notices_;
};

enum class ExternalResult {
  kDone,         ///< nothing asked for, or every verified link was confirmed
  kUnconfirmed,  ///< the verification left at least one link unconfirmed
  kInterrupted,  ///< a stop signal (Ctrl-C) stopped the verification
};

/// Verifies the external links as the options ask; the verdict cache, when
/// there is one, is written after, a failure being a warning.
VerifySummary Verify(const RunConfiguration& run, VerdictCache* cache, CheckTables& tables,
                     VerificationFindings& report, Terminal& terminal, std::FILE* err) {
  HttpClient http;
  run.ApplyTo(http);
  VerifyOptions verify = run.verify;
  verify.cache = cache;
  VerifyProgressLine progress(terminal.progress(), run.language);
  const VerifySummary summary =
      VerifyExternalLinks(tables.external, http, report, terminal.notices(), progress, verify);
  if (summary.unfinished > 0) {
    const bool one = summary.unfinished == 1;
    Complain(err, run.verifyTimeLimit + " passed; " + std::to_string(summary.unfinished) +
                      (one ? " link" : " links") + " not finished by then " + (one ? "is" : "are") +
                      " unconfirmed");
  }
  if (std::string why; cache && !cache->Save(std::chrono::system_clock::now(), why))
    Complain(err, "--cache: " + why);
  return summary;
}

/// The external-link steps after the check: the verification, then the
/// listings (in the text report only: a machine format carries the verdicts
/// itself). After an interrupted verification no listing follows.
ExternalResult RunExternalSteps(const CliOptions& options, const RunConfiguration& run,
                                VerdictCache* cache, CheckTables& tables,
                                VerificationFindings& report, Terminal& terminal, std::FILE* err) {
  ExternalResult result = ExternalResult::kDone;
  if (options.verify) {
    const VerifySummary summary = Verify(run, cache, tables, report, terminal, err);
    if (summary.stopped) return ExternalResult::kInterrupted;
    if (summary.unconfirmed > 0) result = ExternalResult::kUnconfirmed;
  }
  if (options.format != report::ReportFormat::kText) return result;
  if (options.listAllExternal)
    ListExternalLinks(tables.external, terminal.report(), terminal.notices());
  if (options.listUnconfirmed)
    ListUnconfirmedLinks(tables.external, terminal.report(), terminal.notices());
  return result;
}

/// Ends a run that a stop signal stopped: the report so far stays on stdout.
int Stopped(Terminal& terminal) {
  terminal.notices().ShowStopped();
  terminal.Finish();
  return InterruptCatcher::ExitStatus();
}

/// The full path of the first of `names` that is a regular file in `dir`.
std::optional<std::string> FindIndexPage(const fs::path& dir,
                                         const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::error_code ec;
    if (fs::is_regular_file(dir / name, ec)) return (dir / name).string();
  }
  return std::nullopt;
}

/// A sink of findings that also names on stderr, as it comes, each page or
/// directory that could not be read.
template <typename Sink>
class NamingUnreadable : public Sink {
 public:
  template <typename... Args>
  explicit NamingUnreadable(Notices& notices, Args&&... args)
      : Sink(std::forward<Args>(args)...), notices_(notices) {}

  void Unreadable(const UnreadableEntry& entry) override {
    Sink::Unreadable(entry);
    notices_.Notify(texts::Format(texts::Message::kCouldNotRead, notices_.language(),
                                  {entry.path, entry.reason}),
                    texts::Message::kWarningCaption);
  }

 private:
  Notices& notices_;
};

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

}  // namespace

void Complain(std::FILE* err, std::string_view text) {
  std::string room;
  const std::string_view shown = ShowControls(text, room);
  std::fprintf(err, "vestrel-check: %.*s\n", static_cast<int>(shown.size()), shown.data());
}

std::optional<CliOptions> PrepareCheck(const std::vector<std::string>& args,
                                       const CliOptions& commandLine, std::FILE* err) {
  const std::string& given = commandLine.rootPage;
  const std::string path = AbsoluteLexically(given);
  std::error_code ec;
  const fs::file_status status = fs::status(path.empty() ? given : path, ec);
  if (path.empty() || !fs::exists(status)) {
    Complain(err, given + ": no such file");
    return std::nullopt;
  }
  const bool isDirectory = fs::is_directory(status);
  if (!isDirectory && !fs::is_regular_file(status)) {
    Complain(err, given + ": not a regular file");
    return std::nullopt;
  }
  const fs::path siteDir = isDirectory ? fs::path(path) : fs::path(path).parent_path();

  // The command line is parsed again over the config file's values, so that
  // it wins over them.
  CliOptions fromConfig;
  const bool named = commandLine.configFile.has_value();
  const std::string configPath =
      named ? *commandLine.configFile : (siteDir / kConfigFileName).string();
  const ConfigOrigin origin = named ? ConfigOrigin::kNamed : ConfigOrigin::kFoundInSite;
  if (const std::string why = ApplyConfigFile(configPath, origin, fromConfig); !why.empty()) {
    Complain(err, why);
    return std::nullopt;
  }
  // The command line alone was valid: an error now comes of the two together.
  ParseResult merged = ParseOptions(args, fromConfig);
  if (!merged.error.empty()) {
    Complain(err, merged.error + " (with the options of " + configPath + ")");
    return std::nullopt;
  }
  if (named || fs::exists(configPath, ec)) merged.options.configRead = configPath;
  if (isDirectory) {
    const std::optional<std::string> index = FindIndexPage(siteDir, merged.options.indexFiles);
    if (!index) {
      std::string dir = siteDir.string();
      if (dir.back() != '/') dir.push_back('/');
      Complain(err, dir + ": no index page; tried " + JoinNames(merged.options.indexFiles));
      return std::nullopt;
    }
    merged.options.rootPage = *index;
  }
  return std::move(merged.options);
}

int RunCheckCommand(const CliOptions& options, std::FILE* out, std::FILE* err) {
  const std::optional<std::string> rootPage = ResolveRootPage(options.rootPage, err);
  if (!rootPage) return kExitCannotRun;
  // Said before the check rather than as one failure per link afterwards.
  if (std::string why; options.verify && !CurlUsable(why)) {
    Complain(err, "--verify: " + why);
    return kExitCannotRun;
  }
  std::string error;
  const std::optional<RunConfiguration> run = ConfigureRun(options, error);
  if (!run) {
    Complain(err, error);
    return kExitCannotRun;
  }
  // An error of the command line, not the window's warning: the root page
  // given is named.
  if (!HasHtmlExtension(*rootPage)) {
    Complain(err, texts::Format(texts::Message::kNotHtmlPage, run->language, {options.rootPage}));
    return kExitCannotRun;
  }
  // From here on a stop signal ends the run with its own exit status, and
  // the report file is removed as the run unwinds; the verification catches
  // the signals on its own to cancel the request under way.
  InterruptCatcher interrupts;
  // The report file is made before the check, so that an unwritable
  // directory stops the run before any work; it is removed unless committed.
  std::unique_ptr<report::OutputFile> outputFile;
  if (options.output) {
    std::string why;
    outputFile = report::OutputFile::Open(*options.output, why);
    if (!outputFile) {
      Complain(err, "--output: " + why);
      return kExitCannotRun;
    }
    out = outputFile->stream();
  }
  // The verdict cache too: read, and its file found writable, before the
  // check. A file that is not this cache is left alone and the run goes on
  // without one.
  std::optional<VerdictCache> cache;
  if (options.verify && options.cacheFile) {
    cache.emplace(*options.cacheFile, std::chrono::seconds(options.cacheAgeSeconds));
    std::string message;
    const VerdictCache::Opened opened = cache->Load(message);
    if (!message.empty()) Complain(err, "--cache: " + message);
    if (opened == VerdictCache::Opened::kUnwritable) return kExitCannotRun;
    if (opened == VerdictCache::Opened::kLeftAlone) cache.reset();
  }

  Terminal terminal(options, run->language, out, err);
  CheckTables tables;
  InitCheckTables(tables);
  run->ApplyTo(tables);
  // The run's own files are not the site's, even when they lie in it.
  if (options.configRead) tables.ownFiles.push_back({*options.configRead});
  if (outputFile) {
    tables.ownFiles.push_back({*options.output});
    if (!outputFile->temporaryPath().empty())
      tables.ownFiles.push_back({outputFile->temporaryPath(), /*temporary=*/true});
  }
  if (cache) tables.ownFiles.push_back({*options.cacheFile});
  report::ReportInputs reportInputs = run->reportInputs;
  reportInputs.jobSummaryFile = JobSummaryFileOf(options);
  if (!reportInputs.jobSummaryFile.empty())
    tables.ownFiles.push_back({reportInputs.jobSummaryFile});
  // A partial inventory would report false broken links: do not run on it.
  if (SelectRootPage(tables, *rootPage, terminal.notices()) != RootPage::kReady) {
    if (interrupts.Take()) return Stopped(terminal);
    terminal.Finish();
    return kExitCannotRun;
  }
  if (interrupts.Take()) return Stopped(terminal);
  // A site whose root cannot be read would be checked as an empty one.
  if (const std::optional<UnreadableEntry> root = RootUnreadable(tables, options.maxPageSize)) {
    terminal.Finish();
    Complain(err, "cannot read " + root->path + ": " + root->reason);
    return kExitCannotRun;
  }
  // The text report is written line by line as the findings come; a
  // machine format is written whole from the collected findings at the end.
  const bool text = options.format == report::ReportFormat::kText;
  NamingUnreadable<TextReport> textReport(terminal.notices(), terminal.report(), options.reasons,
                                          run->language);
  NamingUnreadable<report::ReportCollector> collector(terminal.notices(), *rootPage, run->check,
                                                      PathBase(options, *rootPage));
  Findings& findings = text ? static_cast<Findings&>(textReport) : collector;
  VerificationFindings& verdicts =
      text ? static_cast<VerificationFindings&>(textReport) : collector;
  CheckProgressLine progress(terminal.progress(), interrupts, run->language);
  CheckSummary summary;
  try {
    summary = CheckSite(tables, run->check, findings, terminal.notices(), progress);
  } catch (const CheckStopped&) {
    return Stopped(terminal);
  }
  // The last pages' Ctrl-C, or one during the sections after the scan.
  if (interrupts.Take()) return Stopped(terminal);
  const ExternalResult external =
      RunExternalSteps(options, *run, cache ? &*cache : nullptr, tables, verdicts, terminal, err);
  // The verification has said that it stopped. A machine format is valid
  // only whole: a stopped verification writes none, and no report file.
  if (external == ExternalResult::kInterrupted) {
    terminal.Finish();
    return InterruptCatcher::ExitStatus();
  }
  if (interrupts.Take()) return Stopped(terminal);

  if (!text) {
    reportInputs.color = UseColor(options.color, out);
    const std::string problem =
        report::WriteReport(options.format, collector.model(), out, reportInputs);
    if (!problem.empty()) Complain(err, problem);
  }
  if (!terminal.Finish()) {
    Complain(err, "could not write the report");
    return kExitCannotRun;
  }
  if (outputFile) {
    if (std::string why; !outputFile->Commit(why)) {
      Complain(err, "--output: " + why);
      return kExitCannotRun;
    }
  }
  // The report stands, but for the pages the limit left out: no success.
  if (tables.queue.fullReported) {
    Complain(err, "the check is incomplete: --max-pages " + std::to_string(options.limits.pages) +
                      " was reached, and the pages linked beyond it were not scanned");
    return kExitCannotRun;
  }
  if (summary.brokenLinks > 0 || summary.missingFragments > 0 || summary.orphanBrokenLinks > 0)
    return kExitBrokenLinks;
  return external == ExternalResult::kUnconfirmed ? kExitUnconfirmed : kExitClean;
}

}  // namespace vestrel::cli
