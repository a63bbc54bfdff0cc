// What the engine's operations work with: the check state and the two window
// seams they write to.
#pragma once

#include "checker/check_state.h"
#include "platform/message_box.h"
#include "platform/report_area.h"

namespace vestrel {

struct CheckContext {
  CheckState& state;
  ReportArea& Memo1;
  MessageBox& messages;
};

}  // namespace vestrel
