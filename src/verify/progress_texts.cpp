/*
 * Turns each HTTP event into the one line shown for it, without keeping state; only the two packet
 * events read the counts, and only kStatus reads the status text.
 */
#include "verify/progress_texts.h"

namespace vestrel {

std::string ProgressText(HttpEvent event, const TransferCounters& counters,
                         std::string_view status) {
  switch (event) {
    case HttpEvent::kHostResolved:
      return "ホストがみつかりました．";
    case HttpEvent::kInvalidHost:
      return "OnInvalidHost !!!!";
    case HttpEvent::kConnected:
      return "ホストに接続しました．";
    case HttpEvent::kConnectionFailed:
      return "接続に失敗";
    case HttpEvent::kPacketSent:
      return std::to_string(counters.sent) + " bytes of " + std::to_string(counters.announced) +
             " sent";
    case HttpEvent::kPacketReceived:
      // Without a Content-Length the first figure is 0, so 512 received bytes read "0 バイト中 512
      // バイト".
      return std::to_string(counters.announced) + " バイト中 " + std::to_string(counters.received) +
             " バイトを受信しました．";
    case HttpEvent::kRedirect:
      return "OnRedirect !!!！";
    case HttpEvent::kSucceeded:
      return "Get Success";
    case HttpEvent::kFailed:
      return "Get Failed";
    case HttpEvent::kStatus:
      return std::string(status);
    case HttpEvent::kDisconnected:
      return "切断しました．";
  }
  // Reached only by a value outside the enumerators.
  return {};
}

}  // namespace vestrel
