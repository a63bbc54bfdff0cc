// The verification of the external links: every recorded link is requested up
// to five times and reported as confirmed or, in red, unconfirmed, grouped by
// page. While it runs, Button1 is the stop button.
#pragma once

#include "checker/check_state.h"
#include "external/http_client.h"
#include "platform/window.h"

namespace vestrel {

/// Requests per link at most.
inline constexpr int kAttemptsPerLink = 5;

/// True while a verification runs: Button1 is then the stop button.
bool VerificationRunning(const Window& window);

/// The external links' "チェック" button: the verification run. Does nothing
/// while a verification already runs.
void Button8Click(CheckState& state, Window& window, HttpClient& NMHTTP1);

/// The "終了" button closes the window; as the "中止" button it cancels the
/// request under way and stops the verification.
void Button1Click(CheckState& state, Window& window, HttpClient& NMHTTP1);

/// The main window is closing: a verification under way stops once its
/// request has ended.
void FormClose(CheckState& state);

}  // namespace vestrel
