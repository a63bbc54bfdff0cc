#include "verify/link_verification.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/extract/ascii.h"
#include "engine/report_texts.h"
#include "verify/attempt_verdict.h"
#include "verify/progress_texts.h"
#include "verify/request_url.h"

namespace vestrel {
namespace {

using Clock = std::chrono::steady_clock;

/// Longest wait between two rounds of the front end's events.
constexpr std::chrono::milliseconds kEventInterval{50};

/// The client's report level during a verification: its "Transaction
/// Completed" is shown, its lower-priority texts are not.
constexpr int kVerificationReportLevel = 2;

/// The front end's progress as the HTTP client's observer: each event's
/// text, from whichever request, goes to status panel 1.
class ProgressObserver : public HttpObserver {
 public:
  ProgressObserver(VerifyProgress& progress, texts::Language language)
      : progress_(progress), language_(language) {}

  void Event(HttpEvent event, const TransferCounters& counters, std::string_view status) override {
    progress_.Progress(ProgressText(event, counters, status, language_));
  }

 private:
  VerifyProgress& progress_;
  texts::Language language_;
};

/// The encoding each page declares, read once per page: the links of a page
/// stand together in the table.
class PageEncodings {
 public:
  report::PageEncoding Of(const std::string& page) {
    if (page != page_) {
      page_ = page;
      const std::optional<std::string> head = report::ReadPageHead(page);
      encoding_ = head ? report::PrescanEncoding(*head) : report::PageEncoding::kUnknown;
    }
    return encoding_;
  }

 private:
  std::string page_;
  report::PageEncoding encoding_ = report::PageEncoding::kUnknown;
};

/// One distinct URL to verify, for every record that links to it.
struct Job {
  std::string url;        ///< as requested
  std::string asWritten;  ///< the first record's link, as status panel 0 shows it
  int32_t host = 0;
  int32_t attempts = 0;
  bool over = false;
  bool confirmed = false;
  bool blocked = false;
  std::string reason;
  std::string movedTo;     ///< as ExternalLink's
  int32_t httpsForm = -1;  ///< the job of the URL's https:// form, when asked for
};

/// A host's limits, its requests under way and its jobs ready to start, by
/// table order.
struct Host {
  std::string name;
  int32_t perHost = 0;
  int32_t retries = 0;
  int32_t running = 0;
  std::set<int32_t> ready;
  std::optional<int32_t> startableAt;  ///< its key among the startable hosts, when it is one
};

/// One run of the verification: the jobs, their scheduling under the limits,
/// and the verdicts handed over in table order.
class Verification {
 public:
  Verification(ExternalLinks& links, HttpClient& http, VerificationFindings& findings,
               VerifyProgress& progress, const VerifyOptions& options)
      : links_(links),
        http_(http),
        findings_(findings),
        progress_(progress),
        options_(options),
        observer_(progress, options.language),
        random_(std::random_device{}()) {}

  VerifySummary Run() {
    const auto deadline = options_.timeLimit > std::chrono::milliseconds::zero()
                              ? Clock::now() + options_.timeLimit
                              : Clock::time_point::max();
    findings_.VerificationStarted();
    Plan();
    for (;;) {
      progress_.ServeEvents();
      if (progress_.StopRequested()) {
        CancelRequests();
        summary_.stopped = true;
        break;
      }
      // A stop gives no verdicts; the time limit gives one to every link.
      if (Clock::now() >= deadline) {
        CancelRequests();
        EndUnfinishedJobs();
      } else {
        WakeDueJobs();
        StartReadyJobs();
      }
      HandOver();
      if (handedOver_ == links_.size()) break;
      http_.Pump(NextWait());
    }
    return summary_;
  }

 private:
  /// One job per distinct URL as requested, in the order of their first
  /// records; a URL that the cache holds is confirmed without a request, and
  /// a link that does not parse is unconfirmed without one.
  void Plan() {
    std::unordered_map<std::string, int32_t> jobOf;
    std::unordered_map<std::string, int32_t> hostOf;
    const auto now = std::chrono::system_clock::now();
    PageEncodings encodings;
    recordJob_.resize(links_.links.size());
    for (int32_t i = 0; i < links_.size(); ++i) {
      const ExternalLink& link = links_.links[i];
      RequestUrl request = BrowserRequestUrl(link.url, encodings.Of(link.page));
      // A link that does not parse is its own key: no request URL holds a newline.
      std::string url = request.url.empty() ? "\n" + link.url : std::move(request.url);
      const auto [known, added] = jobOf.try_emplace(url, static_cast<int32_t>(jobs_.size()));
      recordJob_[i] = known->second;
      if (!added) continue;
      Job job;
      job.asWritten = link.url;
      if (!request.error.empty()) {
        job.over = true;
        job.reason = std::move(request.error);
        jobs_.push_back(std::move(job));
        continue;
      }
      AddJob(std::move(job), std::move(url), known->second, hostOf, now);
      PlanHttpsForm(known->second, jobOf, hostOf, now);
    }
  }

  /// Files `job` for `url` as job `index`: under its host, and ready to start
  /// unless the cache holds its confirmation.
  void AddJob(Job job, std::string url, int32_t index,
              std::unordered_map<std::string, int32_t>& hostOf,
              std::chrono::system_clock::time_point now) {
    const auto [host, newHost] =
        hostOf.try_emplace(HostOf(url), static_cast<int32_t>(hosts_.size()));
    if (newHost) AddHost(host->first);
    job.host = host->second;
    if (options_.cache && options_.cache->Holds(url, now)) {
      job.over = job.confirmed = true;
      job.movedTo = options_.cache->MovedTo(url);
    } else {
      hosts_[job.host].ready.insert(index);
      Refresh(job.host);
    }
    job.url = std::move(url);
    jobs_.push_back(std::move(job));
  }

  /// With httpsForms asked for, the job of `index`'s https:// form: one more
  /// job, or the job of a link that names that form itself.
  void PlanHttpsForm(int32_t index, std::unordered_map<std::string, int32_t>& jobOf,
                     std::unordered_map<std::string, int32_t>& hostOf,
                     std::chrono::system_clock::time_point now) {
    if (!options_.httpsForm) return;
    std::string url = options_.httpsForm(jobs_[index].url);
    if (url.empty()) return;
    const auto [known, added] = jobOf.try_emplace(url, static_cast<int32_t>(jobs_.size()));
    jobs_[index].httpsForm = known->second;
    if (!added) return;
    Job job;
    job.asWritten = url;
    AddJob(std::move(job), std::move(url), known->second, hostOf, now);
  }

  /// A host with the limits its policy sets, else the run's.
  void AddHost(const std::string& name) {
    Host& host = hosts_.emplace_back();
    host.name = name;
    const HostPolicy* policy = http_.policies.For(name);
    host.perHost = policy && policy->perHost ? *policy->perHost : options_.perHost;
    host.retries = policy && policy->retries ? *policy->retries : options_.retries;
  }

  /// Files `host` among the startable hosts when it has a ready job and room
  /// for one more request.
  void Refresh(int32_t host) {
    Host& h = hosts_[host];
    if (h.startableAt) startable_.erase({*h.startableAt, host});
    h.startableAt.reset();
    if (!h.ready.empty() && h.running < h.perHost) {
      h.startableAt = *h.ready.begin();
      startable_.emplace(*h.startableAt, host);
    }
  }

  /// The first startable host whose interval has passed, or none; notes
  /// when the next of the others may start.
  std::optional<std::pair<int32_t, int32_t>> FirstStartable() {
    const auto now = Clock::now();
    for (const auto& entry : startable_) {
      const auto ready = http_.ReadyAt(hosts_[entry.second].name);
      if (ready <= now) return entry;
      pacedUntil_ = std::min(pacedUntil_, ready);
    }
    return std::nullopt;
  }

  /// Starts ready jobs, the earliest in table order first, as far as the
  /// limits allow.
  void StartReadyJobs() {
    pacedUntil_ = Clock::time_point::max();
    while (running_ < options_.jobs) {
      const auto first = FirstStartable();
      if (!first) break;
      const auto [index, host] = *first;
      hosts_[host].ready.erase(index);
      ++hosts_[host].running;
      ++running_;
      Refresh(host);
      Job& job = jobs_[index];
      ++job.attempts;
      ++summary_.requests;
      progress_.Requesting(job.asWritten);
      http_.Start(job.url, &observer_,
                  [this, index = index](const HttpResult& result) { Ended(index, result); });
    }
  }

  void Ended(int32_t index, const HttpResult& result) {
    Job& job = jobs_[index];
    --running_;
    --hosts_[job.host].running;
    Refresh(job.host);
    if (!result.answered)
      progress_.Progress(texts::Text(texts::Message::kNoAnswer, options_.language));
    if (cancelling_) return;  // the job has no verdict of its own
    AttemptAssessment assessment =
        AssessAttempt(result, options_.retryAfterLimit, std::time(nullptr));
    job.reason = std::move(assessment.reason);
    if (assessment.verdict == AttemptVerdict::kTryAgain &&
        job.attempts <= hosts_[job.host].retries) {
      const auto pause = std::max<Clock::duration>(
          Backoff(job.attempts), assessment.retryAfter.value_or(std::chrono::seconds{0}));
      waiting_.emplace(Clock::now() + pause, index);
      progress_.Waiting(std::chrono::duration_cast<std::chrono::milliseconds>(pause));
      return;
    }
    job.over = true;
    job.confirmed = assessment.verdict == AttemptVerdict::kConfirmed;
    job.blocked = assessment.verdict == AttemptVerdict::kBlocked;
    job.movedTo = std::move(assessment.movedTo);
    if (options_.cache && job.blocked) {
      options_.cache->RecordBlocked(job.url);
    } else if (options_.cache) {
      options_.cache->Record(job.url, job.confirmed, std::chrono::system_clock::now());
      if (job.confirmed) options_.cache->RecordMove(job.url, job.movedTo);
    }
  }

  /// Ends every request under way at once; their results are no verdicts.
  void CancelRequests() {
    cancelling_ = true;
    http_.CancelAll();
  }

  /// The jobs not over, under way, paused or not yet started, are over
  /// unconfirmed for want of time. Not recorded in the cache: no answer said so.
  void EndUnfinishedJobs() {
    for (Job& job : jobs_) {
      if (job.over) continue;
      job.over = true;
      job.reason = options_.timeLimitReason;
      ++summary_.unfinished;
    }
  }

  /// The pause after failed attempt `attempt`: the base doubled for each
  /// attempt before, drawn between its half and its whole so that links that
  /// failed together do not come back together.
  Clock::duration Backoff(int32_t attempt) {
    const auto full = options_.backoff * (int64_t{1} << std::min(attempt - 1, 16));
    std::uniform_int_distribution<int64_t> draw(full.count() / 2, full.count());
    return std::chrono::milliseconds(draw(random_));
  }

  /// Jobs whose pause is over become ready again.
  void WakeDueJobs() {
    const auto now = Clock::now();
    while (!waiting_.empty() && waiting_.begin()->first <= now) {
      const int32_t index = waiting_.begin()->second;
      waiting_.erase(waiting_.begin());
      hosts_[jobs_[index].host].ready.insert(index);
      Refresh(jobs_[index].host);
    }
  }

  /// Hands over the verdicts of the records up to the first unfinished one.
  void HandOver() {
    for (; handedOver_ < links_.size(); ++handedOver_) {
      const Job& job = jobs_[recordJob_[handedOver_]];
      if (!job.over) return;
      const Job* https = job.httpsForm >= 0 ? &jobs_[job.httpsForm] : nullptr;
      if (https && !https->over) return;
      ExternalLink& link = links_.links[handedOver_];
      findings_.LinkRequested(link);
      link.confirmed = link.confirmed || job.confirmed;
      link.reason = link.confirmed ? "" : job.reason;
      link.blocked = !link.confirmed && job.blocked;
      if (job.confirmed) link.movedTo = job.movedTo;
      link.httpsUrl = https && https->confirmed ? https->url : std::string();
      Count(link);
      findings_.LinkVerified(link);
    }
  }

  /// Counts the verdict of `link`, with the failing streak the cache keeps.
  void Count(ExternalLink& link) {
    if (link.confirmed) {
      ++summary_.confirmed;
      return;
    }
    ++summary_.unconfirmed;
    if (link.blocked) {
      ++summary_.blocked;
      return;
    }
    const auto streak =
        options_.cache ? options_.cache->Streak(jobs_[recordJob_[handedOver_]].url) : std::nullopt;
    link.failingRuns = streak ? streak->runs : 0;
    link.failingSince = streak ? streak->since : 0;
    // A link that no request reached (it does not parse) has no streak.
    if (!options_.cache || options_.failAfter <= 1 || link.failingRuns >= options_.failAfter)
      ++summary_.failing;
  }

  /// Until something is due: the next paused job or paced host, at most
  /// kEventInterval.
  std::chrono::milliseconds NextWait() const {
    auto due = pacedUntil_;
    if (!waiting_.empty()) due = std::min(due, waiting_.begin()->first);
    if (due == Clock::time_point::max()) return kEventInterval;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
    return std::clamp(wait, std::chrono::milliseconds(0), kEventInterval);
  }

  ExternalLinks& links_;
  HttpClient& http_;
  VerificationFindings& findings_;
  VerifyProgress& progress_;
  const VerifyOptions& options_;
  ProgressObserver observer_;
  std::mt19937_64 random_;

  std::vector<Job> jobs_;
  std::vector<int32_t> recordJob_;  ///< the job of each record
  std::vector<Host> hosts_;
  /// Hosts that can start a job, by their earliest ready job.
  std::set<std::pair<int32_t, int32_t>> startable_;
  std::multimap<Clock::time_point, int32_t> waiting_;  ///< paused jobs, by when they are due
  int32_t running_ = 0;
  /// When the next host held back by its interval may start; max for none.
  Clock::time_point pacedUntil_ = Clock::time_point::max();
  int32_t handedOver_ = 0;
  bool cancelling_ = false;
  VerifySummary summary_;
};

}  // namespace

std::string HttpsFormOf(const std::string& url) {
  constexpr std::string_view kHttp = "http://";
  if (url.size() < kHttp.size()) return {};
  for (size_t i = 0; i < kHttp.size(); ++i) {
    if (AsciiLower(url[i]) != kHttp[i]) return {};
  }
  return "https://" + url.substr(kHttp.size());
}

VerifySummary VerifyExternalLinks(ExternalLinks& links, HttpClient& http,
                                  VerificationFindings& findings, Notices& notices,
                                  VerifyProgress& progress, const VerifyOptions& options) {
  http.reportLevel = kVerificationReportLevel;
  const VerifySummary summary = Verification(links, http, findings, progress, options).Run();
  findings.VerificationEnded(summary.stopped);
  if (summary.stopped)
    notices.ShowStopped();
  else
    notices.ShowFinished();
  return summary;
}

}  // namespace vestrel
