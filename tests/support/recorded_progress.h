// A check's progress listener that records every report it is given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/site_check.h"

namespace vestrel::testing {

/// Every progress report of a check: pages scanned, pages queued, broken links.
/// Asks to stop once `stopAfter` pages (0: never) have been reported.
class RecordedProgress : public CheckProgress {
 public:
  void PageScanned(int32_t scanned, int32_t queued, int32_t broken) override {
    reports.push_back({scanned, queued, broken});
  }
  bool StopRequested() const override { return stopAfter > 0 && reports.size() >= stopAfter; }
  std::vector<std::array<int32_t, 3>> reports;
  size_t stopAfter = 0;
};

}  // namespace vestrel::testing
