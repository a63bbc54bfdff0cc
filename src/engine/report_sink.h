// Where report lines go: the desktop window's report area, stdout on the
// command line, memory in tests. Writers (TextReport, the listings) are the
// only ones that write to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

enum class LineColor { kBlack, kRed };

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  /// Empties the report; what a terminal already shows stays.
  virtual void Clear() = 0;
  /// Appends one line.
  virtual void AddLine(std::string_view line, LineColor color) = 0;
};

/// A report kept in memory: each line with its colour.
class MemoryReport : public ReportSink {
 public:
  struct Line {
    std::string text;
    LineColor color;
  };

  void Clear() override { lines_.clear(); }
  void AddLine(std::string_view line, LineColor color) override {
    lines_.push_back({std::string(line), color});
  }

  const std::vector<Line>& lines() const { return lines_; }
  /// The lines' texts, colours left out.
  std::vector<std::string> texts() const {
    std::vector<std::string> texts;
    for (const Line& line : lines_) texts.push_back(line.text);
    return texts;
  }

 private:
  std::vector<Line> lines_;
};

}  // namespace vestrel
