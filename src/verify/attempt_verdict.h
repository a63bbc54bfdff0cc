// What one attempt to confirm a link came to: confirmed, worth another try
// (no answer, a time-out, a trickle, a reset, 5xx, 408, 429), blocked by a
// wall against robots (which says nothing of the link), or a definitive
// failure, with the reason that the machine formats give for an unconfirmed
// link.
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "verify/http_client.h"

namespace vestrel {

enum class AttemptVerdict { kConfirmed, kTryAgain, kUnconfirmed, kBlocked };

struct AttemptAssessment {
  AttemptVerdict verdict = AttemptVerdict::kUnconfirmed;
  std::string reason;  ///< why the link is not confirmed; empty when it is
  /// For kTryAgain: the wait the server asked for with Retry-After.
  std::optional<std::chrono::seconds> retryAfter;
  /// For kConfirmed through permanent redirects only: where the link now
  /// lives; else empty.
  std::string movedTo{};
};

/// The wait that a Retry-After value asks for: a number of seconds, or an
/// HTTP date (a date already past asks for none). Nullopt when the value is
/// neither.
std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value, std::time_t now);

/// Assesses one attempt's result; a Retry-After over `retryAfterLimit`
/// makes the link unconfirmed at once, or blocked when it comes with 403 or
/// 429, as do Cloudflare's challenge and LinkedIn's 999.
AttemptAssessment AssessAttempt(const HttpResult& result, std::chrono::seconds retryAfterLimit,
                                std::time_t now);

}  // namespace vestrel
