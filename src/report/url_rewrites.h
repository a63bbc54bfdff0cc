// The rewrites that verified external links call for, for the patch: each
// link confirmed only through permanent redirects to its final URL, and with
// --fix-https each http:// link whose https:// form was confirmed to that
// form. Each names the link by its bytes in the page.
#pragma once

#include <string>
#include <vector>

#include "report/patch.h"
#include "report/report_model.h"

namespace vestrel::report {

/// One rewrite per verdict that calls for one, in table order. A moved
/// link's final URL wins over its https:// form, which a redirect already
/// names when it leads there. The final URL is written as a page can hold
/// it: bytes that would end the attribute or that the page's encoding could
/// misread are percent-encoded, and the link's fragment, which no request
/// sends, is kept. A final URL that the page would read otherwise (an "&"
/// that starts a character reference) is left out and named in `skipped`.
std::vector<Rewrite> UrlRewrites(const ReportModel& model, bool https,
                                 std::vector<std::string>& skipped);

}  // namespace vestrel::report
