/*
 * Maps one HTTP client event to display text and keeps no state: fixed messages come from the
 * catalog in the chosen language, packet events add byte counts, and a status event passes the
 * caller's text through untranslated.
 */
#include "verify/progress_texts.h"

namespace vestrel {

std::string ProgressText(HttpEvent event, const TransferCounters& counters, std::string_view status,
                         texts::Language language) {
  using texts::Message;
  const auto text = [language](Message message) {
    return std::string(texts::Text(message, language));
  };
  switch (event) {
    case HttpEvent::kHostResolved:
      return text(Message::kHostResolved);
    case HttpEvent::kInvalidHost:
      return text(Message::kInvalidHost);
    case HttpEvent::kConnected:
      return text(Message::kConnected);
    case HttpEvent::kConnectionFailed:
      return text(Message::kConnectionFailed);
    case HttpEvent::kPacketSent:
      return texts::Format(Message::kBytesSent, language,
                           {std::to_string(counters.sent), std::to_string(counters.announced)});
    case HttpEvent::kPacketReceived:
      // The total goes first here, the reverse of the sent case: 500 of 2000 bytes gives {"2000",
      // "500"}.
      return texts::Format(Message::kBytesReceived, language,
                           {std::to_string(counters.announced), std::to_string(counters.received)});
    case HttpEvent::kRedirect:
      return text(Message::kRedirected);
    case HttpEvent::kSucceeded:
      return text(Message::kSucceeded);
    case HttpEvent::kFailed:
      return text(Message::kFailed);
    case HttpEvent::kStatus:
      // Copied, so the result does not depend on the lifetime of the viewed buffer.
      return std::string(status);
    case HttpEvent::kDisconnected:
      return text(Message::kDisconnected);
  }
  // Reached only by a value outside the cases above, which yields an empty text.
  return {};
}

}  // namespace vestrel
