#include "external/listings.h"

#include <string>

#include "external/page_lines.h"
#include "external/verification.h"

namespace vestrel {
namespace {

/// Replaces the report with the links, each page ahead of its links, and
/// returns how many links it listed.
int WriteListing(const CheckState& state, ReportArea& memo, bool unconfirmedOnly) {
  memo.Clear();
  std::string previousPage;
  int listed = 0;
  for (int index = 0; index < state.ExternalCount; ++index) {
    const ExternalLink& link = state.ExternalLinkTable[index];
    if (unconfirmedOnly && link.Verified != 0) continue;
    ++listed;
    AppendPageLineIfNew(memo, link.SourcePage, previousPage);
    std::string line = "\t";
    line.append(std::to_string(link.Line)).append("\t").append(link.Url);
    memo.Add(line);
  }
  return listed;
}

void EndListing(Window& window, const std::string& countLine) {
  window.Memo1().Add("");
  window.Memo1().Add(countLine);
  window.Messages().Show("終了しました", "報告");
}

}  // namespace

void Button9Click(const CheckState& state, Window& window) {
  // The verification's report is being written into the same area.
  if (VerificationRunning(window)) return;
  WriteListing(state, window.Memo1(), false);
  EndListing(window, std::to_string(state.ExternalCount) + "のリンクがありました");
}

void Button10Click(const CheckState& state, Window& window) {
  if (VerificationRunning(window)) return;
  const int listed = WriteListing(state, window.Memo1(), true);
  std::string countLine = " ";
  countLine.append(std::to_string(listed)).append("　ヶ所の不明リンクがありました");
  EndListing(window, countLine);
}

}  // namespace vestrel
