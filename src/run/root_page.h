// Choosing the root page: the open dialog, the extension test, the inventory
// walk of the page's directory, and the buttons set for a check.
#pragma once

#include <cstdint>

#include "checker/check_state.h"
#include "platform/window.h"

namespace vestrel {

/// Asks for the root page and takes the inventory of its directory. Returns 1
/// when a page with an HTML extension was chosen and its inventory completed,
/// -1 otherwise (after one message box).
int32_t SelectRootPage(CheckState& state, Window& window);

/// CurrentDir = the directory of CurrentPage.
void SetCurrentDir(CheckState& state);

/// Enables Button5, Button3 and Button6.
void EnableCheckButtons(Window& window);
/// Disables Button5 and Button3.
void DisableCheckButtons(Window& window);

/// The "ファイル" button: select the root page, show it, set the buttons.
/// Returns the selection's result; the window ignores it, the command line
/// turns -1 into its "could not run" exit status.
int32_t Button2Click(CheckState& state, Window& window);

}  // namespace vestrel
