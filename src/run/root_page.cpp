/*
 * Sets the start page of a check and prepares the state and the buttons for it. Button2Click lets
 * SelectRootPage fill CurrentPage, SiteRoot and the inventory, then copies CurrentPage to
 * RootPage, whatever the result.
 */
#include "run/root_page.h"

#include "checker/check_context.h"
#include "checker/inventory.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace vestrel {

namespace {

constexpr char kWarningCaption[] = "警告";

bool HasHtmlExtension(const std::string& path) {
  // Upper-casing makes the test ignore case; the extension includes its dot.
  const std::string ext = AnsiUpperCase(ExtractFileExt(path));
  return ext == ".HTML" || ext == ".HTM" || ext == ".SHTML";
}

}  // namespace

void SetCurrentDir(CheckState& state) {
  state.CurrentDir = ExtractFilePath(state.CurrentPage);
}

void EnableCheckButtons(Window& window) {
  window.SetEnabled(Button::Button5, true);
  window.SetEnabled(Button::Button3, true);
  window.SetEnabled(Button::Button6, true);
}

void DisableCheckButtons(Window& window) {
  window.SetEnabled(Button::Button5, false);
  window.SetEnabled(Button::Button3, false);
}

int32_t SelectRootPage(CheckState& state, Window& window) {
  // Cleared first, so that a cancelled dialog leaves it empty and takes the warning path instead
  // of reusing the previous page.
  state.CurrentPage.clear();
  std::string fileName;
  if (window.OpenDialogExecute(fileName)) state.CurrentPage = fileName;
  if (state.CurrentPage.empty()) {
    window.Messages().Show("フアイル名を入力して下さい", kWarningCaption);
    return -1;
  }
  if (!HasHtmlExtension(state.CurrentPage)) {
    window.Messages().Show("ＨＴＭＬフアイル　ではないようです", kWarningCaption);
    return -1;
  }
  window.Memo1().Clear();
  // Let the emptied report area repaint before the walk, which may take long.
  window.ProcessMessages();
  SetCurrentDir(state);
  // Kept apart from CurrentDir, which moves with each page scanned.
  state.SiteRoot = state.CurrentDir;
  CheckContext ctx{state, window.Memo1(), window.Messages()};
  if (BuildSiteInventory(ctx, state.CurrentDir) == -1) return -1;
  return 1;
}

int32_t Button2Click(CheckState& state, Window& window) {
  const int32_t result = SelectRootPage(state, window);
  // After a cancelled dialog this empties RootPage, and Button3Click then refuses to start a
  // check.
  state.RootPage = state.CurrentPage;
  window.SetLabel2Caption(state.CurrentPage);
  EnableCheckButtons(window);
  window.SetEnabled(Button::Button8, false);
  window.SetEnabled(Button::Button9, false);
  window.SetEnabled(Button::Button10, false);
  return result;
}

}  // namespace vestrel
