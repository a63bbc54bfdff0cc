// The page lines that group the external-link reports by the page in which
// the links stand.
#pragma once

#include <string>

#include "platform/report_area.h"

namespace vestrel {

/// Appends `page` as a line of its own when it differs from `previousPage`
/// (exact comparison), and remembers it as the previous page.
void AppendPageLineIfNew(ReportArea& memo, const std::string& page, std::string& previousPage);

}  // namespace vestrel
