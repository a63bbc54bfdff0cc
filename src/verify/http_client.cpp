/*
 * Runs one GET as a chain of hops over a single reused transfer object. Get takes one deadline for
 * the whole chain, then loops: Fetch runs a hop, its progress steps come back through RaiseStep as
 * events, and the outcome leads to Unanswered, to the next redirect target or to the final
 * verdict. The observer and the busy mark are set only while Get runs. Events carry the counts in
 * reported_, so that member has to be brought up to date before Raise is called.
 */
#include "verify/http_client.h"

#include <stdexcept>

namespace vestrel {
namespace {

using Clock = std::chrono::steady_clock;

// Levels of the client's own status texts; kStatus events come for those not
// above reportLevel.
constexpr int kCompletedLevel = 1;

// A broken answer fails even with status 200, while a body cut at the memory bound still succeeds
// if its status is 2xx. Ftp reply codes are not held to the 2xx range.
bool IsSuccess(const TransferOutcome& hop) {
  if (hop.end == TransferEnd::Broken) return false;
  return hop.ftp || (hop.status >= 200 && hop.status < 300);
}

bool IsAnswer(TransferEnd end) {
  return end == TransferEnd::Completed || end == TransferEnd::BodyCut || end == TransferEnd::Broken;
}

}  // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() = default;

HttpResult HttpClient::Get(const std::string& url, HttpObserver* observer) {
  // The event loop runs inside Get, so a handler could ask for a second request.
  if (busy_) return {false, false, TransferEnd::LinkRejected, 0, "a request is already under way"};
  busy_ = true;
  observer_ = observer;
  // The destructor clears both members on every way out, exceptions included. Otherwise later
  // calls would be refused and the caller's observer would be kept after Get has returned.
  struct Release {
    HttpClient& client;
    ~Release() {
      client.busy_ = false;
      client.observer_ = nullptr;
    }
  } release{*this};
  counters_ = reported_ = {};
  const auto deadline = Clock::now() + attemptTimeout;
  std::string target = url;
  for (int redirects = 0;; ++redirects) {
    const TransferOutcome hop = Fetch(target, redirects == 0, deadline);
    if (!IsAnswer(hop.end)) return Unanswered(hop);
    // The index counts the redirects already followed, so 0 to 9 go on. At 10 FollowsRedirect
    // returns false, and that redirect answer is judged as the final one.
    if (FollowsRedirect(hop, redirects)) {
      Disconnected(hop);
      target = hop.redirectUrl;
      continue;
    }
    const bool succeeded = IsSuccess(hop);
    Raise(succeeded ? HttpEvent::kSucceeded : HttpEvent::kFailed);
    Report(kCompletedLevel, "Transaction Completed");
    Disconnected(hop);
    return {true, succeeded, hop.end, hop.status, hop.error};
  }
}

TransferOutcome HttpClient::Fetch(const std::string& url, bool firstHop,
                                  Clock::time_point deadline) {
  TransferOutcome failed;
  CurlTransfer* transfer = Transfer(failed.error);
  if (transfer == nullptr) {
    failed.end = TransferEnd::LinkRejected;
    return failed;
  }
  const TransferOutcome hop = transfer->Run(
      RequestFor(url, firstHop), {idleTimeout, deadline},
      [this](TransferStep step, const TransferCounters& at) { RaiseStep(step, at); },
      [this] { return observer_ == nullptr || observer_->KeepGoing(); });
  // Bytes may have been counted since the last step, so the closing events and counters() take the
  // final figures.
  reported_ = counters_;
  return hop;
}

CurlTransfer* HttpClient::Transfer(std::string& error) {
  // Made for the first request, which is when libcurl is loaded.
  if (!transfer_) {
    try {
      // If the constructor throws, transfer_ stays empty and the next Get tries again.
      transfer_ = std::make_unique<CurlTransfer>(body_, header_, counters_);
    } catch (const std::runtime_error& failure) {  // libcurl cannot be loaded
      error = failure.what();
      return nullptr;
    }
  }
  return transfer_.get();
}

TransferRequest HttpClient::RequestFor(const std::string& url, bool firstHop) const {
  TransferRequest request;
  request.url = url;
  request.port = port;
  request.proxy = proxy;
  request.proxyPort = proxyPort;
  request.headers = headers;
  // The cookie and the credentials belong to the link's own host, and a
  // redirect may lead anywhere.
  if (!firstHop) {
    request.headers.cookie.clear();
    request.headers.userId.clear();
    request.headers.password.clear();
  }
  return request;
}

void HttpClient::Raise(HttpEvent event, std::string_view status) {
  if (observer_ != nullptr) observer_->Event(event, reported_, status);
}

void HttpClient::RaiseStep(TransferStep step, const TransferCounters& counters) {
  // Stored first because Raise hands out reported_. The step's own snapshot is used, since
  // counters_ may already have moved on when the step is delivered.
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

// The order of the tests matters: a connected hop that timed out or was cancelled reports a
// disconnection, not a failed connection. A rejected link raises no event.
HttpResult HttpClient::Unanswered(const TransferOutcome& hop) {
  if (hop.end == TransferEnd::HostNotFound) {
    Raise(HttpEvent::kInvalidHost);
  } else if (hop.connected) {
    Raise(HttpEvent::kDisconnected);
  } else if (hop.end != TransferEnd::LinkRejected) {
    Raise(HttpEvent::kConnectionFailed);
  }
  return {false, false, hop.end, hop.status, hop.error.empty() ? "the request failed" : hop.error};
}

bool HttpClient::FollowsRedirect(const TransferOutcome& hop, int redirects) {
  if (hop.redirectUrl.empty()) return false;
  Raise(HttpEvent::kRedirect);
  return redirects < kMaxRedirects;
}

void HttpClient::Disconnected(const TransferOutcome& hop) {
  if (hop.connected) Raise(HttpEvent::kDisconnected);
}

void HttpClient::Report(int level, std::string_view status) {
  // At the default reportLevel of 0 the level 1 completion text is not raised.
  if (level <= reportLevel) Raise(HttpEvent::kStatus, status);
}

}  // namespace vestrel
