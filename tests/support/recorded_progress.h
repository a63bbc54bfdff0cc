// A check's progress listener that records every report it is given.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/site_check.h"

namespace vestrel::testing {

/// Every progress report of a check: pages scanned, pages queued, broken links.
class RecordedProgress : public CheckProgress {
 public:
  void PageScanned(int32_t scanned, int32_t queued, int32_t broken) override {
    reports.push_back({scanned, queued, broken});
  }
  std::vector<std::array<int32_t, 3>> reports;
};

}  // namespace vestrel::testing
