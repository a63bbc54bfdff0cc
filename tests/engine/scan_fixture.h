// A check state for scanner tests: a page put straight into the page buffer,
// an empty inventory (so the resolver reports every local link as broken) and
// the links the resolver saw, read back from its report lines and from the
// external link table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "checker/check_context.h"
#include "checker/locators.h"
#include "platform/message_box.h"
#include "platform/report_area.h"

namespace vestrel::testing {

class ScanFixture {
 public:
  static constexpr std::string_view kDir = "/s/";

  ScanFixture() {
    InitCheckTables(state);
    InitTagTable(state);
    state.CurrentPage = "/s/p.html";
    state.CurrentDir = std::string(kDir);
    state.SiteRoot = std::string(kDir);
  }

  /// Puts `bytes` in the page buffer without a spare byte after them, so that
  /// a read past DocSize is caught by AddressSanitizer, and forgets the links
  /// seen so far.
  void SetPage(std::string_view bytes) {
    memo.Clear();
    state.ExternalCount = 0;
    Document& doc = state.Doc;
    doc.DocText = std::vector<char>(bytes.begin(), bytes.end());
    doc.DocSize = static_cast<int32_t>(bytes.size());
    doc.Cache = ScanCache{};
    doc.ScanPos = 0;
    doc.LineNo = 0;
  }

  /// Each link the resolver reported as broken or recorded as external, as
  /// "line:target": a local target without the page's directory, an external
  /// link as written. Local links come first, then external ones.
  std::vector<std::string> Links() const {
    std::vector<std::string> links;
    for (const auto& entry : memo.entries()) links.push_back(LocalLinkOf(entry.text));
    for (int32_t i = 0; i < state.ExternalCount; ++i) {
      const ExternalLink& link = state.ExternalLinkTable[i];
      links.push_back(std::to_string(link.Line) + ":" + link.Url);
    }
    return links;
  }

  CheckState state;
  MemoryReportArea memo;
  RecordingMessageBox boxes;
  CheckContext ctx{state, memo, boxes};

 private:
  // A broken-link line: page, "  Line=", the number in 6 columns, "  :  ", target.
  static std::string LocalLinkOf(const std::string& line) {
    const size_t number = line.find("  Line=");
    const size_t target = line.find("  :  ", number);
    if (number == std::string::npos || target == std::string::npos) return "?" + line;
    std::string path = line.substr(target + 5);
    if (path.starts_with(kDir)) path.erase(0, kDir.size());
    return std::to_string(std::stoi(line.substr(number + 7, 6))) + ":" + path;
  }
};

}  // namespace vestrel::testing
