/*
 * Shows the course of an HTTP request in one status bar panel and records its result in
 * CheckState. ConnectProgressDisplay installs a lambda for each event of the client, which then
 * calls the functions here from inside Get or Cancel. The success and failure functions also set
 * state.HttpSucceeded, which is how the result reaches other code.
 */
#include "external/progress_display.h"

#include <array>
#include <string_view>

namespace vestrel {
namespace {

constexpr int kProgressPanel = 1;

// Indexed by CmdType; an empty text leaves the panel as it is.
constexpr std::array<std::string_view, 13> kSuccessTexts = {
    "Get Success",    "Options Success", "Head Success",   "Post Success",   "Put Success",
    "Patch Success",  "Copy Success",    "Move Success",   "Delete Success", "Link Success",
    "UnLink Success", "Trace Success",   "Wrapped Success"};
// Positions must follow CmdType: Delete has the value 8, so its text stands ninth, and the empty
// texts before it hold that place.
constexpr std::array<std::string_view, 13> kFailureTexts = {"Get Failed",
                                                            "Options Failed",
                                                            "Head Failed",
                                                            "Post Failed",
                                                            "Put Failed",
                                                            "",
                                                            "",
                                                            "",
                                                            "Delete Failed",
                                                            "",
                                                            "",
                                                            "",
                                                            ""};

void ShowProgress(Window& window, std::string_view text) {
  window.SetStatusPanel(kProgressPanel, text);
}

void ShowCommandText(Window& window, const std::array<std::string_view, 13>& texts, CmdType Cmd) {
  const auto index = static_cast<size_t>(Cmd);
  // Wrapped has the value 12, the last index of the 13 texts. A larger value made by a cast shows
  // nothing instead of reading past the array.
  if (index < texts.size() && !texts[index].empty()) ShowProgress(window, texts[index]);
}

}  // namespace

void NMHTTP1HostResolved(Window& window) {
  ShowProgress(window, "ホストがみつかりました．");
}

void NMHTTP1InvalidHost(Window& window, bool&) {
  ShowProgress(window, "OnInvalidHost !!!!");
}

void NMHTTP1Connect(Window& window) {
  ShowProgress(window, "ホストに接続しました．");
}

void NMHTTP1ConnectionFailed(Window& window) {
  ShowProgress(window, "接続に失敗");
}

void NMHTTP1PacketSent(Window& window, const TransferCounters& counters) {
  ShowProgress(window, std::to_string(counters.sent) + " bytes of " +
                           std::to_string(counters.announced) + " sent");
}

void NMHTTP1PacketRecvd(Window& window, const TransferCounters& counters) {
  // The total comes first here, the reverse of the sent text: with 1500 of 6000 bytes received,
  // 6000 is written before 1500.
  ShowProgress(window, std::to_string(counters.announced) + " バイト中 " +
                           std::to_string(counters.received) + " バイトを受信しました．");
}

// The flag is left false, so the client goes on to follow the redirect while it is within its
// limit.
void NMHTTP1Redirect(Window& window, bool&) {
  ShowProgress(window, "OnRedirect !!!！");
}

void NMHTTP1Success(CheckState& state, Window& window, CmdType Cmd) {
  state.HttpSucceeded = kFlagSet;
  ShowCommandText(window, kSuccessTexts, Cmd);
}

void NMHTTP1Failure(CheckState& state, Window& window, CmdType Cmd) {
  ShowCommandText(window, kFailureTexts, Cmd);
  // Only a failed Get clears the flag, whereas a success sets it for whatever command it reports.
  // HttpClient passes Get in both cases.
  if (Cmd == CmdType::Get) state.HttpSucceeded = 0;
}

void NMHTTP1Status(Window& window, const std::string& Status) {
  if (window.HasStatusBar()) ShowProgress(window, Status);
}

void NMHTTP1Disconnect(Window& window) {
  if (window.HasStatusBar()) ShowProgress(window, "切断しました．");
}

void ConnectProgressDisplay(HttpClient& NMHTTP1, CheckState& state, Window& window) {
  // The handlers stay in the client after this call returns, so the window and the state must live
  // as long as the client can raise events. The client pointer needs no such care: it points to
  // the object that holds the handlers, and HttpClient cannot be copied or moved.
  Window* w = &window;
  CheckState* s = &state;
  const HttpClient* client = &NMHTTP1;
  NMHTTP1.ProcessMessages = [w] { w->ProcessMessages(); };
  NMHTTP1.OnHostResolved = [w] { NMHTTP1HostResolved(*w); };
  NMHTTP1.OnInvalidHost = [w](bool& Handled) { NMHTTP1InvalidHost(*w, Handled); };
  NMHTTP1.OnConnect = [w] { NMHTTP1Connect(*w); };
  NMHTTP1.OnConnectionFailed = [w] { NMHTTP1ConnectionFailed(*w); };
  // Counters is read when the event is raised, not when the handler is installed, so the text
  // shows the counts of that step.
  NMHTTP1.OnPacketSent = [w, client] { NMHTTP1PacketSent(*w, client->Counters()); };
  NMHTTP1.OnPacketRecvd = [w, client] { NMHTTP1PacketRecvd(*w, client->Counters()); };
  NMHTTP1.OnRedirect = [w](bool& Handled) { NMHTTP1Redirect(*w, Handled); };
  NMHTTP1.OnSuccess = [s, w](CmdType Cmd) { NMHTTP1Success(*s, *w, Cmd); };
  NMHTTP1.OnFailure = [s, w](CmdType Cmd) { NMHTTP1Failure(*s, *w, Cmd); };
  NMHTTP1.OnStatus = [w](const std::string& Status) { NMHTTP1Status(*w, Status); };
  NMHTTP1.OnDisconnect = [w] { NMHTTP1Disconnect(*w); };
}

}  // namespace vestrel
