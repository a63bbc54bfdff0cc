/*
 * Sorts the result of one request into a verdict, with a reason when the link is not confirmed.
 * AssessAttempt first asks whether an answer arrived: without one the way the transfer ended
 * decides, with one AssessAnswer runs a chain of tests in which the first match wins, so their
 * order matters. Nothing is kept between calls, and a wait is handed back to the caller, not
 * waited for here.
 */
#include "verify/attempt_verdict.h"

#include <strings.h>

#include <charconv>
#include <limits>

#include "verify/curl_library.h"

namespace vestrel {
namespace {

/// Statuses that say the server may answer otherwise later.
bool IsTransientStatus(long status) {
  return status == 408 || status == 429 || (status >= 500 && status <= 599);
}

AttemptAssessment TryAgain(std::string reason,
                           std::optional<std::chrono::seconds> retryAfter = std::nullopt) {
  return {AttemptVerdict::kTryAgain, std::move(reason), retryAfter};
}

AttemptAssessment Unconfirmed(std::string reason) {
  return {AttemptVerdict::kUnconfirmed, std::move(reason), std::nullopt};
}

/// A temporary redirect on the way says the link's address still holds.
AttemptAssessment Confirmed(const HttpResult& result) {
  AttemptAssessment confirmed{AttemptVerdict::kConfirmed, "", std::nullopt};
  if (result.permanentRedirects) confirmed.movedTo = result.finalUrl;
  return confirmed;
}

AttemptAssessment Blocked(std::string reason) {
  return {AttemptVerdict::kBlocked, std::move(reason), std::nullopt};
}

/// LinkedIn's answer to robots.
constexpr long kRobotRefused = 999;

bool IsRefusal(long status) {
  return status == 403 || status == 429;
}

std::string StatusReason(long status) {
  return "status " + std::to_string(status);
}

AttemptAssessment AssessAnswer(const HttpResult& result, std::chrono::seconds retryAfterLimit,
                               std::time_t now) {
  if (result.succeeded) return Confirmed(result);
  if (result.tooManyRedirects) return Unconfirmed("too many redirects");
  if (result.end == TransferEnd::Malformed) return Unconfirmed("invalid answer");
  if (result.end == TransferEnd::Broken)
    return TryAgain(result.status == 0 ? "no answer" : "answer cut off");
  if (result.status == kRobotRefused)
    return Blocked(StatusReason(result.status) + ", refused to robots");
  // A 403 without this mark goes on and ends as unconfirmed, unless a Retry-After over the limit
  // comes with it.
  if (IsRefusal(result.status) && strcasecmp(result.mitigated.c_str(), "challenge") == 0)
    return Blocked(StatusReason(result.status) + ", a challenge to robots (cf-mitigated)");
  const std::optional<std::chrono::seconds> wait = ParseRetryAfter(result.retryAfter, now);
  // Only a wait strictly over the limit counts: with a limit of 60 s, 60 is still worth another
  // try and 61 is not. Without a usable Retry-After this is false.
  const bool overLimit = wait && *wait > retryAfterLimit;
  // Has to come before the test for transient statuses: 403 is not among them and would be
  // returned as unconfirmed there.
  if (overLimit && IsRefusal(result.status))
    return Blocked(StatusReason(result.status) + ", Retry-After " + std::to_string(wait->count()) +
                   " s (over " + std::to_string(retryAfterLimit.count()) + " s)");
  if (!IsTransientStatus(result.status)) return Unconfirmed(StatusReason(result.status));
  if (overLimit)
    return Unconfirmed(StatusReason(result.status) + ", Retry-After " +
                       std::to_string(wait->count()) + " s (over " +
                       std::to_string(retryAfterLimit.count()) + " s)");
  return TryAgain(StatusReason(result.status), wait);
}

}  // namespace

std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value, std::time_t now) {
  if (value.empty()) return std::nullopt;
  // A first digit marks the form in seconds, since an HTTP date starts with the name of a weekday.
  if (value.front() >= '0' && value.front() <= '9') {
    int64_t seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // from_chars moves past all the digits even when the number overflows, so this refuses "120s"
    // yet lets an overlong number through to the next check.
    if (end != value.data() + value.size()) return std::nullopt;
    // A number too large for its type is still a very long wait.
    if (error == std::errc::result_out_of_range) seconds = std::numeric_limits<int64_t>::max();
    return std::chrono::seconds(seconds);
  }
  // getdate needs a terminated string, which a string_view does not promise.
  const std::string date(value);
  const std::time_t at = Curl().getdate(date.c_str(), nullptr);
  if (at == -1) return std::nullopt;
  // A date 90 s after `now` gives 90, a past one 0 and never a negative wait.
  return std::chrono::seconds(at > now ? at - now : 0);
}

AttemptAssessment AssessAttempt(const HttpResult& result, std::chrono::seconds retryAfterLimit,
                                std::time_t now) {
  // Once there is an answer, AssessAnswer decides alone; the cases below are for attempts without
  // one.
  if (result.answered) return AssessAnswer(result, retryAfterLimit, now);
  switch (result.end) {
    case TransferEnd::HostNotFound:
      return TryAgain("host not found");
    case TransferEnd::TlsFailed:
      return Unconfirmed("certificate or TLS failure: " + result.error);
    case TransferEnd::LinkRejected:
      return Unconfirmed(result.error);
    case TransferEnd::TooSlow:  // says how slow
      return TryAgain(result.error);
    default:  // refused, timed out, reset before any answer
      return TryAgain("no answer");
  }
}

}  // namespace vestrel
