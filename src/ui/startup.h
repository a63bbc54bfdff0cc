// Start-up and shut-down of the desktop program around its event loop.
#pragma once

#include "checker/check_state.h"

namespace vestrel {

/// Creates the main window and, hidden, the help window, and serves events
/// until the main window closes; the windows are gone when it returns. An
/// error escaping all this is shown. Needs the application object. Returns 0.
int RunProgram(CheckState& state);

}  // namespace vestrel
