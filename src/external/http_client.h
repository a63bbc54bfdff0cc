// The HTTP client of the external-link verification: a synchronous GET that
// keeps the front end's event loop running while it waits, reports the course
// of each request through events, and raises HttpError when a request cannot
// complete. Built on libcurl.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "external/curl_transfer.h"

namespace vestrel {

/// The command of the transaction that the success and failure events report.
enum class CmdType {
  Get,
  Options,
  Head,
  Post,
  Put,
  Patch,
  Copy,
  Move,
  Delete,
  Link,
  UnLink,
  Trace,
  Wrapped,
};

/// Raised by Get when the request cannot complete: the host is not found, the
/// connection is refused or times out, the request is cancelled, or the link is
/// empty or of an unsupported kind.
class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Optional request headers; an empty text sends nothing.
struct THeaderInfo {
  std::string Cookie;            ///< the Cookie header
  std::string LocalMailAddress;  ///< the From header
  std::string LocalProgram;      ///< the User-Agent header
  std::string Referer;           ///< the Referer header
  std::string UserId;            ///< basic authentication, with Password
  std::string Password;
};

class HttpClient {
 public:
  /// Redirects followed within one Get; one more is a failure.
  static constexpr int kMaxRedirects = 10;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Requests `url` and returns when the transaction is over, after reporting
  /// the answer through OnSuccess or OnFailure. Success: the final answer after
  /// redirects has a 2xx status, or an ftp transfer went through. Throws
  /// HttpError when no answer can be had.
  void Get(const std::string& url);

  /// Makes the waiting Get end with HttpError at its next check. Without a
  /// request under way it has no lasting effect.
  void Cancel();

  // Request settings.
  std::string Body;             ///< the answer's body, up to CurlTransfer::kBodyLimit bytes
  std::string Header;           ///< the answer's header lines
  bool InputFileMode = false;   ///< bodies go to files: not supported, Get refuses
  bool OutputFileMode = false;  ///< headers go to files: not supported, Get refuses
  int ReportLevel = 0;          ///< highest level of status texts given to OnStatus
  THeaderInfo HeaderInfo;
  std::string Proxy;  ///< empty: straight to the host
  int ProxyPort = 0;
  int TimeOut = 10000;         ///< ms that any one wait inside a request may last
  int Port = 0;                ///< 0: the port that the link names or implies
  int AttemptTimeOut = 30000;  ///< ms that one Get may last in all, redirects included

  /// The byte counts as they stood when the event being raised happened, and
  /// after each request its final counts; `sent` counts this Get.
  const TransferCounters& Counters() const { return reported_; }

  /// Serves the front end's pending events; called throughout every wait.
  std::function<void()> ProcessMessages;

  // Events, each raised on the caller's thread from inside Get or Cancel.
  std::function<void()> OnHostResolved;
  std::function<void(bool& Handled)> OnInvalidHost;
  std::function<void()> OnConnect;
  std::function<void()> OnConnectionFailed;
  std::function<void()> OnPacketSent;
  std::function<void()> OnPacketRecvd;
  /// Handled set to true keeps the redirect from being followed.
  std::function<void(bool& Handled)> OnRedirect;
  std::function<void(CmdType Cmd)> OnSuccess;
  std::function<void(CmdType Cmd)> OnFailure;
  std::function<void(const std::string& Status)> OnStatus;
  std::function<void()> OnDisconnect;

 private:
  TransferOutcome Fetch(const std::string& url, bool firstHop,
                        std::chrono::steady_clock::time_point deadline);
  CurlTransfer& Transfer();
  TransferRequest RequestFor(const std::string& url, bool firstHop) const;
  void RaiseStep(TransferStep step, const TransferCounters& counters);
  bool KeepGoing();
  [[noreturn]] void Fail(const TransferOutcome& hop);
  bool FollowsRedirect(const TransferOutcome& hop, int redirects);
  void ReportAnswer(bool succeeded);
  void Disconnected(const TransferOutcome& hop);
  void Report(int level, const std::string& status);

  TransferCounters counters_;  ///< written by the transfer as data comes
  TransferCounters reported_;
  std::unique_ptr<CurlTransfer> transfer_;  ///< made by the first request
  bool busy_ = false;
  bool cancelRequested_ = false;
};

}  // namespace vestrel
