#include "verify/curl_transfer.h"

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "verify/curl_library.h"

namespace vestrel {
namespace {

using Clock = std::chrono::steady_clock;

/// Longest pause between two checks of the caller's event loop and flags.
constexpr std::chrono::milliseconds kSlice{20};

using UrlHandle = std::unique_ptr<CURLU, void (*)(CURLU*)>;

/// The link parsed as an absolute URL of a scheme that libcurl knows; null
/// when it is not one (no scheme is guessed for it).
UrlHandle ParseLink(const std::string& url) {
  UrlHandle parsed(Curl().url(), Curl().url_cleanup);
  if (parsed && Curl().url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    parsed.reset();
  return parsed;
}

/// True when the link names its host by name rather than by address, so that
/// a name lookup takes place.
bool HostIsName(CURLU* link) {
  char* host = nullptr;
  if (Curl().url_get(link, CURLUPART_HOST, &host, 0) != CURLUE_OK) return false;
  in_addr address{};
  const bool name = host[0] != '[' && inet_pton(AF_INET, host, &address) != 1;
  Curl().free(host);
  return name;
}

/// The redirect target without user name and password: libcurl puts the
/// request's own credentials into it, and they must not travel elsewhere.
std::string WithoutCredentials(const char* target) {
  UrlHandle parsed = ParseLink(target);
  char* url = nullptr;
  if (!parsed || Curl().url_set(parsed.get(), CURLUPART_USER, nullptr, 0) != CURLUE_OK ||
      Curl().url_set(parsed.get(), CURLUPART_PASSWORD, nullptr, 0) != CURLUE_OK ||
      Curl().url_get(parsed.get(), CURLUPART_URL, &url, 0) != CURLUE_OK)
    return target;
  std::string stripped = url;
  Curl().free(url);
  return stripped;
}

/// The value of a Content-Length header line, if the line is one and its value
/// a plain non-negative number.
std::optional<int64_t> ContentLength(std::string_view line) {
  constexpr std::string_view kName = "content-length:";
  if (line.size() < kName.size() || strncasecmp(line.data(), kName.data(), kName.size()) != 0)
    return std::nullopt;
  line.remove_prefix(kName.size());
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  int64_t length = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), length);
  if (error != std::errc() || length < 0) return std::nullopt;
  return length;
}

void SetText(CURL* easy, CURLoption option, const std::string& text) {
  if (!text.empty()) Curl().easy_setopt(easy, option, text.c_str());
}

}  // namespace

CurlTransfer::CurlTransfer(std::string& body, std::string& header, TransferCounters& counters)
    : body_(body),
      header_(header),
      counters_(counters),
      multi_(Curl().multi_init(), Curl().multi_cleanup),
      easy_(Curl().easy_init(), Curl().easy_cleanup),
      headers_(nullptr, Curl().slist_free_all) {
  if (!multi_ || !easy_) throw std::bad_alloc();
}

CurlTransfer::~CurlTransfer() = default;

void CurlTransfer::Configure(const TransferRequest& request) {
  const CurlLibrary& curl = Curl();
  CURL* easy = easy_.get();
  curl.easy_reset(easy);
  headers_.reset();
  curl.easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Each request opens and closes its own connection, so that the disconnect
  // event marks the end of every transaction.
  curl.easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  // A cancelled name lookup is left to finish on its own, not waited for.
  curl.easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText_);
  curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
  curl.easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, WriteHeader);
  curl.easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl.easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, SocketOpened);
  curl.easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
  curl.easy_setopt(easy, CURLOPT_PREREQFUNCTION, Connected);
  curl.easy_setopt(easy, CURLOPT_PREREQDATA, this);
  // The traffic callback counts the bytes sent; libcurl only calls it in
  // verbose mode, and then writes nothing elsewhere.
  curl.easy_setopt(easy, CURLOPT_VERBOSE, 1L);
  curl.easy_setopt(easy, CURLOPT_DEBUGFUNCTION, Traffic);
  curl.easy_setopt(easy, CURLOPT_DEBUGDATA, this);

  curl.easy_setopt(easy, CURLOPT_PORT, request.port);
  // An empty proxy text switches proxies off, the environment's included.
  curl.easy_setopt(easy, CURLOPT_PROXY, request.proxy.c_str());
  curl.easy_setopt(easy, CURLOPT_PROXYPORT, request.proxyPort);
  SetText(easy, CURLOPT_COOKIE, request.headers.cookie);
  SetText(easy, CURLOPT_USERAGENT, request.headers.userAgent);
  SetText(easy, CURLOPT_REFERER, request.headers.referer);
  if (!request.headers.from.empty()) {
    headers_.reset(curl.slist_append(nullptr, ("From: " + request.headers.from).c_str()));
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers_.get());
  }
  if (!request.headers.userId.empty() || !request.headers.password.empty()) {
    curl.easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl.easy_setopt(easy, CURLOPT_USERNAME, request.headers.userId.c_str());
    curl.easy_setopt(easy, CURLOPT_PASSWORD, request.headers.password.c_str());
  }
}

void CurlTransfer::ResetForRun(CURLU* link) {
  steps_.clear();
  body_.clear();
  header_.clear();
  counters_.received = 0;
  counters_.announced = 0;
  errorText_[0] = '\0';
  hostIsName_ = HostIsName(link);
  resolved_ = connected_ = bodyCut_ = headerTooLarge_ = false;
  Touch();
}

TransferOutcome CurlTransfer::Run(const TransferRequest& request, const TransferLimits& limits,
                                  const StepHandler& onStep,
                                  const std::function<bool()>& keepGoing) {
  const UrlHandle link = ParseLink(request.url);
  if (!link) return Rejected();
  Configure(request);
  ResetForRun(link.get());
  // Detaching ends the transfer and closes its connection, on every way out.
  struct Attachment {
    CURLM* multi;
    CURL* easy;
    ~Attachment() { Curl().multi_remove_handle(multi, easy); }
  } attachment{multi_.get(), easy_.get()};
  Curl().multi_add_handle(attachment.multi, attachment.easy);

  for (;;) {
    int running = 0;
    Curl().multi_perform(multi_.get(), &running);
    FlushSteps(onStep);
    int queued = 0;
    while (CURLMsg* message = Curl().multi_info_read(multi_.get(), &queued)) {
      if (message->msg == CURLMSG_DONE) {
        return Finish(Classify(message->data.result));
      }
    }
    if (!keepGoing()) return Finish(TransferEnd::Cancelled);
    if (TimedOut(limits)) return Finish(TransferEnd::TimedOut);
    Curl().multi_poll(multi_.get(), nullptr, 0, SliceMs(limits), nullptr);
  }
}

void CurlTransfer::FlushSteps(const StepHandler& onStep) {
  // Taken out first: a step's handler may run the caller's event loop.
  std::vector<NotedStep> steps;
  steps.swap(steps_);
  for (const NotedStep& noted : steps) onStep(noted.step, noted.counters);
}

void CurlTransfer::Note(TransferStep step) {
  // Consecutive byte-count steps are one event, with the latest counts.
  const bool countStep = step == TransferStep::Sent || step == TransferStep::Received;
  if (countStep && !steps_.empty() && steps_.back().step == step)
    steps_.back().counters = counters_;
  else
    steps_.push_back({step, counters_});
}

bool CurlTransfer::TimedOut(const TransferLimits& limits) const {
  const auto now = Clock::now();
  return now - lastActivity_ >= limits.idle || now >= limits.deadline;
}

int CurlTransfer::SliceMs(const TransferLimits& limits) const {
  const auto next = std::min(lastActivity_ + limits.idle, limits.deadline);
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
  return static_cast<int>(
      std::clamp<std::chrono::milliseconds::rep>(wait.count(), 1, kSlice.count()));
}

TransferOutcome CurlTransfer::Finish(TransferEnd end) {
  TransferOutcome outcome;
  outcome.end = end;
  outcome.connected = connected_;
  Curl().easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &outcome.status);
  char* scheme = nullptr;
  Curl().easy_getinfo(easy_.get(), CURLINFO_SCHEME, &scheme);
  outcome.ftp = scheme && strcasecmp(scheme, "ftp") == 0;
  if (end == TransferEnd::Completed || end == TransferEnd::BodyCut) {
    char* target = nullptr;
    Curl().easy_getinfo(easy_.get(), CURLINFO_REDIRECT_URL, &target);
    if (target) outcome.redirectUrl = WithoutCredentials(target);
  }
  if (end == TransferEnd::Cancelled)
    outcome.error = "the request was cancelled";
  else if (end == TransferEnd::TimedOut)
    outcome.error = "the server did not answer in time";
  else
    outcome.error = errorText_;
  return outcome;
}

TransferOutcome CurlTransfer::Rejected() {
  TransferOutcome outcome;
  outcome.end = TransferEnd::LinkRejected;
  outcome.error = "not an http, https or ftp link";
  return outcome;
}

TransferEnd CurlTransfer::Classify(CURLcode code) const {
  if (code == CURLE_OK) return TransferEnd::Completed;
  if (code == CURLE_WRITE_ERROR && bodyCut_) return TransferEnd::BodyCut;
  if (connected_) return TransferEnd::Broken;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return TransferEnd::HostNotFound;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return TransferEnd::LinkRejected;
    default:
      return TransferEnd::NotConnected;
  }
}

size_t CurlTransfer::WriteBody(char* data, size_t size, size_t count, void* self) {
  auto& transfer = *static_cast<CurlTransfer*>(self);
  const size_t length = size * count;
  const size_t kept = std::min(length, kBodyLimit - transfer.body_.size());
  transfer.body_.append(data, kept);
  transfer.counters_.received += static_cast<int64_t>(kept);
  transfer.Touch();
  transfer.Note(TransferStep::Received);
  // A short count ends the transfer; the answer's status still decides.
  if (kept < length) transfer.bodyCut_ = true;
  return kept;
}

size_t CurlTransfer::WriteHeader(char* data, size_t size, size_t count, void* self) {
  auto& transfer = *static_cast<CurlTransfer*>(self);
  const std::string_view line(data, size * count);
  transfer.Touch();
  if (line.starts_with("HTTP/")) {  // a new response, interim or final
    transfer.header_.clear();
    transfer.counters_.announced = 0;
    transfer.counters_.received = 0;
  }
  if (transfer.header_.size() + line.size() > kHeaderLimit) {
    transfer.headerTooLarge_ = true;
    return 0;
  }
  transfer.header_.append(line);
  if (const auto length = ContentLength(line)) transfer.counters_.announced = *length;
  return line.size();
}

int CurlTransfer::SocketOpened(void* self, curl_socket_t, curlsocktype) {
  auto& transfer = *static_cast<CurlTransfer*>(self);
  transfer.Touch();  // the wait for the connection starts now
  if (transfer.hostIsName_ && !transfer.resolved_) transfer.Note(TransferStep::HostResolved);
  transfer.resolved_ = true;
  return CURL_SOCKOPT_OK;
}

int CurlTransfer::Connected(void* self, char*, char*, int, int) {
  auto& transfer = *static_cast<CurlTransfer*>(self);
  transfer.Touch();
  transfer.connected_ = true;
  transfer.Note(TransferStep::Connected);
  return CURL_PREREQFUNC_OK;
}

int CurlTransfer::Traffic(CURL*, curl_infotype type, char*, size_t size, void* self) {
  auto& transfer = *static_cast<CurlTransfer*>(self);
  if (type == CURLINFO_TEXT) return 0;
  transfer.Touch();
  if (type == CURLINFO_HEADER_OUT || type == CURLINFO_DATA_OUT) {
    transfer.counters_.sent += static_cast<int64_t>(size);
    transfer.Note(TransferStep::Sent);
  }
  return 0;
}

}  // namespace vestrel
