#include "report/url_rewrites.h"

namespace vestrel::report {

std::vector<UrlRewrite> UrlRewrites(const ReportModel& model, bool https) {
  std::vector<UrlRewrite> rewrites;
  for (const ExternalItem& link : model.verdicts) {
    const std::string& to = !link.movedTo.empty() || !https ? link.movedTo : link.httpsUrl;
    if (to.empty() || to == link.url) continue;
    rewrites.push_back({link.page, link.line, link.column, link.url, to});
  }
  return rewrites;
}

}  // namespace vestrel::report
