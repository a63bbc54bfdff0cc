/*
 * Groups report lines by page, with the caller's previousPage carrying the state between calls.
 */
#include "external/page_lines.h"

namespace vestrel {

void AppendPageLineIfNew(ReportArea& memo, const std::string& page, std::string& previousPage) {
  if (page == previousPage) return;
  memo.Add(page);
  previousPage = page;
}

}  // namespace vestrel
