// The check run: scans the root page and every local page reachable from it,
// then writes the summary report.
#pragma once

#include "checker/check_state.h"
#include "platform/window.h"

namespace vestrel {

/// The "チェック" button.
void Button3Click(CheckState& state, Window& window);

}  // namespace vestrel
