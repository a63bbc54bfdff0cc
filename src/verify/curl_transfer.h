// One request over libcurl's multi interface, polled in short slices so that
// the caller's event loop keeps running while it waits. The transfer keeps
// what it receives within fixed bounds and reports its progress as steps that
// the caller turns into events outside libcurl's callbacks.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vestrel {

/// Optional request headers; an empty text sends nothing.
struct RequestHeaders {
  std::string cookie;
  std::string from;
  std::string userAgent;
  std::string referer;
  std::string userId;  ///< with password: basic authentication
  std::string password;
};

/// What a request sends besides the link itself.
struct TransferRequest {
  std::string url;
  long port = 0;      ///< 0: the link's own port
  std::string proxy;  ///< empty: straight to the host, whatever the environment says
  long proxyPort = 0;
  RequestHeaders headers;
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

/// The moments of a transfer that the caller reports as events.
enum class TransferStep { HostResolved, Connected, Sent, Received };

/// Called for each step with the byte counts as they stood at that moment.
using StepHandler = std::function<void(TransferStep, const TransferCounters&)>;

/// How a transfer ended.
enum class TransferEnd {
  Completed,     ///< the whole answer arrived
  BodyCut,       ///< the answer's body reached the memory bound and the transfer was ended
  Broken,        ///< connected, but the answer was malformed, oversized or cut off
  HostNotFound,  ///< the host name could not be looked up
  NotConnected,  ///< no connection could be established (refused, TLS failure, ...)
  LinkRejected,  ///< the link is empty, malformed or of an unsupported kind
  TimedOut,      ///< a wait or the whole attempt took too long
  Cancelled,     ///< the caller asked to stop
};

struct TransferOutcome {
  TransferEnd end = TransferEnd::Completed;
  long status = 0;          ///< the last response's status code (ftp: its reply code)
  bool ftp = false;         ///< the link was an ftp link
  bool connected = false;   ///< a connection was established
  std::string redirectUrl;  ///< absolute target of a redirect answer, else empty
  std::string error;        ///< why the transfer ended, when it did not complete
};

class CurlTransfer {
 public:
  /// Bounds on what one response may put into memory.
  static constexpr size_t kBodyLimit = size_t{1} << 20;
  static constexpr size_t kHeaderLimit = size_t{1} << 20;

  /// The body and header of each response go into `body` and `header`.
  CurlTransfer(std::string& body, std::string& header, TransferCounters& counters);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  /// Runs one request to its end. `onStep` is called for each progress step
  /// and `keepGoing` once per slice; the transfer is cancelled when
  /// `keepGoing` returns false.
  TransferOutcome Run(const TransferRequest& request, const TransferLimits& limits,
                      const StepHandler& onStep, const std::function<bool()>& keepGoing);

 private:
  void Configure(const TransferRequest& request);
  void ResetForRun(CURLU* link);
  void FlushSteps(const StepHandler& onStep);
  void Note(TransferStep step);
  void Touch() { lastActivity_ = std::chrono::steady_clock::now(); }
  bool TimedOut(const TransferLimits& limits) const;
  int SliceMs(const TransferLimits& limits) const;
  TransferOutcome Finish(TransferEnd end);
  static TransferOutcome Rejected();
  TransferEnd Classify(CURLcode code) const;

  static size_t WriteBody(char* data, size_t size, size_t count, void* self);
  static size_t WriteHeader(char* data, size_t size, size_t count, void* self);
  static int SocketOpened(void* self, curl_socket_t socket, curlsocktype purpose);
  static int Connected(void* self, char* primaryIp, char* localIp, int primaryPort, int localPort);
  static int Traffic(CURL* handle, curl_infotype type, char* data, size_t size, void* self);

  std::string& body_;
  std::string& header_;
  TransferCounters& counters_;

  std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi_;
  std::unique_ptr<CURL, void (*)(CURL*)> easy_;
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers_;
  char errorText_[CURL_ERROR_SIZE] = {};

  // State of the run under way.
  struct NotedStep {
    TransferStep step;
    TransferCounters counters;
  };
  std::vector<NotedStep> steps_;
  std::chrono::steady_clock::time_point lastActivity_;
  bool hostIsName_ = false;
  bool resolved_ = false;
  bool connected_ = false;
  bool bodyCut_ = false;
  bool headerTooLarge_ = false;
};

}  // namespace vestrel
