/*
 * Writes the optional closing sections of a check from the marks and tables the scan left in
 * CheckState, which it only reads. The list helpers write their lines as they count, so each must
 * run before its total is added.
 */
#include "run/summary_report.h"

#include <string>

#include "platform/strings.h"

namespace vestrel {

namespace {

int WriteUnusedFiles(const CheckState& state, ReportArea& memo) {
  int listed = 0;
  for (int32_t i = 0; i < state.FileCount; ++i) {
    // The root page is also excluded by its path, so it stays off the list even if its entry
    // carries no mark.
    if (state.FileUsed[i] != 0 || state.FileTable[i] == state.RootPage) continue;
    memo.Add(state.FileTable[i]);
    ++listed;
  }
  return listed;
}

int WriteUnusedDirs(const CheckState& state, ReportArea& memo) {
  int listed = 0;
  for (int32_t i = 0; i < state.DirCount; ++i) {
    if (state.DirUsed[i] != 0) continue;
    memo.Add(state.DirTable[i]);
    ++listed;
  }
  return listed;
}

}  // namespace

void WriteUnusedSection(const CheckState& state, ReportArea& memo) {
  memo.Add("");
  memo.Add("未使用のフアイルのチェック");
  memo.Add("");
  const int files = WriteUnusedFiles(state, memo);
  memo.Add("");
  memo.Add("　　未使用の可能性のあるフアイルは　：　" + IntToStr(files));
  memo.Add("");
  memo.Add("未使用の可能性のあるデイレクトリ－のチェック");
  const int dirs = WriteUnusedDirs(state, memo);
  memo.Add("");
  memo.Add("　　未使用の可能性のあるはデイレクトリ－　：　" + IntToStr(dirs));
  memo.Add("");
}

void WriteExternalSection(const CheckState& state, ReportArea& memo) {
  memo.Add("");
  memo.Add("外部リンク");
  memo.Add("");
  // ExternalCount bounds the list: a new run resets the count alone, so later entries may be left
  // from an earlier run.
  for (int32_t i = 0; i < state.ExternalCount; ++i) {
    const ExternalLink& link = state.ExternalLinkTable[i];
    memo.Add(link.SourcePage + "\t : " + link.Url);
  }
  memo.Add("");
  memo.Add("外部リンクは　：　" + IntToStr(state.ExternalCount));
  memo.Add("");
}

}  // namespace vestrel
