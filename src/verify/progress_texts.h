// The progress texts of the HTTP client's events, as the status bar's panel 1
// shows them ("ホストがみつかりました．", "Get Success"...), in the catalog's
// languages.
#pragma once

#include <string>
#include <string_view>

#include "engine/report_texts.h"
#include "verify/http_client.h"

namespace vestrel {

/// The text that `event` shows, with the byte counts as they stood at it and,
/// for kStatus, the client's status text.
std::string ProgressText(HttpEvent event, const TransferCounters& counters, std::string_view status,
                         texts::Language language = texts::Language::kJapanese);

}  // namespace vestrel
