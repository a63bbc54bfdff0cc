// The text report, and every page or directory the check said it could not
// read, each as "path: reason".
#pragma once

#include <string>
#include <vector>

#include "engine/text_report.h"

namespace vestrel::testing {

class UnreadableRecorder : public TextReport {
 public:
  using TextReport::TextReport;

  void Unreadable(const UnreadableEntry& entry) override {
    TextReport::Unreadable(entry);
    unreadable.push_back(entry.path + ": " + entry.reason);
  }

  std::vector<std::string> unreadable;
};

}  // namespace vestrel::testing
