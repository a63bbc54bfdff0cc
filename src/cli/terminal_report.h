// The report area of the command line: every report line goes to stdout as it
// is written, in ANSI red for red lines when colour is on.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/progress_line.h"
#include "platform/report_area.h"

namespace vestrel::cli {

class TerminalReport : public ReportArea {
 public:
  /// `progress` is erased before each line when it shares a terminal with `out`
  /// (nullptr otherwise).
  TerminalReport(std::FILE* out, bool color, ProgressLine* progress)
      : out_(out), color_(color), progress_(progress) {}

  /// Forgets the lines written so far; what stdout already holds stays.
  void Clear() override { lines_.clear(); }
  void Add(std::string_view line) override;
  void SetColor(TColor color) override { current_ = color; }
  int Count() const override { return static_cast<int>(lines_.size()); }
  std::string Line(int index) const override { return lines_.at(index); }

 private:
  std::FILE* out_;
  bool color_;
  ProgressLine* progress_;
  TColor current_ = TColor::clBlack;
  std::vector<std::string> lines_;  ///< kept for readers of the report (printing)
};

}  // namespace vestrel::cli
