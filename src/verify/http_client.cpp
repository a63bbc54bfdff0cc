#include "verify/http_client.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "verify/curl_library.h"

namespace vestrel {
namespace {

using Clock = std::chrono::steady_clock;

// Levels of the client's own status texts; kStatus events come for those not
// above reportLevel.
constexpr int kCompletedLevel = 1;

constexpr std::chrono::milliseconds kNoInterval{0};

bool IsAnswer(TransferEnd end) {
  return end == TransferEnd::Completed || end == TransferEnd::BodyCut ||
         end == TransferEnd::Broken || end == TransferEnd::Malformed;
}

}  // namespace

/// One request under way: its hops, one after another, on the client's multi
/// handle, and the events they raise.
class HttpClient::Request {
 public:
  Request(HttpClient& client, std::string url, HttpObserver* observer, Completion done)
      : client_(client),
        target_(std::move(url)),
        observer_(observer),
        done_(std::move(done)),
        deadline_(Clock::now() + client.attemptTimeout) {}

  /// Starts the first hop on `multi`; null when there is none, which ends
  /// the request with `why`.
  void Begin(CURLM* multi, const std::string& why) {
    multi_ = multi;
    if (multi_ == nullptr) {
      TransferOutcome failed;
      failed.end = TransferEnd::LinkRejected;
      failed.error = why;
      return HopEnded(failed);
    }
    transfer_ = std::make_unique<CurlTransfer>(counters_, this);
    StartHop();
  }

  /// Raises the events of the steps noted since the last call.
  void FlushSteps() {
    if (!transfer_) return;
    for (const NotedStep& noted : transfer_->TakeSteps()) RaiseStep(noted.step, noted.counters);
  }

  /// The hop under way ended as libcurl says.
  void HopDone(CURLcode code) {
    FlushSteps();
    HopEnded(transfer_->Finish(code));
  }

  /// Starts the hop that waited for its host's interval, once it is due.
  void StartIfDue() {
    if (!over_ && startAt_ && Clock::now() >= *startAt_) Launch();
  }

  /// Ends the hop under way when a wait has lasted too long.
  void EndIfTimedOut() {
    if (over_ || startAt_ || !transfer_->TimedOut(Limits())) return;
    FlushSteps();
    HopEnded(transfer_->End(TransferEnd::TimedOut));
  }

  void Cancel() {
    if (over_) return;
    FlushSteps();
    HopEnded(transfer_->End(TransferEnd::Cancelled));
  }

  Clock::time_point TimeoutAt() const {
    if (over_) return Clock::time_point::max();
    return startAt_ ? *startAt_ : transfer_->TimeoutAt(Limits());
  }

  bool over() const { return over_; }
  const HttpResult& result() const { return result_; }
  const Completion& done() const { return done_; }

 private:
  TransferLimits Limits() const {
    return {policy_ && policy_->timeout ? *policy_->timeout : client_.idleTimeout, deadline_};
  }

  /// Starts the hop to target_ under its host's policy: at once, or when its
  /// interval allows; the wait does not count against the attempt's time.
  void StartHop() {
    const std::string host = HostOf(target_);
    policy_ = client_.policies.For(host);
    const auto now = Clock::now();
    const auto at = client_.ReserveStart(host, policy_ ? policy_->interval : kNoInterval);
    if (at <= now) return Launch();
    deadline_ += at - now;
    startAt_ = at;
  }

  void Launch() {
    startAt_.reset();
    if (!transfer_->Start(multi_, RequestFor())) HopEnded(CurlTransfer::Rejected());
  }

  TransferRequest RequestFor() const {
    TransferRequest request;
    request.url = target_;
    request.port = client_.port;
    request.resolve = client_.resolve;
    request.proxy = client_.proxy;
    request.proxyPort = client_.proxyPort;
    request.headers = client_.headers;
    request.keepAnswer = client_.keepAnswers;
    request.lowSpeedLimit = client_.lowSpeedLimit;
    request.lowSpeedTime = static_cast<long>(client_.lowSpeedTime.count());
    // Read now, for this hop's host alone: a redirect elsewhere goes without.
    if (policy_) request.extraHeaders = ExpandedHeaders(*policy_);
    // The cookie and the credentials belong to the link's own host, and a
    // redirect may lead anywhere.
    if (redirects_ > 0) {
      request.headers.cookie.clear();
      request.headers.userId.clear();
      request.headers.password.clear();
    }
    return request;
  }

  void HopEnded(const TransferOutcome& hop) {
    reported_ = counters_;
    if (!IsAnswer(hop.end)) return End(Unanswered(hop));
    if (FollowsRedirect(hop)) {
      Disconnected(hop);
      NoteRedirect(hop);
      return StartHop();
    }
    const bool succeeded = IsSuccess(hop);
    Raise(succeeded ? HttpEvent::kSucceeded : HttpEvent::kFailed);
    Report(kCompletedLevel, "Transaction Completed");
    Disconnected(hop);
    HttpResult result;
    result.answered = true;
    result.succeeded = succeeded;
    result.end = hop.end;
    result.status = hop.status;
    result.error = hop.error;
    result.tooManyRedirects = !hop.redirectUrl.empty();
    result.retryAfter = hop.retryAfter;
    RecordRedirects(result);
    result.mitigated = hop.mitigated;
    End(std::move(result));
  }

  /// The next hop goes where `hop` redirects; the chain stays permanent
  /// only while every answer on it is.
  void NoteRedirect(const TransferOutcome& hop) {
    target_ = hop.redirectUrl;
    ++redirects_;
    permanent_ = permanent_ && (hop.status == 301 || hop.status == 308);
  }

  void RecordRedirects(HttpResult& result) const {
    if (redirects_ == 0) return;
    result.finalUrl = target_;
    result.permanentRedirects = permanent_;
  }

  bool IsSuccess(const TransferOutcome& hop) const {
    if (hop.end == TransferEnd::Broken || hop.end == TransferEnd::Malformed) return false;
    const AcceptedStatuses& statuses =
        policy_ && policy_->accept ? *policy_->accept : client_.accepted;
    return hop.ftp || statuses.Contains(hop.status);
  }

  HttpResult Unanswered(const TransferOutcome& hop) {
    if (hop.end == TransferEnd::HostNotFound) {
      Raise(HttpEvent::kInvalidHost);
    } else if (hop.connected) {
      Raise(HttpEvent::kDisconnected);
    } else if (hop.end != TransferEnd::LinkRejected) {
      Raise(HttpEvent::kConnectionFailed);
    }
    HttpResult result;
    result.end = hop.end;
    result.status = hop.status;
    result.error = hop.error.empty() ? "the request failed" : hop.error;
    return result;
  }

  bool FollowsRedirect(const TransferOutcome& hop) {
    if (hop.redirectUrl.empty()) return false;
    Raise(HttpEvent::kRedirect);
    return redirects_ < kMaxRedirects;
  }

  void Disconnected(const TransferOutcome& hop) {
    if (hop.connected) Raise(HttpEvent::kDisconnected);
  }

  void Report(int level, std::string_view status) {
    if (level <= client_.reportLevel) Raise(HttpEvent::kStatus, status);
  }

  void Raise(HttpEvent event, std::string_view status = {}) {
    if (observer_ != nullptr) observer_->Event(event, reported_, status);
  }

  void RaiseStep(TransferStep step, const TransferCounters& counters) {
    reported_ = counters;
    switch (step) {
      case TransferStep::HostResolved:
        return Raise(HttpEvent::kHostResolved);
      case TransferStep::Connected:
        return Raise(HttpEvent::kConnected);
      case TransferStep::Sent:
        return Raise(HttpEvent::kPacketSent);
      case TransferStep::Received:
        return Raise(HttpEvent::kPacketReceived);
    }
  }

  void End(HttpResult result) {
    result_ = std::move(result);
    result_.counters = counters_;
    if (transfer_) {
      result_.body = transfer_->body();
      result_.header = transfer_->header();
    }
    over_ = true;
  }

  HttpClient& client_;
  std::string target_;  ///< the link, then each redirect's target
  HttpObserver* observer_;
  Completion done_;
  Clock::time_point deadline_;
  CURLM* multi_ = nullptr;
  TransferCounters counters_;  ///< written by the transfer as data comes
  TransferCounters reported_;  ///< as of the last event
  std::unique_ptr<CurlTransfer> transfer_;
  int redirects_ = 0;
  bool permanent_ = true;                     ///< every redirect so far was permanent
  const HostPolicy* policy_ = nullptr;        ///< of the hop's host, if it has one
  std::optional<Clock::time_point> startAt_;  ///< when the hop waiting for its interval starts
  bool over_ = false;
  HttpResult result_;
};

HttpClient::HttpClient() : multi_(nullptr, nullptr) {}

HttpClient::~HttpClient() {
  // The transfers leave the multi handle before it goes.
  requests_.clear();
}

CURLM* HttpClient::Multi(std::string& error) {
  // Made for the first request, which is when libcurl is loaded.
  if (!multi_) {
    try {
      const CurlLibrary& curl = Curl();
      multi_ = decltype(multi_)(curl.multi_init(), curl.multi_cleanup);
      if (!multi_) throw std::bad_alloc();
      // Requests to one host over https may share a connection (HTTP/2).
      curl.multi_setopt(multi_.get(), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    } catch (const std::runtime_error& failure) {  // libcurl cannot be loaded
      error = failure.what();
      return nullptr;
    }
  }
  return multi_.get();
}

Clock::time_point HttpClient::ReserveStart(const std::string& host,
                                           std::chrono::milliseconds interval) {
  const auto now = Clock::now();
  if (interval <= kNoInterval) return now;
  const auto [last, first] = lastStart_.try_emplace(host, now);
  if (!first) last->second = std::max(now, last->second + interval);
  return last->second;
}

Clock::time_point HttpClient::ReadyAt(const std::string& host) const {
  const HostPolicy* policy = policies.empty() ? nullptr : policies.For(host);
  const auto last = lastStart_.find(host);
  if (!policy || last == lastStart_.end()) return Clock::time_point::min();
  return last->second + policy->interval;
}

void HttpClient::Start(const std::string& url, HttpObserver* observer, Completion done) {
  std::string why;
  CURLM* multi = Multi(why);
  requests_.push_back(std::make_unique<Request>(*this, url, observer, std::move(done)));
  requests_.back()->Begin(multi, why);
}

void HttpClient::Pump(std::chrono::milliseconds wait) {
  if (busy_) return;
  busy_ = true;
  struct Release {
    bool& busy;
    ~Release() { busy = false; }
  } release{busy_};

  const bool pending = std::any_of(requests_.begin(), requests_.end(),
                                   [](const auto& request) { return request->over(); });
  if (!pending) {
    auto until = Clock::now() + wait;
    for (const auto& request : requests_) until = std::min(until, request->TimeoutAt());
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    const int timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(ms, 0));
    if (multi_)
      Curl().multi_poll(multi_.get(), nullptr, 0, timeout, nullptr);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
  }
  for (const auto& request : requests_) request->StartIfDue();
  if (multi_) {
    int running = 0;
    Curl().multi_perform(multi_.get(), &running);
    for (const auto& request : requests_) request->FlushSteps();
    int queued = 0;
    while (CURLMsg* message = Curl().multi_info_read(multi_.get(), &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      const CURLcode code = message->data.result;
      void* owner = nullptr;
      Curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
      static_cast<Request*>(owner)->HopDone(code);
    }
  }
  for (const auto& request : requests_) request->EndIfTimedOut();

  // The ended requests leave before their results are handed over, so that
  // a completion may start new ones.
  std::vector<std::unique_ptr<Request>> ended;
  for (auto& request : requests_) {
    if (request->over()) ended.push_back(std::move(request));
  }
  std::erase(requests_, nullptr);
  for (const auto& request : ended) request->done()(request->result());
}

void HttpClient::CancelAll() {
  for (const auto& request : requests_) request->Cancel();
  std::vector<std::unique_ptr<Request>> ended;
  ended.swap(requests_);
  for (const auto& request : ended) request->done()(request->result());
}

}  // namespace vestrel
