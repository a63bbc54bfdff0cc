// Empty check tables with an in-memory report and notices, for
// the engine's operations: findings are written by TextReport, as the front
// ends write them.
#pragma once

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/text_report.h"

namespace vestrel::testing {

struct EngineTables {
  CheckTables tables;
  MemoryReport report;
  TextReport findings{report};
  RecordingNotices notices;
};

}  // namespace vestrel::testing
