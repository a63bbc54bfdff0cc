// The HTTP client's progress in panel 1 of the status bar, and the success
// flag that the verification run reads after each request.
#pragma once

#include <string>

#include "checker/check_state.h"
#include "external/http_client.h"
#include "platform/window.h"

namespace vestrel {

void NMHTTP1HostResolved(Window& window);
/// Leaves Handled as it is: the client gives up on the host.
void NMHTTP1InvalidHost(Window& window, bool& Handled);
void NMHTTP1Connect(Window& window);
void NMHTTP1ConnectionFailed(Window& window);
void NMHTTP1PacketSent(Window& window, const TransferCounters& counters);
void NMHTTP1PacketRecvd(Window& window, const TransferCounters& counters);
/// Leaves Handled as it is: the client follows the redirect.
void NMHTTP1Redirect(Window& window, bool& Handled);
/// Sets HttpSucceeded for every command, then shows the command's success text.
void NMHTTP1Success(CheckState& state, Window& window, CmdType Cmd);
/// Shows the command's failure text; a failed Get clears HttpSucceeded.
void NMHTTP1Failure(CheckState& state, Window& window, CmdType Cmd);
/// Shows the status text while the window still has its status bar.
void NMHTTP1Status(Window& window, const std::string& Status);
/// Shows the disconnect text while the window still has its status bar.
void NMHTTP1Disconnect(Window& window);

/// Wires the handlers above onto the client's events, and the client's waits
/// onto the window's pending events.
void ConnectProgressDisplay(HttpClient& NMHTTP1, CheckState& state, Window& window);

}  // namespace vestrel
