// Notices: the short messages a user must see (a modal box in the window,
// "caption: text" on stderr from the command line), each with its caption.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

class Notices {
 public:
  virtual ~Notices() = default;
  /// Shows the notice; returns once the user has seen it.
  virtual void Show(std::string_view text, std::string_view caption) = 0;
};

/// Keeps every notice instead of showing it.
class RecordingNotices : public Notices {
 public:
  struct Notice {
    std::string text;
    std::string caption;
  };
  void Show(std::string_view text, std::string_view caption) override {
    notices_.push_back({std::string(text), std::string(caption)});
  }
  const std::vector<Notice>& notices() const { return notices_; }
  void clear() { notices_.clear(); }

 private:
  std::vector<Notice> notices_;
};

/// Drops every notice (benchmarks, fuzzing).
class SilentNotices : public Notices {
 public:
  void Show(std::string_view, std::string_view) override {}
};

}  // namespace vestrel
