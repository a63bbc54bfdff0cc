// Start-up and shut-down of the desktop program around its event loop.
#pragma once

#include <string>

#include "engine/check_tables.h"

namespace vestrel {

/// Creates the main window on `tables` and, hidden, the help window, and
/// serves events until the main window closes; the windows are gone when it
/// returns. An error escaping all this is shown. Needs the application
/// object. A `rootPage` given (RootPageArgument) is opened as soon as the
/// main window is up. Returns 0.
int RunProgram(CheckTables& tables, const std::string& rootPage = {});

}  // namespace vestrel
