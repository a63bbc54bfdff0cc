// The optional sections of a check run's summary: the inventoried files and
// directories that no link used, and the external links found.
#pragma once

#include "checker/check_state.h"
#include "platform/report_area.h"

namespace vestrel {

/// Every unmarked file other than the root page, then every unmarked
/// directory, each list followed by its count.
void WriteUnusedSection(const CheckState& state, ReportArea& memo);

/// Every external link found in this run ("page<TAB> : url") and their count.
void WriteExternalSection(const CheckState& state, ReportArea& memo);

}  // namespace vestrel
