/*
 * Writes report lines and notices, erasing the progress line first so that neither lands on its
 * text. Show joins caption and text and leaves the writing to Log; the quiet variant forwards only
 * chosen notices.
 */
#include "cli/terminal_report.h"

#include <string>

#include "engine/control_bytes.h"
#include "engine/report_texts.h"

namespace vestrel::cli {

namespace {

constexpr char kRed[] = "\x1b[31m";
constexpr char kReset[] = "\x1b[0m";

}  // namespace

void TerminalReport::AddLine(std::string_view line, LineColor color) {
  if (progress_ != nullptr) progress_->Erase();
  const bool red = color_ && color == LineColor::kRed;
  if (red) std::fputs(kRed, out_);
  std::fwrite(line.data(), 1, line.size(), out_);
  if (red) std::fputs(kReset, out_);
  std::fputc('\n', out_);
}

void StderrNotices::Show(std::string_view text, std::string_view caption) {
  std::string line;
  line.reserve(caption.size() + text.size() + 3);
  line.append(caption).append(": ").append(text);
  Log(line);
}

void StderrNotices::Log(std::string_view line) {
  std::fflush(out_);
  progress_.Erase();
  std::string room;
  // `shown` may point into `room`, so `room` has to outlive the write below.
  const std::string_view shown = ShowControls(line, room);
  std::fwrite(shown.data(), 1, shown.size(), err_);
  std::fputc('\n', err_);
  std::fflush(err_);
}

void QuietNotices::Show(std::string_view text, std::string_view caption) {
  // Captions are compared as worded in the current language; one in another language would not
  // count as an error here.
  const bool stopsTheRun = caption == texts::Text(texts::Message::kErrorCaption, language()) ||
                           text == texts::kNoPageChosen || text == texts::kNotHtml;
  if (stopsTheRun) notices_.Show(text, caption);
}

}  // namespace vestrel::cli
