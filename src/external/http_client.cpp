/*
 * Runs one GET at a time on the caller's thread, with one transfer per redirect hop, and reports
 * its course through optional events. Get loops over Fetch, which returns a hop that got an answer
 * and throws HttpError through Fail for the rest; FollowsRedirect then decides whether to go round
 * again. The transfer writes counters_ as data comes, while handlers see reported_, a copy taken
 * at each step.
 */
#include "external/http_client.h"

#include <utility>

namespace vestrel {
namespace {

using Clock = std::chrono::steady_clock;

// Levels of the client's own status texts; OnStatus gets those not above ReportLevel.
constexpr int kCompletedLevel = 1;
constexpr int kCancelLevel = 3;

template <class Event, class... Args>
void Raise(const Event& event, Args&&... args) {
  // An event without a handler is skipped, since calling an empty std::function throws.
  if (event) event(std::forward<Args>(args)...);
}

// A transfer that broke off fails even with status 200, while one whose body was cut short is
// judged by its status like a complete one.
bool IsSuccess(const TransferOutcome& hop) {
  if (hop.end == TransferEnd::Broken) return false;
  return hop.ftp || (hop.status >= 200 && hop.status < 300);
}

}  // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() = default;

void HttpClient::Get(const std::string& url) {
  // The event loop runs inside Get, so a handler could ask for a second request.
  if (busy_) throw HttpError("a request is already under way");
  if (InputFileMode || OutputFileMode) throw HttpError("answers are kept in memory only");
  busy_ = true;
  // Frees the client on every way out, exceptions from Fail or a handler included; otherwise each
  // later Get would be refused.
  struct Release {
    bool& busy;
    ~Release() { busy = false; }
  } release{busy_};
  cancelRequested_ = false;
  counters_ = reported_ = {};
  // Taken once, outside the loop, so all hops share it: with the default 30000 ms, a first hop of
  // 20000 ms leaves 10000 ms for the rest.
  const auto deadline = Clock::now() + std::chrono::milliseconds(AttemptTimeOut);
  std::string target = url;
  for (int redirects = 0;; ++redirects) {
    const TransferOutcome hop = Fetch(target, redirects == 0, deadline);
    if (FollowsRedirect(hop, redirects)) {
      Disconnected(hop);
      target = hop.redirectUrl;
      continue;
    }
    // A redirect that is not followed, because a handler refused it or it is the eleventh, also
    // ends here. A status such as 302 lies outside 200 to 299, so it raises OnFailure and Get
    // returns without throwing.
    ReportAnswer(IsSuccess(hop));
    Disconnected(hop);
    return;
  }
}

void HttpClient::Cancel() {
  cancelRequested_ = true;
  Report(kCancelLevel, "Canceling");
}

TransferOutcome HttpClient::Fetch(const std::string& url, bool firstHop,
                                  Clock::time_point deadline) {
  const TransferOutcome hop = Transfer().Run(
      RequestFor(url, firstHop), {std::chrono::milliseconds(TimeOut), deadline},
      [this](TransferStep step, const TransferCounters& at) { RaiseStep(step, at); },
      [this] { return KeepGoing(); });
  // Data may have come since the last step event, so the final counts are copied before the
  // outcome is examined, for failed transfers too.
  reported_ = counters_;
  switch (hop.end) {
    case TransferEnd::Completed:
    case TransferEnd::BodyCut:
    case TransferEnd::Broken:
      return hop;
    default:
      Fail(hop);
  }
}

CurlTransfer& HttpClient::Transfer() {
  // Made for the first request, which is when libcurl is loaded.
  if (!transfer_) {
    try {
      transfer_ = std::make_unique<CurlTransfer>(Body, Header, counters_);
    } catch (const std::runtime_error& error) {  // libcurl cannot be loaded
      throw HttpError(error.what());
    }
  }
  return *transfer_;
}

TransferRequest HttpClient::RequestFor(const std::string& url, bool firstHop) const {
  TransferRequest request;
  request.url = url;
  request.port = Port;
  request.proxy = Proxy;
  request.proxyPort = ProxyPort;
  request.from = HeaderInfo.LocalMailAddress;
  request.userAgent = HeaderInfo.LocalProgram;
  request.referer = HeaderInfo.Referer;
  // The cookie and the credentials belong to the link's own host, and a
  // redirect may lead anywhere.
  if (firstHop) {
    request.cookie = HeaderInfo.Cookie;
    request.userId = HeaderInfo.UserId;
    request.password = HeaderInfo.Password;
  }
  return request;
}

void HttpClient::RaiseStep(TransferStep step, const TransferCounters& counters) {
  reported_ = counters;
  switch (step) {
    case TransferStep::HostResolved:
      return Raise(OnHostResolved);
    case TransferStep::Connected:
      return Raise(OnConnect);
    case TransferStep::Sent:
      return Raise(OnPacketSent);
    case TransferStep::Received:
      return Raise(OnPacketRecvd);
  }
}

bool HttpClient::KeepGoing() {
  Raise(ProcessMessages);
  // Read after the handler has run, so a Cancel made from the event loop takes effect in this same
  // check.
  return !cancelRequested_;
}

void HttpClient::Fail(const TransferOutcome& hop) {
  // At most one of these events comes before the exception. A link rejected before any connection
  // raises none.
  if (hop.end == TransferEnd::HostNotFound) {
    bool Handled = false;  // the host stays unknown whatever the handler says
    Raise(OnInvalidHost, Handled);
  } else if (hop.connected) {
    Raise(OnDisconnect);
  } else if (hop.end != TransferEnd::LinkRejected) {
    Raise(OnConnectionFailed);
  }
  throw HttpError(hop.error.empty() ? "the request failed" : hop.error);
}

bool HttpClient::FollowsRedirect(const TransferOutcome& hop, int redirects) {
  if (hop.redirectUrl.empty()) return false;
  bool Handled = false;
  Raise(OnRedirect, Handled);
  return !Handled && redirects < kMaxRedirects;
}

void HttpClient::ReportAnswer(bool succeeded) {
  Raise(succeeded ? OnSuccess : OnFailure, CmdType::Get);
  Report(kCompletedLevel, "Transaction Completed");
}

void HttpClient::Disconnected(const TransferOutcome& hop) {
  if (hop.connected) Raise(OnDisconnect);
}

void HttpClient::Report(int level, const std::string& status) {
  if (level <= ReportLevel) Raise(OnStatus, status);
}

}  // namespace vestrel
