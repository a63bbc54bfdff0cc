// The site the engine's fuzz targets check against: a small fixed inventory
// under /site/ put straight into the check state, and report and message
// seams that count what they are given instead of keeping it, so that memory
// stays flat over millions of inputs.
#pragma once

#include <string>
#include <string_view>

#include "checker/check_context.h"

namespace vestrel::fuzz {

/// Counts the lines by colour and keeps only the last one.
class CountingReportArea : public ReportArea {
 public:
  void Clear() override;
  void Add(std::string_view line) override;
  void SetColor(TColor color) override { color_ = color; }
  int Count() const override { return black_ + red_; }
  /// Only the last line is kept; every other index reads as empty.
  std::string Line(int index) const override;

  int black() const { return black_; }
  int red() const { return red_; }
  const std::string& last() const { return last_; }
  TColor color() const { return color_; }

 private:
  int black_ = 0;
  int red_ = 0;
  std::string last_;
  TColor color_ = TColor::clBlack;
};

class CountingMessageBox : public MessageBox {
 public:
  void Show(std::string_view /*text*/, std::string_view /*caption*/) override { ++shown_; }
  int shown() const { return shown_; }
  void Reset() { shown_ = 0; }

 private:
  int shown_ = 0;
};

/// A check state holding the fixed site's inventory and the tag table, with
/// the seams it reports to.
class FixedSite {
 public:
  static constexpr std::string_view kRoot = "/site/";

  FixedSite();

  /// Starts a fresh check of `page`: counters, marks, queue and report reset,
  /// CurrentPage and CurrentDir set from it.
  void StartPage(const std::string& page);

  CheckState state;
  CountingReportArea memo;
  CountingMessageBox boxes;
  CheckContext ctx{state, memo, boxes};
};

}  // namespace vestrel::fuzz
