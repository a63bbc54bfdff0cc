#include "site_check.h"

#include <cstdio>

#include "run/check_run.h"
#include "run/root_page.h"

namespace vestrel::testing {

SiteCheck::SiteCheck() {
  InitCheckTables(state);
  window.checkBox1 = false;
}

int32_t SiteCheck::Select(const std::string& rootPage) {
  window.dialogAnswer = rootPage;
  return Button2Click(state, window);
}

std::vector<std::string> SiteCheck::Run() {
  const size_t before = window.memo.entries().size();
  Button3Click(state, window);
  std::vector<std::string> lines;
  for (size_t i = before; i < window.memo.entries().size(); ++i) {
    lines.push_back(window.memo.entries()[i].text);
  }
  return lines;
}

std::vector<std::string> SiteCheck::RedLines() const {
  std::vector<std::string> red;
  for (const auto& entry : window.memo.entries()) {
    if (entry.color == TColor::clRed) red.push_back(entry.text);
  }
  return red;
}

std::vector<std::string> SiteCheck::Messages() const {
  std::vector<std::string> shown;
  for (const auto& message : window.boxes.messages()) {
    shown.push_back(message.caption + ": " + message.text);
  }
  return shown;
}

std::string BrokenLine(std::string_view page, int line, std::string_view target) {
  char head[64];
  std::snprintf(head, sizeof head, "  Line=%6d  :  ", line);
  std::string text(page);
  if (text.size() < 40) text.resize(40, ' ');
  return text + head + std::string(target);
}

std::string BrokenCountLine(int count) {
  return "　　リンク不明のフアイルは　：　" + std::to_string(count);
}

}  // namespace vestrel::testing
