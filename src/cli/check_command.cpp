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
#include "cli/verify_heartbeat.h"
#include "engine/control_bytes.h"
#include "engine/extract/reading.h"
#include "engine/findings_fan_out.h"
#include "engine/paths.h"
#include "engine/report_texts.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "engine/text_report.h"
#include "report/baseline.h"
#include "report/finding_kinds.h"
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
  if (!base.empty()) AddTrailingSlash(base);
  return options.pathBase || rootPage.starts_with(base) ? base : std::string();
}

/// The step's job summary file, which the github format appends to on a
/// GitHub runner; empty for none.
std::string JobSummaryFileOf(const std::vector<ReportDestination>& reports) {
  const char* summary = std::getenv("GITHUB_STEP_SUMMARY");
  const bool github = std::any_of(reports.begin(), reports.end(), [](const ReportDestination& r) {
    return r.format == report::ReportFormat::kGithub;
  });
  return github && summary != nullptr ? summary : std::string();
}

bool UseColor(ColorWhen when, std::FILE* out) {
  if (when != ColorWhen::kAuto) return when == ColorWhen::kAlways;
  const char* noColor = std::getenv("NO_COLOR");
  return isatty(fileno(out)) && (noColor == nullptr || *noColor == '\0');
}

/// The command line's outputs on the terminal: notices on stderr (errors
/// alone with --quiet), and the progress line on stderr when it is a terminal.
class Terminal {
 public:
  Terminal(StderrDetail detail, texts::Language language, std::FILE* out, std::FILE* err)
      : out_(out),
        err_(err),
        detail_(detail),
        progress_(err, detail != StderrDetail::kErrorsOnly && isatty(fileno(err)) != 0),
        log_(out, err, progress_, language),
        quiet_(log_) {}

  Notices& notices() {
    return detail_ == StderrDetail::kErrorsOnly ? static_cast<Notices&>(quiet_) : log_;
  }
  /// Where --verbose's lines and the verification's sign of life go.
  StderrNotices& log() { return log_; }
  ProgressLine& progress() { return progress_; }
  StderrDetail detail() const { return detail_; }
  /// A message the run goes on after: left out with --quiet.
  void Warn(std::string_view text) {
    if (detail_ != StderrDetail::kErrorsOnly) Complain(err_, text);
  }

  /// Erases the progress line and flushes stdout. False when what went to
  /// stdout could not be written whole.
  bool Finish() {
    progress_.Erase();
    return std::fflush(out_) == 0 && !std::ferror(out_);
  }

 private:
  std::FILE* out_;
  std::FILE* err_;
  StderrDetail detail_;
  ProgressLine progress_;
  StderrNotices log_;
  QuietNotices quiet_;
};

/// The lines of every text report of the run, for the listings that follow
/// the verification.
class TextReports : public ReportSink {
 public:
  void Add(ReportSink& sink) { sinks_.push_back(&sink); }
  bool empty() const { return sinks_.empty(); }

  void Clear() override {
    for (ReportSink* sink : sinks_) sink->Clear();
  }
  void AddLine(std::string_view line, LineColor color) override {
    for (ReportSink* sink : sinks_) sink->AddLine(line, color);
  }

 private:
  std::vector<ReportSink*> sinks_;
};

/// One report of the run: where it goes and, for the text report, the
/// writer that writes its lines as the findings come.
struct Report {
  ReportDestination destination;
  std::unique_ptr<report::OutputFile> file;  ///< none for stdout; removed unless committed
  std::FILE* stream = nullptr;
  std::unique_ptr<TerminalReport> lines;
  std::unique_ptr<TextReport> text;
};

/// The findings of the run, to every report; besides, on stderr, each page
/// or directory that could not be read and, with --verbose, each page read.
class RunFindings : public FindingsFanOut {
 public:
  explicit RunFindings(Terminal& terminal) : terminal_(terminal) {}

  void PageRead(std::string_view page) override {
    FindingsFanOut::PageRead(page);
    if (terminal_.detail() == StderrDetail::kEverything)
      terminal_.log().Log("read: " + std::string(page));
  }
  void Unreadable(const UnreadableEntry& entry) override {
    FindingsFanOut::Unreadable(entry);
    Notices& notices = terminal_.notices();
    notices.Notify(texts::Format(texts::Message::kCouldNotRead, notices.language(),
                                 {entry.path, entry.reason}),
                   texts::Message::kWarningCaption);
  }
  /// The text report has no line for it, yet it fails the run: named here.
  void SitemapMissing(std::string_view page, int32_t line, int32_t column, std::string_view target,
                      std::string_view asWritten) override {
    FindingsFanOut::SitemapMissing(page, line, column, target, asWritten);
    terminal_.notices().Notify(std::string(page) + ":" + report::LineColumnText(line, column) +
                                   ": the sitemap lists " + std::string(asWritten) + ", but " +
                                   std::string(target) + " does not exist",
                               texts::Message::kWarningCaption);
  }

 private:
  Terminal& terminal_;
};

enum class ExternalResult {
  kDone,         ///< nothing asked for, or every verified link was confirmed
  kUnconfirmed,  ///< the verification left at least one link failing, as the options count it
  kInterrupted,  ///< a stop signal (Ctrl-C) stopped the verification
};

/// Verifies the external links as the options ask; the verdict cache, when
/// there is one, is written after, a failure being a warning. When stderr is
/// no terminal (a CI log), a line every few seconds shows the run alive.
VerifySummary Verify(const RunConfiguration& run, VerdictCache* cache, CheckTables& tables,
                     VerificationFindings& report, Terminal& terminal) {
  HttpClient http;
  run.ApplyTo(http);
  VerifyOptions verify = run.verify;
  verify.cache = cache;
  FindingsFanOut verdicts;
  verdicts.Add(report);
  std::optional<VerifyHeartbeat> heartbeat;
  if (run.detail != StderrDetail::kErrorsOnly && !terminal.progress().enabled()) {
    heartbeat.emplace([&terminal](const std::string& line) { terminal.log().Log(line); },
                      tables.external.size(), VerifyHeartbeat::Clock::now());
    verdicts.Add(*heartbeat);
  }
  VerifyProgressLine progress(terminal.progress(), run.language,
                              run.detail == StderrDetail::kEverything ? &terminal.log() : nullptr,
                              heartbeat ? &*heartbeat : nullptr);
  const VerifySummary summary =
      VerifyExternalLinks(tables.external, http, verdicts, terminal.notices(), progress, verify);
  if (summary.unfinished > 0) {
    const bool one = summary.unfinished == 1;
    terminal.Warn(run.verifyTimeLimit + " passed; " + std::to_string(summary.unfinished) +
                  (one ? " link" : " links") + " not finished by then " + (one ? "is" : "are") +
                  " unconfirmed");
  }
  if (std::string why; cache && !cache->Save(std::chrono::system_clock::now(), why))
    terminal.Warn("--cache: " + why);
  return summary;
}

/// The external-link steps after the check: the verification, then the
/// listings (in the text reports only: a machine format carries the
/// verdicts itself). After an interrupted
/// verification no listing follows.
ExternalResult RunExternalSteps(const CliOptions& options, const RunConfiguration& run,
                                VerdictCache* cache, CheckTables& tables,
                                VerificationFindings& report, TextReports& textLines,
                                Terminal& terminal) {
  ExternalResult result = ExternalResult::kDone;
  if (options.verify) {
    const VerifySummary summary = Verify(run, cache, tables, report, terminal);
    if (summary.stopped) return ExternalResult::kInterrupted;
    if (summary.failing > 0 || (options.failOnBlocked && summary.blocked > 0))
      result = ExternalResult::kUnconfirmed;
  }
  if (textLines.empty()) return result;
  if (options.listAllExternal) ListExternalLinks(tables.external, textLines, terminal.notices());
  if (options.listUnconfirmed) ListUnconfirmedLinks(tables.external, textLines, terminal.notices());
  return result;
}

/// Ends a run that a stop signal stopped: the report so far stays on stdout.
int Stopped(Terminal& terminal) {
  terminal.notices().ShowStopped();
  terminal.Finish();
  return InterruptCatcher::ExitStatus();
}

/// The exit status of a check that ran to its end, from what counts of its
/// findings: with a baseline, only the new ones unless --fail-on all.
int FindingsStatus(const CliOptions& options, const CheckSummary& summary, ExternalResult external,
                   const report::ReportModel* model) {
  if (model == nullptr || !model->baseline) {
    if (summary.brokenLinks > 0 || summary.missingFragments > 0 || summary.orphanBrokenLinks > 0 ||
        summary.sitemapMissing > 0 || (options.failOnOutside && summary.outsideLinks > 0))
      return kExitBrokenLinks;
    return external == ExternalResult::kUnconfirmed ? kExitUnconfirmed : kExitClean;
  }
  using report::FindingKind;
  const auto count = [&](FindingKind kind) {
    return report::CountOf(*model, kind, options.failOnAll);
  };
  if (count(FindingKind::kBrokenLink) + count(FindingKind::kMissingFragment) +
          count(FindingKind::kOrphanBrokenLink) + count(FindingKind::kSitemapMissing) +
          (options.failOnOutside ? count(FindingKind::kOutsideLink) : 0) >
      0)
    return kExitBrokenLinks;
  return count(FindingKind::kUnconfirmedExternalLink) > 0 ? kExitUnconfirmed : kExitClean;
}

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
    const std::optional<std::string> index =
        IndexPageOf(siteDir.string(), merged.options.indexFiles);
    if (!index) {
      std::string dir = siteDir.string();
      AddTrailingSlash(dir);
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
  if (!IsRootPagePath(*rootPage)) {
    Complain(err, texts::Format(texts::Message::kNotHtmlPage, run->language, {options.rootPage}));
    return kExitCannotRun;
  }
  // From here on a stop signal ends the run with its own exit status, and
  // the report files are removed as the run unwinds; the verification
  // catches the signals on its own to cancel the request under way.
  InterruptCatcher interrupts;
  Terminal terminal(run->detail, run->language, out, err);
  // The baseline is read before any report file is made: it may be the file
  // this run's JSON report replaces.
  std::optional<report::Baseline> baseline;
  if (options.baselineFile) {
    std::string why;
    baseline = report::Baseline::Load(*options.baselineFile, why);
    if (!baseline) {
      Complain(err, "--baseline: " + why);
      return kExitCannotRun;
    }
  }
  // The report files are made before the check, so that an unwritable
  // directory stops the run before any work; each is removed unless committed.
  std::vector<Report> reports;
  for (const ReportDestination& destination : run->reports) {
    Report& report = reports.emplace_back();
    report.destination = destination;
    report.stream = out;
    if (destination.path.empty()) continue;
    std::string why;
    report.file = report::OutputFile::Open(destination.path, why);
    if (!report.file) {
      Complain(err, destination.option + ": " + why);
      return kExitCannotRun;
    }
    report.stream = report.file->stream();
  }
  // The verdict cache too: read, and its file found writable, before the
  // check. A file that is not this cache is left alone and the run goes on
  // without one.
  std::optional<VerdictCache> cache;
  if (options.verify && options.cacheFile) {
    cache.emplace(*options.cacheFile, std::chrono::seconds(options.cacheAgeSeconds));
    std::string message;
    const VerdictCache::Opened opened = cache->Load(message);
    if (opened == VerdictCache::Opened::kUnwritable) {
      Complain(err, "--cache: " + message);
      return kExitCannotRun;
    }
    if (!message.empty()) terminal.Warn("--cache: " + message);
    if (opened == VerdictCache::Opened::kLeftAlone) cache.reset();
  }

  CheckTables tables;
  run->ApplyTo(tables);
  // The run's own files are not the site's, even when they lie in it.
  if (options.configRead) tables.ownFiles.push_back({*options.configRead});
  for (const Report& report : reports) {
    if (!report.file) continue;
    tables.ownFiles.push_back({report.destination.path});
    if (!report.file->temporaryPath().empty())
      tables.ownFiles.push_back({report.file->temporaryPath(), /*temporary=*/true});
  }
  if (cache) tables.ownFiles.push_back({*options.cacheFile});
  report::ReportInputs reportInputs = run->reportInputs;
  reportInputs.jobSummaryFile = JobSummaryFileOf(run->reports);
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
  // One check feeds every report: the text report is written line by line
  // as the findings come; the machine formats are written whole from the
  // findings collected, at the end.
  RunFindings findings(terminal);
  std::optional<report::ReportCollector> collector;
  TextReports textLines;
  const auto collect = [&] {
    if (collector) return;
    collector.emplace(*rootPage, run->check, PathBase(options, *rootPage));
    collector->model().httpsForms = options.verify && options.suggestHttps;
    findings.Add(*collector, &*collector);
  };
  // The comparison with a baseline is made on the findings collected.
  if (baseline) collect();
  for (Report& report : reports) {
    if (report.destination.format != report::ReportFormat::kText) {
      collect();
      continue;
    }
    report.lines = std::make_unique<TerminalReport>(
        report.stream, UseColor(options.color, report.stream),
        terminal.progress().enabled() && isatty(fileno(report.stream)) ? &terminal.progress()
                                                                       : nullptr);
    report.text = std::make_unique<TextReport>(*report.lines, options.reasons, run->language,
                                               options.suggest, options.groupByTarget);
    findings.Add(*report.text, report.text.get());
    textLines.Add(*report.lines);
  }
  CheckProgressLine progress(terminal.progress(), interrupts, run->language);
  const CheckSummary summary =
      CheckSite(tables, run->check, findings, terminal.notices(), progress);
  if (summary.stopped) return Stopped(terminal);
  // The last pages' Ctrl-C, or one during the sections after the scan.
  if (interrupts.Take()) return Stopped(terminal);
  const ExternalResult external = RunExternalSteps(options, *run, cache ? &*cache : nullptr, tables,
                                                   findings, textLines, terminal);
  // The verification has said that it stopped. A machine format is valid
  // only whole: a stopped verification writes none, and no report file.
  if (external == ExternalResult::kInterrupted) {
    terminal.Finish();
    return InterruptCatcher::ExitStatus();
  }
  if (interrupts.Take()) return Stopped(terminal);

  if (baseline) {
    report::CompareWithBaseline(*baseline, *options.baselineFile, collector->model());
    for (const std::string& line : report::BaselineTextLines(collector->model(), run->language))
      textLines.AddLine(line, LineColor::kBlack);
  }
  for (Report& report : reports) {
    if (report.destination.format == report::ReportFormat::kText) continue;
    report::ReportInputs inputs = reportInputs;
    inputs.color = UseColor(options.color, report.stream);
    const std::string problem =
        report::WriteReport(report.destination.format, collector->model(), report.stream, inputs);
    if (!problem.empty()) Complain(err, problem);
  }
  if (!terminal.Finish()) {
    Complain(err, "could not write the report");
    return kExitCannotRun;
  }
  // Every file put in place only once all were written whole.
  for (Report& report : reports) {
    if (!report.file) continue;
    if (std::fflush(report.stream) != 0 || std::ferror(report.stream)) {
      Complain(err, report.destination.option + ": could not write the report");
      return kExitCannotRun;
    }
  }
  for (Report& report : reports) {
    if (std::string why; report.file && !report.file->Commit(why)) {
      Complain(err, report.destination.option + ": " + why);
      return kExitCannotRun;
    }
  }
  // The report stands, but for the pages the limit left out: no success.
  if (tables.queue.fullReported) {
    Complain(err, "the check is incomplete: --max-pages " + std::to_string(options.limits.pages) +
                      " was reached, and the pages linked beyond it were not scanned");
    return kExitCannotRun;
  }
  return FindingsStatus(options, summary, external, collector ? &collector->model() : nullptr);
}

}  // namespace vestrel::cli
