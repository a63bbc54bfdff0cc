#include "external/verification.h"

#include <exception>
#include <string>
#include <string_view>

#include "external/page_lines.h"
#include "run/root_page.h"

namespace vestrel {
namespace {

constexpr std::string_view kExitCaption = "終了";
constexpr std::string_view kStopCaption = "中止";
constexpr std::string_view kFinished = "終了しました";
constexpr std::string_view kReportCaption = "報告";
constexpr int kLinkPanel = 0;
constexpr int kProgressPanel = 1;

/// Sets the request members afresh, so that nothing of an earlier request
/// reaches the next one.
void ResetRequest(HttpClient& NMHTTP1) {
  NMHTTP1.Body = "";
  NMHTTP1.Header = "";
  NMHTTP1.InputFileMode = false;
  NMHTTP1.OutputFileMode = false;
  NMHTTP1.ReportLevel = 2;
  NMHTTP1.HeaderInfo.Cookie = "";
  NMHTTP1.HeaderInfo.LocalMailAddress = "";
  NMHTTP1.HeaderInfo.LocalProgram = "";
  NMHTTP1.HeaderInfo.Referer = "";
  NMHTTP1.HeaderInfo.UserId = "";
  NMHTTP1.HeaderInfo.Password = "";
  NMHTTP1.Proxy = "";
  NMHTTP1.ProxyPort = 0;
  NMHTTP1.Header = "";
}

/// Requests the link until an attempt succeeds or five have failed, and marks
/// it verified on success. False when a stop was requested meanwhile; the
/// link is then left as it was.
bool AttemptLink(CheckState& state, Window& window, HttpClient& NMHTTP1, ExternalLink& link) {
  for (int attempt = 1;; ++attempt) {
    ResetRequest(NMHTTP1);
    window.SetStatusPanel(kLinkPanel, link.Url);
    state.HttpSucceeded = 0;
    try {
      NMHTTP1.Get(link.Url);
    } catch (const std::exception&) {
      window.SetStatusPanel(kProgressPanel, "例外が発生しました．");
    }
    window.ProcessMessages();
    if (state.StopRequested == kFlagSet) return false;
    if (state.HttpSucceeded == kFlagSet) {
      link.Verified = kFlagSet;
      state.HttpSucceeded = 0;
      return true;
    }
    if (attempt >= kAttemptsPerLink) return true;
  }
}

/// The link's report line; the verdict follows Verified, so a link confirmed
/// by an earlier run stays confirmed.
void AppendVerdictLine(ReportArea& memo, const ExternalLink& link) {
  const bool confirmed = link.Verified != 0;
  if (!confirmed) memo.SetColor(TColor::clRed);
  memo.Add(std::to_string(link.Line) + "\t" + (confirmed ? "確認" : "不明") + "\t\t" + link.Url);
  memo.SetColor(TColor::clBlack);
}

void ReportEnd(const CheckState& state, Window& window) {
  if (state.StopRequested == 0) {
    window.Memo1().Add(kFinished);
    window.Messages().Show(kFinished, kReportCaption);
    EnableCheckButtons(window);
  } else {
    window.Messages().Show("閉じるボッタんが押されたので、プログラムを終了します", kReportCaption);
  }
}

}  // namespace

bool VerificationRunning(const Window& window) {
  return window.Button1Caption().find(kExitCaption) == std::string::npos;
}

void Button8Click(CheckState& state, Window& window, HttpClient& NMHTTP1) {
  // A second run inside this one would interleave two reports.
  if (VerificationRunning(window)) return;
  window.SetButton1Caption(kStopCaption);
  window.Memo1().Clear();
  state.StopRequested = 0;
  DisableCheckButtons(window);
  std::string previousPage;
  for (int index = 0; index < state.ExternalCount; ++index) {
    window.ProcessMessages();
    if (state.StopRequested == kFlagSet) break;
    ExternalLink& link = state.ExternalLinkTable[index];
    AppendPageLineIfNew(window.Memo1(), link.SourcePage, previousPage);
    if (!AttemptLink(state, window, NMHTTP1, link)) break;
    AppendVerdictLine(window.Memo1(), link);
  }
  window.SetButton1Caption(kExitCaption);
  ReportEnd(state, window);
  window.SetEnabled(Button::Button10, true);
}

void Button1Click(CheckState& state, Window& window, HttpClient& NMHTTP1) {
  if (!VerificationRunning(window)) {
    window.Close();
    return;
  }
  NMHTTP1.Cancel();
  state.StopRequested = kFlagSet;
}

void FormClose(CheckState& state) {
  state.StopRequested = kFlagSet;
}

}  // namespace vestrel
