/*
 * Runs the external-link steps in a fixed order: the verification first, then the listings, with
 * an interruption skipping the listings. CheckState links the steps, and its stop flag and
 * Verified marks decide the result.
 */
#include "cli/external_commands.h"

#include "external/http_client.h"
#include "external/listings.h"
#include "external/progress_display.h"
#include "external/verification.h"

namespace vestrel::cli {

namespace {

// An empty table counts as confirmed, so a site without external links gives kDone.
bool AllConfirmed(const CheckState& state) {
  for (int index = 0; index < state.ExternalCount; ++index)
    if (state.ExternalLinkTable[index].Verified == 0) return false;
  return true;
}

ExternalResult Verify(CheckState& state, TerminalWindow& window) {
  HttpClient client;
  ConnectProgressDisplay(client, state, window);
  // The handler refers to the local `client`, so it is removed again before this function returns.
  window.SetInterruptHandler([&] { Button1Click(state, window, client); });
  Button8Click(state, window, client);
  window.SetInterruptHandler(nullptr);
  // Tested first, because links left unverified by a stop would otherwise count as unconfirmed.
  if (state.StopRequested == kFlagSet) return ExternalResult::kInterrupted;
  return AllConfirmed(state) ? ExternalResult::kDone : ExternalResult::kUnconfirmed;
}

}  // namespace

ExternalResult RunExternalCommands(const CliOptions& options, CheckState& state,
                                   TerminalWindow& window) {
  ExternalResult result = ExternalResult::kDone;
  if (options.verify) {
    result = Verify(state, window);
    if (result == ExternalResult::kInterrupted) return result;
  }
  if (options.listAllExternal) Button9Click(state, window);
  if (options.listUnconfirmed) Button10Click(state, window);
  return result;
}

}  // namespace vestrel::cli
