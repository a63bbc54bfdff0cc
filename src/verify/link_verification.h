// The verification of the external links: every link the last check recorded
// is requested up to five times and given its verdict, confirmed or not, in
// table order. The front end shows the progress and says when to stop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/check_tables.h"
#include "engine/findings.h"
#include "engine/notices.h"
#include "verify/http_client.h"

namespace vestrel {

/// Requests per link at most.
inline constexpr int kAttemptsPerLink = 5;

class VerifyProgress {
 public:
  virtual ~VerifyProgress() = default;
  /// The link being requested (the window's status panel 0).
  virtual void Requesting(std::string_view /*url*/) {}
  /// The HTTP client's latest progress text (status panel 1).
  virtual void Progress(std::string_view /*text*/) {}
  /// Runs the front end's pending events: the window repaints and takes
  /// clicks, the command line notices Ctrl-C.
  virtual void ServeEvents() {}
  /// True once the user asked to stop (the 中止 button, closing the window,
  /// Ctrl-C). The request under way is then cancelled.
  virtual bool StopRequested() const = 0;
};

struct VerifySummary {
  int32_t confirmed = 0;    ///< links confirmed, by this run or an earlier one
  int32_t unconfirmed = 0;  ///< links verified and not confirmed
  bool stopped = false;     ///< the user stopped the run before its end
};

/// The address requested for the external link `url` as written: a
/// network-path reference ("//host/path") is requested over https.
std::string RequestUrlOf(const std::string& url);

/// Verifies every link of `links` in order, marking each one a request
/// confirmed (a confirmed link stays confirmed), and hands the verdicts to
/// `findings`. Ends with the notice "終了しました", or after a stop with
/// "閉じるボッタんが押されたので、プログラムを終了します".
VerifySummary VerifyExternalLinks(ExternalLinks& links, HttpClient& http,
                                  VerificationFindings& findings, Notices& notices,
                                  VerifyProgress& progress);

}  // namespace vestrel
