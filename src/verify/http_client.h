// The HTTP client of the external-link verification: a synchronous GET that
// keeps the front end's event loop running while it waits, tells an observer
// of the course of each request as events, and returns what happened. Built
// on libcurl, which the first request loads.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "verify/curl_transfer.h"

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

/// Told of a request's events; asked throughout every wait whether to go on.
class HttpObserver {
 public:
  virtual ~HttpObserver() = default;
  /// `counters` are the byte counts as they stood when the event happened;
  /// `status` is the text of a kStatus event, empty for the others.
  virtual void Event(HttpEvent /*event*/, const TransferCounters& /*counters*/,
                     std::string_view /*status*/) {}
  /// Runs the front end's pending events; false cancels the request.
  virtual bool KeepGoing() { return true; }
};

/// What one Get came to.
struct HttpResult {
  /// An answer came: false when the host was not found, no connection could
  /// be made, a wait timed out, the request was cancelled or the link refused.
  bool answered = false;
  /// The final answer after redirects has a 2xx status, or an ftp transfer
  /// went through.
  bool succeeded = false;
  TransferEnd end = TransferEnd::Completed;
  long status = 0;    ///< the final answer's status code (ftp: its reply code)
  std::string error;  ///< why there was no answer, or why it was broken
};

class HttpClient {
 public:
  /// Redirects followed within one Get; one more is a failure.
  static constexpr int kMaxRedirects = 10;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Requests `url`, following redirects, and returns when the transaction is
  /// over. `observer` (may be null) hears the request's events and is asked
  /// whether to go on. A Get asked for while one is under way (from inside
  /// the event loop) is refused: it returns unanswered at once.
  HttpResult Get(const std::string& url, HttpObserver* observer = nullptr);

  // Request settings.
  RequestHeaders headers;
  std::string proxy;  ///< empty: straight to the host, whatever the environment says
  long proxyPort = 0;
  long port = 0;                                 ///< 0: the port that the link names or implies
  std::chrono::milliseconds idleTimeout{10000};  ///< longest any one wait may last
  std::chrono::milliseconds attemptTimeout{
      30000};  ///< longest one Get may last, redirects included
  /// Highest level of the client's own status texts that become kStatus events.
  int reportLevel = 0;

  /// The last answer's body (up to CurlTransfer::kBodyLimit bytes) and header lines.
  const std::string& body() const { return body_; }
  const std::string& header() const { return header_; }
  /// The byte counts after the last Get; `sent` counts the whole Get.
  const TransferCounters& counters() const { return reported_; }

 private:
  TransferOutcome Fetch(const std::string& url, bool firstHop,
                        std::chrono::steady_clock::time_point deadline);
  CurlTransfer* Transfer(std::string& error);
  TransferRequest RequestFor(const std::string& url, bool firstHop) const;
  void Raise(HttpEvent event, std::string_view status = {});
  void RaiseStep(TransferStep step, const TransferCounters& counters);
  HttpResult Unanswered(const TransferOutcome& hop);
  bool FollowsRedirect(const TransferOutcome& hop, int redirects);
  void Disconnected(const TransferOutcome& hop);
  void Report(int level, std::string_view status);

  HttpObserver* observer_ = nullptr;  ///< of the Get under way
  std::string body_;
  std::string header_;
  TransferCounters counters_;  ///< written by the transfer as data comes
  TransferCounters reported_;
  std::unique_ptr<CurlTransfer> transfer_;  ///< made by the first request
  bool busy_ = false;
};

}  // namespace vestrel
