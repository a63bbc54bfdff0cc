#include "verify/link_verification.h"

#include <string>

#include "engine/report_texts.h"
#include "verify/progress_texts.h"

namespace vestrel {
namespace {

/// The front end's progress as the HTTP client's observer: each event's text
/// goes to the progress, and every wait serves the front end's events and
/// ends when the user asks to stop.
class ProgressObserver : public HttpObserver {
 public:
  explicit ProgressObserver(VerifyProgress& progress) : progress_(progress) {}

  void Event(HttpEvent event, const TransferCounters& counters, std::string_view status) override {
    progress_.Progress(ProgressText(event, counters, status));
  }
  bool KeepGoing() override {
    progress_.ServeEvents();
    return !progress_.StopRequested();
  }

 private:
  VerifyProgress& progress_;
};

/// Requests the link until an attempt succeeds or five have failed, and marks
/// it confirmed on success. False when a stop was requested meanwhile; the
/// link is then left as it was.
bool AttemptLink(ExternalLink& link, HttpClient& http, VerifyProgress& progress) {
  ProgressObserver observer(progress);
  const std::string url = RequestUrlOf(link.url);
  for (int attempt = 1;; ++attempt) {
    progress.Requesting(link.url);
    const HttpResult result = http.Get(url, &observer);
    if (!result.answered) progress.Progress(kNoAnswerText);
    progress.ServeEvents();
    if (progress.StopRequested()) return false;
    if (result.succeeded) {
      link.confirmed = true;
      return true;
    }
    if (attempt >= kAttemptsPerLink) return true;
  }
}

}  // namespace

std::string RequestUrlOf(const std::string& url) {
  return url.starts_with("//") ? "https:" + url : url;
}

VerifySummary VerifyExternalLinks(ExternalLinks& links, HttpClient& http,
                                  VerificationFindings& findings, Notices& notices,
                                  VerifyProgress& progress) {
  // The client's "Transaction Completed" is shown; its lower-priority texts are not.
  http.reportLevel = 2;
  findings.VerificationStarted();
  VerifySummary summary;
  for (int32_t i = 0; i < links.count; ++i) {
    progress.ServeEvents();
    if (progress.StopRequested()) break;
    ExternalLink& link = links.links[i];
    findings.LinkRequested(link);
    if (!AttemptLink(link, http, progress)) break;
    findings.LinkVerified(link);
    ++(link.confirmed ? summary.confirmed : summary.unconfirmed);
  }
  summary.stopped = progress.StopRequested();
  findings.VerificationEnded(summary.stopped);
  notices.Show(summary.stopped ? texts::kStoppedClosing : texts::kFinished, texts::kReportCaption);
  return summary;
}

}  // namespace vestrel
