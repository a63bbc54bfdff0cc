// A check state with in-memory report area and message boxes, ready for the
// engine's operations.
#pragma once

#include "checker/check_context.h"

namespace vestrel::testing {

struct EngineContext {
  EngineContext() { InitCheckTables(state); }

  CheckState state;
  MemoryReportArea memo;
  RecordingMessageBox boxes;
  CheckContext ctx{state, memo, boxes};
};

}  // namespace vestrel::testing
