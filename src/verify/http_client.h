// The HTTP client of the external-link verification: GETs that follow
// redirects, many at once on one libcurl multi handle whose connections they
// share, each telling an observer of its course as events and handing its
// result to a callback. Built on libcurl, which the first request loads.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "verify/accepted_statuses.h"
#include "verify/curl_transfer.h"
#include "verify/host_policy.h"

namespace vestrel {

/// The moments of a request that a front end shows as progress.
enum class HttpEvent {
  kHostResolved,      ///< the host name was looked up
  kInvalidHost,       ///< the host name could not be looked up
  kConnected,         ///< a connection was established
  kConnectionFailed,  ///< no connection could be established
  kPacketSent,        ///< request bytes went out
  kPacketReceived,    ///< answer bytes came in
  kRedirect,          ///< the answer is a redirect, which is followed
  kSucceeded,         ///< the final answer is a success
  kFailed,            ///< the final answer is not a success
  kStatus,            ///< a status text of the client's own
  kDisconnected,      ///< a connection was closed
};

/// Told of a request's events.
class HttpObserver {
 public:
  virtual ~HttpObserver() = default;
  /// `counters` are the byte counts as they stood when the event happened;
  /// `status` is the text of a kStatus event, empty for the others.
  virtual void Event(HttpEvent /*event*/, const TransferCounters& /*counters*/,
                     std::string_view /*status*/) {}
};

/// What one request came to.
struct HttpResult {
  /// An answer came: false when the host was not found, no connection could
  /// be made, a wait timed out, the request was cancelled or the link refused.
  bool answered = false;
  /// The final answer after redirects has an accepted status (2xx unless
  /// told otherwise), or an ftp transfer went through.
  bool succeeded = false;
  TransferEnd end = TransferEnd::Completed;
  long status = 0;    ///< the final answer's status code (ftp: its reply code)
  std::string error;  ///< why there was no answer, or why it was broken
  /// The final answer is a redirect that was not followed: one too many.
  bool tooManyRedirects = false;
  std::string retryAfter;  ///< the final answer's Retry-After value, else empty
  /// Where redirects led: the final answer's address, empty when none was
  /// followed; and whether every redirect followed was permanent (301, 308).
  std::string finalUrl;
  bool permanentRedirects = false;
  std::string mitigated;  ///< the final answer's cf-mitigated value, else empty
  /// The last answer's body (up to CurlTransfer::kBodyLimit bytes) and header
  /// lines, when the client keeps answers; else empty.
  std::string body;
  std::string header;
  TransferCounters counters;  ///< as they stood at the end, `sent` counting every hop
};

class HttpClient {
 public:
  /// Redirects followed within one request; one more is a failure.
  static constexpr int kMaxRedirects = 10;
  using Completion = std::function<void(const HttpResult&)>;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a request for `url` beside those under way; Pump carries it on,
  /// and hands its result to `done` once it is over. `observer` (may be null)
  /// hears its events and must outlive it.
  void Start(const std::string& url, HttpObserver* observer, Completion done);
  /// Moves every request under way on, waiting at most `wait` for something
  /// to happen: raises their events and hands over the results of those
  /// that ended, timed-out ones included.
  void Pump(std::chrono::milliseconds wait);
  /// Ends every request under way at once, each handing over its result as
  /// cancelled.
  void CancelAll();
  /// Requests under way.
  size_t running() const { return requests_.size(); }
  /// When a request to `host` may start: its policy's interval after the
  /// last one began (redirects included); the past when it may now.
  std::chrono::steady_clock::time_point ReadyAt(const std::string& host) const;

  // Request settings.
  RequestHeaders headers;
  std::string proxy;  ///< empty: the environment's (http_proxy, https_proxy, no_proxy)
  long proxyPort = 0;
  long port = 0;  ///< 0: the port that the link names or implies
  /// Addresses given for host names, as curl's --resolve takes them
  /// ("HOST:PORT:ADDRESS"); the others are looked up.
  std::vector<std::string> resolve;
  std::chrono::milliseconds idleTimeout{10000};  ///< longest any one wait may last
  std::chrono::milliseconds attemptTimeout{
      30000};  ///< longest one request may last, redirects included
  /// A hop whose answer brings fewer than lowSpeedLimit bytes a second for
  /// lowSpeedTime on end is cut (libcurl measures it); 0 cuts none.
  long lowSpeedLimit = 100;
  std::chrono::seconds lowSpeedTime{10};
  /// The statuses of a final answer that count as success.
  AcceptedStatuses accepted;
  /// What the user set for some hosts, over the settings above: each hop
  /// follows the policy of the host it goes to.
  HostPolicies policies;
  /// Highest level of the client's own status texts that become kStatus events.
  int reportLevel = 0;
  /// Keep each answer's body and header lines in its result.
  bool keepAnswers = false;

 private:
  class Request;

  CURLM* Multi(std::string& error);
  /// The start of a hop to `host` that its interval allows, now or later;
  /// taken, so that the next hop to it comes an interval after.
  std::chrono::steady_clock::time_point ReserveStart(const std::string& host,
                                                     std::chrono::milliseconds interval);

  std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi_;  ///< made by the first request
  std::vector<std::unique_ptr<Request>> requests_;       ///< under way
  bool busy_ = false;                                    ///< a Pump is under way
  /// The last start taken for each host that has an interval.
  std::unordered_map<std::string, std::chrono::steady_clock::time_point> lastStart_;
};

}  // namespace vestrel
