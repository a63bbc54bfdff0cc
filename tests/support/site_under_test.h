// A site written into a temporary directory and checked from its index page,
// with what a front end holds for the check: the tables, the options, the
// findings recorded, notices that say nothing and progress that runs to the
// end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "support/recorded_findings.h"
#include "support/temp_dir.h"

namespace vestrel::testing {

struct SiteUnderTest {
  /// Chooses the site's index.html as the root page and checks the site.
  CheckSummary Check() {
    EXPECT_EQ(SelectRootPage(tables, site.dir() + "index.html", notices, [] {}), RootPage::kReady);
    return CheckSite(tables, options, findings, notices, progress);
  }

  /// `path` without the site's directory, where it lies in it.
  std::string Relative(std::string_view path) const {
    return std::string(path.starts_with(site.dir()) ? path.substr(site.dir().size()) : path);
  }

  TempDir site;
  CheckTables tables;
  CheckOptions options;
  RecordedFindings findings;
  SilentNotices notices;
  CheckProgress progress;
};

}  // namespace vestrel::testing
