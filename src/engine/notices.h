// Notices: the short messages a user must see (a modal box in the window,
// "caption: text" on stderr from the command line), each with its caption.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/report_texts.h"

namespace vestrel {

class Notices {
 public:
  virtual ~Notices() = default;
  /// Shows the notice; returns once the user has seen it.
  virtual void Show(std::string_view text, std::string_view caption) = 0;
  /// The language the engine's notices are given in: the window's Japanese
  /// unless the front end speaks another.
  virtual texts::Language language() const { return texts::Language::kJapanese; }
  /// Shows `text` under `caption` in the notices' language.
  void Notify(std::string_view text, texts::Message caption) {
    Show(text, texts::Text(caption, language()));
  }
  /// Says that the work asked for is done: "終了しました".
  void ShowFinished() {
    Notify(texts::Text(texts::Message::kFinished, language()), texts::Message::kReportCaption);
  }
  /// Says that the user stopped the run: the window names its close button.
  virtual void ShowStopped() { Show(texts::kStoppedClosing, texts::kReportCaption); }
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
