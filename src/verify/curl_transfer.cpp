#include "verify/curl_transfer.h"

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "verify/curl_library.h"

namespace vestrel {
namespace {

using Clock = std::chrono::steady_clock;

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

/// The value of header line `line` when it is the header `name` (given in
/// lower case with its colon), without the blanks around it.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name) {
  if (line.size() < name.size() || strncasecmp(line.data(), name.data(), name.size()) != 0)
    return std::nullopt;
  line.remove_prefix(name.size());
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() &&
         (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.remove_suffix(1);
  return line;
}

/// The value of a Content-Length header line, if the line is one and its value
/// a plain non-negative number.
std::optional<int64_t> ContentLength(std::string_view line) {
  const std::optional<std::string_view> value = HeaderValue(line, "content-length:");
  if (!value) return std::nullopt;
  int64_t length = 0;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
  if (error != std::errc() || length < 0) return std::nullopt;
  return length;
}

/// Longest Retry-After value kept: a longer one is no date or number.
constexpr size_t kRetryAfterMax = 64;

/// Adds `line` to `list`; on failure the list stays as it was.
void Append(std::unique_ptr<curl_slist, void (*)(curl_slist*)>& list, const std::string& line) {
  if (curl_slist* grown = Curl().slist_append(list.get(), line.c_str())) {
    (void)list.release();
    list.reset(grown);
  }
}

void SetText(CURL* easy, CURLoption option, const std::string& text) {
  if (!text.empty()) Curl().easy_setopt(easy, option, text.c_str());
}

}  // namespace

std::string HostOf(const std::string& url) {
  std::string why;
  if (!CurlUsable(why)) return {};
  const UrlHandle link = ParseLink(url);
  char* host = nullptr;
  if (!link || Curl().url_get(link.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return {};
  std::string lower = host;
  Curl().free(host);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::string DefaultUserAgent() {
  return "Vestrel/" VESTREL_VERSION;
}

CurlTransfer::CurlTransfer(TransferCounters& counters, void* owner)
    : counters_(counters),
      owner_(owner),
      easy_(Curl().easy_init(), Curl().easy_cleanup),
      headers_(nullptr, Curl().slist_free_all),
      resolve_(nullptr, Curl().slist_free_all) {
  if (!easy_) throw std::bad_alloc();
}

CurlTransfer::~CurlTransfer() {
  Detach();
}

void CurlTransfer::Configure(const TransferRequest& request) {
  const CurlLibrary& curl = Curl();
  CURL* easy = easy_.get();
  curl.easy_reset(easy);
  headers_.reset();
  resolve_.reset();
  curl.easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl.easy_setopt(easy, CURLOPT_PRIVATE, owner_);
  curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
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
  for (const std::string& entry : request.resolve) Append(resolve_, entry);
  if (resolve_) curl.easy_setopt(easy, CURLOPT_RESOLVE, resolve_.get());
  // A trickle (a header line every few seconds, say) keeps every wait short
  // and would hold the attempt to its end: libcurl measures its speed.
  lowSpeedLimit_ = request.lowSpeedLimit;
  lowSpeedTime_ = request.lowSpeedTime;
  if (lowSpeedLimit_ > 0) {
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, lowSpeedLimit_);
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, lowSpeedTime_);
  }
  // Without a proxy of its own the request follows http_proxy, https_proxy
  // and no_proxy, as libcurl reads them.
  if (!request.proxy.empty()) {
    curl.easy_setopt(easy, CURLOPT_PROXY, request.proxy.c_str());
    curl.easy_setopt(easy, CURLOPT_PROXYPORT, request.proxyPort);
  }
  SetText(easy, CURLOPT_COOKIE, request.headers.cookie);
  SetText(easy, CURLOPT_USERAGENT, request.headers.userAgent);
  SetText(easy, CURLOPT_REFERER, request.headers.referer);
  if (!request.headers.from.empty()) Append(headers_, "From: " + request.headers.from);
  for (const std::string& line : request.extraHeaders) Append(headers_, line);
  if (headers_) curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers_.get());
  if (!request.headers.userId.empty() || !request.headers.password.empty()) {
    curl.easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl.easy_setopt(easy, CURLOPT_USERNAME, request.headers.userId.c_str());
    curl.easy_setopt(easy, CURLOPT_PASSWORD, request.headers.password.c_str());
  }
}

void CurlTransfer::ResetForRun(CURLU* link, bool keepAnswer) {
  steps_.clear();
  body_.clear();
  header_.clear();
  bodyBytes_ = headerBytes_ = 0;
  retryAfter_.clear();
  mitigated_.clear();
  counters_.received = 0;
  counters_.announced = 0;
  errorText_[0] = '\0';
  keepAnswer_ = keepAnswer;
  hostIsName_ = HostIsName(link);
  resolved_ = connected_ = bodyCut_ = headerTooLarge_ = false;
  Touch();
}

bool CurlTransfer::Start(CURLM* multi, const TransferRequest& request) {
  Detach();
  const UrlHandle link = ParseLink(request.url);
  if (!link) return false;
  Configure(request);
  ResetForRun(link.get(), request.keepAnswer);
  if (Curl().multi_add_handle(multi, easy_.get()) != CURLM_OK) return false;
  multi_ = multi;
  return true;
}

void CurlTransfer::Detach() {
  // Detaching ends the transfer; its connection goes back to the multi
  // handle's pool when it is whole, and is closed when it is not.
  if (multi_ != nullptr) Curl().multi_remove_handle(multi_, easy_.get());
  multi_ = nullptr;
}

TransferOutcome CurlTransfer::Finish(CURLcode code) {
  return Outcome(Classify(code));
}

TransferOutcome CurlTransfer::End(TransferEnd end) {
  return Outcome(end);
}

std::vector<NotedStep> CurlTransfer::TakeSteps() {
  std::vector<NotedStep> steps;
  steps.swap(steps_);
  return steps;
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
  return Clock::now() >= TimeoutAt(limits);
}

Clock::time_point CurlTransfer::TimeoutAt(const TransferLimits& limits) const {
  return std::min(lastActivity_ + limits.idle, limits.deadline);
}

TransferOutcome CurlTransfer::Outcome(TransferEnd end) {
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
  outcome.retryAfter = retryAfter_;
  outcome.mitigated = mitigated_;
  if (end == TransferEnd::Cancelled)
    outcome.error = "the request was cancelled";
  else if (end == TransferEnd::TimedOut)
    outcome.error = "the server did not answer in time";
  else if (end == TransferEnd::TooSlow)
    outcome.error = "the answer trickled below " + std::to_string(lowSpeedLimit_) +
                    " bytes/s for " + std::to_string(lowSpeedTime_) + " s";
  else if (end == TransferEnd::Malformed && headerTooLarge_)
    outcome.error = "the answer's header is too large";
  else
    outcome.error = errorText_;
  Detach();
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
  // Of libcurl's own time-outs only two apply: its default one for the
  // connection, before there is one, and the low-speed limit, after.
  if (code == CURLE_OPERATION_TIMEDOUT && connected_ && lowSpeedLimit_ > 0)
    return TransferEnd::TooSlow;
  if (connected_) {
    const bool malformed = headerTooLarge_ || code == CURLE_WEIRD_SERVER_REPLY ||
                           code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_HTTP2 ||
                           code == CURLE_BAD_CONTENT_ENCODING;
    return malformed ? TransferEnd::Malformed : TransferEnd::Broken;
  }
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return TransferEnd::HostNotFound;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return TransferEnd::LinkRejected;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return TransferEnd::TlsFailed;
    default:
      return TransferEnd::NotConnected;
  }
}

size_t CurlTransfer::WriteBody(char* data, size_t size, size_t count, void* self) {
  auto& transfer = *static_cast<CurlTransfer*>(self);
  const size_t length = size * count;
  const size_t kept = std::min(length, kBodyLimit - transfer.bodyBytes_);
  if (transfer.keepAnswer_) transfer.body_.append(data, kept);
  transfer.bodyBytes_ += kept;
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
    transfer.headerBytes_ = 0;
    transfer.retryAfter_.clear();
    transfer.mitigated_.clear();
    transfer.counters_.announced = 0;
    transfer.counters_.received = 0;
  }
  if (transfer.headerBytes_ + line.size() > kHeaderLimit) {
    transfer.headerTooLarge_ = true;
    return 0;
  }
  transfer.headerBytes_ += line.size();
  if (transfer.keepAnswer_) transfer.header_.append(line);
  if (const auto length = ContentLength(line)) transfer.counters_.announced = *length;
  if (const auto value = HeaderValue(line, "retry-after:");
      value && value->size() <= kRetryAfterMax)
    transfer.retryAfter_ = *value;
  // A bot wall says so here (Cloudflare's "challenge").
  if (const auto value = HeaderValue(line, "cf-mitigated:");
      value && value->size() <= kRetryAfterMax)
    transfer.mitigated_ = *value;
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
