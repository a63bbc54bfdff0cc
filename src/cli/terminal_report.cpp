#include "cli/terminal_report.h"

namespace vestrel::cli {

namespace {

constexpr char kRed[] = "\x1b[31m";
constexpr char kReset[] = "\x1b[0m";

}  // namespace

void TerminalReport::Add(std::string_view line) {
  if (progress_ != nullptr) progress_->Erase();
  const bool red = color_ && current_ == TColor::clRed;
  if (red) std::fputs(kRed, out_);
  std::fwrite(line.data(), 1, line.size(), out_);
  if (red) std::fputs(kReset, out_);
  std::fputc('\n', out_);
  lines_.emplace_back(line);
}

}  // namespace vestrel::cli
