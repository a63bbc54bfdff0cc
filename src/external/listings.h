// The listings of the external links found by the last check run: all of
// them, or those that no verification has confirmed, grouped by page.
#pragma once

#include "checker/check_state.h"
#include "platform/window.h"

namespace vestrel {

/// The "一覧" button. Does nothing while a verification runs.
void Button9Click(const CheckState& state, Window& window);

/// The "不明リスト" button. Does nothing while a verification runs.
void Button10Click(const CheckState& state, Window& window);

}  // namespace vestrel
