#include "run/check_run.h"

#include "checker/check_context.h"
#include "checker/document.h"
#include "checker/locators.h"
#include "checker/tag_scanner.h"
#include "checker/usage.h"
#include "platform/strings.h"
#include "run/root_page.h"
#include "run/summary_report.h"

namespace vestrel {

namespace {

void ResetRunCounters(CheckState& state) {
  state.BrokenCount = 0;
  state.ExternalCount = 0;
  state.ExternalTableFullReported = false;
}

/// The root page counts as referenced: it is where the check starts. Only its
/// own inventory entry is marked, and no directory by it.
void MarkRootPageUsed(CheckState& state) {
  const int32_t entry = state.FileIndex.Find(state.FileTable, state.RootPage);
  if (entry >= 0) state.FileUsed[entry] = kFlagSet;
}

/// Scans every queued page, those queued during the loop included, in order.
void ScanQueuedPages(CheckContext& ctx, Window& window) {
  CheckState& state = ctx.state;
  for (int32_t i = 0; i < state.PageCount;) {
    state.CurrentPage = state.PageQueue[i];
    ++i;
    SetCurrentDir(state);
    LoadDocument(ctx, state.CurrentPage);
    ScanDocument(ctx);
    window.CheckProgress(i, state.PageCount, state.BrokenCount);
  }
}

/// The external-link buttons follow whether this run found any external link.
void SetExternalButtons(const CheckState& state, Window& window) {
  if (state.ExternalCount > 0) {
    window.SetEnabled(Button::Button8, true);
    window.SetEnabled(Button::Button9, true);
    return;
  }
  window.SetEnabled(Button::Button8, false);
  window.SetEnabled(Button::Button9, false);
  window.SetEnabled(Button::Button10, false);
}

}  // namespace

void Button3Click(CheckState& state, Window& window) {
  state.CurrentPage = state.RootPage;
  if (state.CurrentPage.empty()) {
    window.Messages().Show("フアイルを選択して下さい　！", "警告");
    return;
  }
  window.SetCursor(TCursor::crHourGlass);
  DisableCheckButtons(window);
  InitTagTable(state);
  ResetRunCounters(state);
  ReportArea& memo = window.Memo1();
  memo.Add("リンク不明のフアイルのチェック");
  RestartPageQueue(state, state.CurrentPage);
  MarkRootPageUsed(state);

  CheckContext ctx{state, memo, window.Messages()};
  ScanQueuedPages(ctx, window);

  memo.Add("　　リンク不明のフアイルは　：　" + IntToStr(state.BrokenCount));
  if (window.CheckBox1Checked()) WriteUnusedSection(state, memo);
  if (window.CheckBox2Checked()) WriteExternalSection(state, memo);
  memo.Add("Ｃｈｅｃｋ終了");
  window.SetCursor(TCursor::crArrow);
  EnableCheckButtons(window);
  window.Messages().Show("終了しました", "報告");
  SetExternalButtons(state, window);
}

}  // namespace vestrel
