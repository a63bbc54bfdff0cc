// Start-up and shut-down of the desktop program around its event loop.
#pragma once

#include "engine/check_tables.h"

namespace vestrel {

/// Creates the main window on `tables` and, hidden, the help window, and
/// serves events until the main window closes; the windows are gone when it
/// returns. An error escaping all this is shown. Needs the application
/// object. Returns 0.
int RunProgram(CheckTables& tables);

}  // namespace vestrel
