// The progress texts of the HTTP client's events, as the status bar's panel 1
// shows them ("ホストがみつかりました．", "Get Success"...).
#pragma once

#include <string>
#include <string_view>

#include "verify/http_client.h"

namespace vestrel {

/// Shown when a request got no answer at all.
inline constexpr std::string_view kNoAnswerText = "例外が発生しました．";

/// The text that `event` shows, with the byte counts as they stood at it and,
/// for kStatus, the client's status text.
std::string ProgressText(HttpEvent event, const TransferCounters& counters,
                         std::string_view status);

}  // namespace vestrel
