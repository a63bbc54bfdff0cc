// The report and the notices of the command line: every report line goes to
// stdout as it is written (the text report has shown its control bytes as
// "\xHH" already), in ANSI red for red lines when colour is on; each notice
// goes to stderr as "caption: text", its control bytes shown the same way.
#pragma once

#include <cstdio>

#include "cli/progress_line.h"
#include "engine/notices.h"
#include "engine/report_sink.h"

namespace vestrel::cli {

class TerminalReport : public ReportSink {
 public:
  /// `progress` is erased before each line when it shares a terminal with `out`
  /// (nullptr otherwise).
  TerminalReport(std::FILE* out, bool color, ProgressLine* progress)
      : out_(out), color_(color), progress_(progress) {}

  /// What stdout already holds stays: a new report follows the old one.
  void Clear() override {}
  void AddLine(std::string_view line, LineColor color) override;

 private:
  std::FILE* out_;
  bool color_;
  ProgressLine* progress_;
};

/// Writes each notice as "caption: text" on stderr, after whatever report
/// lines came before it, so that a combined log keeps their order.
class StderrNotices : public Notices {
 public:
  StderrNotices(std::FILE* out, std::FILE* err, ProgressLine& progress, texts::Language language)
      : out_(out), err_(err), progress_(progress), language_(language) {}
  void Show(std::string_view text, std::string_view caption) override;
  texts::Language language() const override { return language_; }
  /// On a terminal a stop is an interruption: there is no button to name.
  void ShowStopped() override {
    Notify(texts::Text(texts::Message::kInterrupted, language_), texts::Message::kReportCaption);
  }
  /// Writes `line` as it is, its control bytes shown, as a notice is written.
  void Log(std::string_view line);

 private:
  std::FILE* out_;
  std::FILE* err_;
  ProgressLine& progress_;
  texts::Language language_;
};

/// The notices of --quiet: only the errors, and the warnings that stop the
/// run (the root page is no HTML page), reach `notices`; a warning the run
/// goes on after and the closing "終了しました" do not.
class QuietNotices : public Notices {
 public:
  explicit QuietNotices(Notices& notices) : notices_(notices) {}
  void Show(std::string_view text, std::string_view caption) override;
  texts::Language language() const override { return notices_.language(); }

 private:
  Notices& notices_;
};

}  // namespace vestrel::cli
