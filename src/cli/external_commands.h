// The external-link steps of the command line, after the check: the
// verification (the "チェック" button of the external links) with Ctrl-C as its
// stop button, and the two listings.
#pragma once

#include "checker/check_state.h"
#include "cli/options.h"
#include "cli/terminal_window.h"

namespace vestrel::cli {

enum class ExternalResult {
  kDone,         ///< nothing asked for, or every verified link was confirmed
  kUnconfirmed,  ///< the verification left at least one link unconfirmed
  kInterrupted,  ///< Ctrl-C stopped the verification
};

/// Runs the steps that `options` ask for over the links of the check just run.
/// After an interrupted verification no listing follows.
ExternalResult RunExternalCommands(const CliOptions& options, CheckState& state,
                                   TerminalWindow& window);

}  // namespace vestrel::cli
