// The report area: the seam through which the engine writes its report lines.
// The desktop window, the command line and the tests each implement it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

enum class TColor { clBlack, clRed };

class ReportArea {
 public:
  virtual ~ReportArea() = default;
  virtual void Clear() = 0;
  /// Appends one line in the current colour.
  virtual void Add(std::string_view line) = 0;
  /// Sets the colour of the lines appended next.
  virtual void SetColor(TColor color) = 0;
  virtual int Count() const = 0;
  virtual std::string Line(int index) const = 0;
};

/// Appends one line in red and sets black again for the lines that follow.
inline void AddRedLine(ReportArea& memo, std::string_view line) {
  memo.SetColor(TColor::clRed);
  memo.Add(line);
  memo.SetColor(TColor::clBlack);
}

/// An in-memory report area: the lines with the colour each was written in.
class MemoryReportArea : public ReportArea {
 public:
  struct Entry {
    std::string text;
    TColor color;
  };

  void Clear() override { entries_.clear(); }
  void Add(std::string_view line) override { entries_.push_back({std::string(line), color_}); }
  void SetColor(TColor color) override { color_ = color; }
  int Count() const override { return static_cast<int>(entries_.size()); }
  std::string Line(int index) const override { return entries_.at(index).text; }

  const std::vector<Entry>& entries() const { return entries_; }
  TColor color() const { return color_; }

 private:
  std::vector<Entry> entries_;
  TColor color_ = TColor::clBlack;
};

}  // namespace vestrel
