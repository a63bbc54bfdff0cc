// The verification of the external links: each distinct URL that the last
// check recorded is requested once, many at once but few to any one host,
// and tried again (by default up to five attempts, with growing pauses) only
// when a failure may pass; its verdict, confirmed or not with the reason, goes
// to every record of it, handed over in table order. The front end shows the
// progress and says when to stop; a time limit, when set, ends the
// verification with the links not finished by then unconfirmed.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/check_tables.h"
#include "engine/findings.h"
#include "engine/notices.h"
#include "engine/stop_request.h"
#include "verify/http_client.h"
#include "verify/verdict_cache.h"

namespace vestrel {

/// Attempts per distinct URL after the first, at most, unless told otherwise.
inline constexpr int32_t kDefaultRetries = 4;

/// The front end's side of a verification. Its StopRequested is asked after
/// each ServeEvents; once true, every request under way is cancelled.
class VerifyProgress : public StopRequest {
 public:
  /// The link whose request started last (the window's status panel 0).
  virtual void Requesting(std::string_view /*url*/) {}
  /// The latest progress text of any request (status panel 1).
  virtual void Progress(std::string_view /*text*/) {}
  /// A request that failed waits `pause` before it is tried again.
  virtual void Waiting(std::chrono::milliseconds /*pause*/) {}
  /// Runs the front end's pending events: the window repaints and takes
  /// clicks, the command line notices Ctrl-C. Called at least every 50 ms.
  virtual void ServeEvents() {}
};

struct VerifyOptions {
  int32_t jobs = 16;    ///< requests under way at once
  int32_t perHost = 2;  ///< of those, to any one host (the link's, redirects included)
  /// The pause before the second attempt; it doubles for each further one,
  /// and each pause is drawn between its half and its whole.
  std::chrono::milliseconds backoff{1000};
  /// The longest Retry-After waited for; a longer one leaves the link unconfirmed.
  std::chrono::seconds retryAfterLimit{60};
  /// Attempts after the first that a failure that may pass gets, at most.
  int32_t retries = kDefaultRetries;
  /// How long the whole verification may last; 0 for no limit. When it has
  /// passed, every request under way is cancelled and each link not finished
  /// is unconfirmed with `timeLimitReason`.
  std::chrono::milliseconds timeLimit{0};
  std::string timeLimitReason = "not finished within the time limit";
  /// Confirmations of earlier runs, consulted before and fed after each
  /// request; none when null.
  VerdictCache* cache = nullptr;
  /// Verifications in a row that a link must fail, with a cache, before it
  /// counts as failing; 1: the first.
  int32_t failAfter = 1;
  /// The language of the progress texts.
  texts::Language language = texts::Language::kJapanese;
  /// When set, each http:// link's other form (HttpsFormOf) is requested
  /// too, and a link whose other form is confirmed gets it as its httpsUrl.
  std::function<std::string(const std::string&)> httpsForm{};
};

struct VerifySummary {
  int32_t confirmed = 0;    ///< links confirmed, by this run or an earlier one
  int32_t unconfirmed = 0;  ///< links verified and not confirmed, the blocked ones included
  int32_t blocked = 0;      ///< of those, links that a wall against robots answered
  /// Of the unconfirmed ones not blocked, links that failed at least the
  /// failing runs in a row that count (all of them without a cache).
  int32_t failing = 0;
  int32_t requests = 0;    ///< attempts started, each a request and its redirects
  int32_t unfinished = 0;  ///< distinct URLs that the time limit left unconfirmed
  bool stopped = false;    ///< the user stopped the run before its end
};

/// The https:// form of the requested address `url` when it is an http://
/// one (the scheme in any letter case), else empty.
std::string HttpsFormOf(const std::string& url);

/// Verifies every link of `links`, marking each one a request confirmed (a
/// confirmed link stays confirmed) and giving the others their reason, and
/// hands the verdicts to `findings` in table order. After a stop the verdicts
/// before the first unfinished link are handed over, no others. Ends with the
/// notice "終了しました", or after a stop with Notices::ShowStopped, in the
/// notices' language.
VerifySummary VerifyExternalLinks(ExternalLinks& links, HttpClient& http,
                                  VerificationFindings& findings, Notices& notices,
                                  VerifyProgress& progress, const VerifyOptions& options = {});

}  // namespace vestrel
