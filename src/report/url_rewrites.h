// The rewrites that verified external links call for, for a patch writer:
// each link confirmed only through permanent redirects to its final URL, and
// with --fix-https each http:// link whose https:// form was confirmed to that
// form. The URLs are as the page and the server gave them, bytes unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/report_model.h"

namespace vestrel::report {

struct UrlRewrite {
  std::string page{};  ///< full path, as the engine has it
  int32_t line = 0;    ///< the engine's, counted from 0
  int32_t column = 1;  ///< the engine's, counted from 1 in bytes
  std::string oldUrl{};
  std::string newUrl{};
};

/// One rewrite per verdict that calls for one, in table order. A moved
/// link's final URL wins over its https:// form, which a redirect already
/// names when it leads there.
std::vector<UrlRewrite> UrlRewrites(const ReportModel& model, bool https);

}  // namespace vestrel::report
