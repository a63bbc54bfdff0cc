// One request, one hop, as an easy handle on a libcurl multi handle that the
// owner drives: many transfers share the multi handle and its connections.
// The transfer keeps what it receives within fixed bounds and reports its
// progress as steps that the owner turns into events outside libcurl's
// callbacks.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vestrel {

/// The User-Agent that requests send unless told otherwise.
std::string DefaultUserAgent();

/// The host that `url` names, in lower case; empty when `url` is not a link
/// that libcurl parses, or libcurl cannot be loaded.
std::string HostOf(const std::string& url);

/// Optional request headers; an empty text sends nothing.
struct RequestHeaders {
  std::string cookie;
  std::string from;
  std::string userAgent = DefaultUserAgent();
  std::string referer;
  std::string userId;  ///< with password: basic authentication
  std::string password;
};

/// What a request sends besides the link itself.
struct TransferRequest {
  std::string url;
  long port = 0;      ///< 0: the link's own port
  std::string proxy;  ///< empty: the environment's proxy settings, as libcurl reads them
  long proxyPort = 0;
  RequestHeaders headers;
  /// Header lines of the host's own ("Name: value"), for this hop only.
  std::vector<std::string> extraHeaders;
  /// Addresses given for host names instead of a lookup, as curl's --resolve
  /// takes them ("HOST:PORT:ADDRESS").
  std::vector<std::string> resolve;
  /// Keep the answer's body and header lines; without it only their sizes
  /// and the Retry-After header are kept.
  bool keepAnswer = false;
  /// A transfer that brings fewer than lowSpeedLimit bytes a second for
  /// lowSpeedTime seconds on end is cut; a limit of 0 cuts none.
  long lowSpeedLimit = 0;
  long lowSpeedTime = 0;
};

struct TransferLimits {
  std::chrono::milliseconds idle;                  ///< longest wait for anything to happen
  std::chrono::steady_clock::time_point deadline;  ///< end of the whole attempt
};

/// The byte counts of the transfer under way.
struct TransferCounters {
  int64_t received = 0;   ///< body bytes of the current response
  int64_t announced = 0;  ///< Content-Length of the current response, 0 when absent
  int64_t sent = 0;       ///< request bytes sent
};

/// The moments of a transfer that the owner reports as events.
enum class TransferStep { HostResolved, Connected, Sent, Received };

/// A step with the byte counts as they stood at that moment.
struct NotedStep {
  TransferStep step;
  TransferCounters counters;
};

/// How a transfer ended.
enum class TransferEnd {
  Completed,     ///< the whole answer arrived
  BodyCut,       ///< the answer's body reached the memory bound and the transfer was ended
  Broken,        ///< connected, but the connection was reset or the answer cut off
  Malformed,     ///< connected, but the answer is not valid HTTP or its header is oversized
  HostNotFound,  ///< the host name could not be looked up
  NotConnected,  ///< no connection could be established (refused, unreachable, ...)
  TlsFailed,     ///< the TLS handshake failed, the server's certificate included
  LinkRejected,  ///< the link is empty, malformed or of an unsupported kind
  TimedOut,      ///< a wait or the whole attempt took too long
  TooSlow,       ///< connected, but the answer came below the low-speed limit for too long
  Cancelled,     ///< the owner asked to stop
};

struct TransferOutcome {
  TransferEnd end = TransferEnd::Completed;
  long status = 0;          ///< the last response's status code (ftp: its reply code)
  bool ftp = false;         ///< the link was an ftp link
  bool connected = false;   ///< a connection was established or reused
  std::string redirectUrl;  ///< absolute target of a redirect answer, else empty
  std::string retryAfter;   ///< the last response's Retry-After value, else empty
  std::string mitigated;    ///< the last response's cf-mitigated value, else empty
  std::string error;        ///< why the transfer ended, when it did not complete
};

class CurlTransfer {
 public:
  /// Bounds on what one response may put into memory. The header's is below
  /// libcurl's own (300 KiB), so that an oversized header is told apart from
  /// a reset.
  static constexpr size_t kBodyLimit = size_t{1} << 20;
  static constexpr size_t kHeaderLimit = size_t{256} << 10;

  /// The byte counts go to `counters`, which outlive the transfer; `owner`
  /// is what the multi handle's messages lead back to (CURLINFO_PRIVATE).
  CurlTransfer(TransferCounters& counters, void* owner);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  /// Adds the request to `multi`. False when the link is not one that
  /// libcurl takes; nothing was added then.
  bool Start(CURLM* multi, const TransferRequest& request);
  /// The outcome of the transfer that libcurl reported done with `code`;
  /// the transfer leaves the multi handle.
  TransferOutcome Finish(CURLcode code);
  /// Ends the transfer under way before libcurl did (a time-out, a stop).
  TransferOutcome End(TransferEnd end);
  /// The outcome of a link that Start refused.
  static TransferOutcome Rejected();

  bool TimedOut(const TransferLimits& limits) const;
  /// When the transfer times out unless something happens before.
  std::chrono::steady_clock::time_point TimeoutAt(const TransferLimits& limits) const;
  /// The steps noted since the last call, oldest first.
  std::vector<NotedStep> TakeSteps();

  /// The last answer's body (up to kBodyLimit bytes) and header lines, when kept.
  const std::string& body() const { return body_; }
  const std::string& header() const { return header_; }

 private:
  void Configure(const TransferRequest& request);
  void ResetForRun(CURLU* link, bool keepAnswer);
  void Detach();
  void Note(TransferStep step);
  void Touch() { lastActivity_ = std::chrono::steady_clock::now(); }
  TransferOutcome Outcome(TransferEnd end);
  TransferEnd Classify(CURLcode code) const;

  static size_t WriteBody(char* data, size_t size, size_t count, void* self);
  static size_t WriteHeader(char* data, size_t size, size_t count, void* self);
  static int SocketOpened(void* self, curl_socket_t socket, curlsocktype purpose);
  static int Connected(void* self, char* primaryIp, char* localIp, int primaryPort, int localPort);
  static int Traffic(CURL* handle, curl_infotype type, char* data, size_t size, void* self);

  TransferCounters& counters_;
  void* owner_;
  CURLM* multi_ = nullptr;  ///< the multi handle the transfer is on, while it is
  std::unique_ptr<CURL, void (*)(CURL*)> easy_;
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers_;
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> resolve_;
  char errorText_[CURL_ERROR_SIZE] = {};

  // State of the run under way.
  std::vector<NotedStep> steps_;
  std::string body_;
  std::string header_;
  size_t bodyBytes_ = 0;    ///< of the current response, kept or not
  size_t headerBytes_ = 0;  ///< of the current response, kept or not
  std::string retryAfter_;
  std::string mitigated_;
  std::chrono::steady_clock::time_point lastActivity_;
  bool keepAnswer_ = false;
  long lowSpeedLimit_ = 0;
  long lowSpeedTime_ = 0;
  bool hostIsName_ = false;
  bool resolved_ = false;
  bool connected_ = false;
  bool bodyCut_ = false;
  bool headerTooLarge_ = false;
};

}  // namespace vestrel
