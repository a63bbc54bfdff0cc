#include "checker/usage.h"

#include "platform/paths.h"

namespace vestrel {
namespace {

/// Marks every inventoried directory that is `dir` itself or one of its
/// ancestors. Only the leading parts of `dir` that end at a "/" can be such
/// entries, and none is longer than a DirTable slot holds.
void MarkDirectories(CheckState& state, const std::string& dir) {
  std::string prefix;
  for (size_t slash = dir.find('/'); slash != std::string::npos && slash < kDirPathMax;
       slash = dir.find('/', slash + 1)) {
    prefix.append(dir, prefix.size(), slash + 1 - prefix.size());
    auto it = state.DirIndex.find(prefix);
    if (it != state.DirIndex.end()) state.DirUsed[it->second] = kFlagSet;
  }
}

}  // namespace

int32_t MarkUsed(CheckState& state, std::string_view path) {
  MarkDirectories(state, ExtractFilePath(path));
  auto it = state.FileIndex.find(std::string(path));
  if (it == state.FileIndex.end()) return -1;
  state.FileUsed[it->second] = kFlagSet;
  return 1;
}

void QueuePage(CheckContext& ctx, std::string_view path) {
  CheckState& state = ctx.state;
  std::string page(path);
  if (state.QueuedPages.count(page) != 0) return;
  if (state.PageCount >= kPageCapacity) {
    if (!state.PageQueueFullReported) {
      AddRedLine(ctx.Memo1,
                 "チェックするページが10000を超えました．これ以上のページはチェックしません");
      state.PageQueueFullReported = true;
    }
    return;
  }
  state.PageQueue[state.PageCount++] = page;
  state.QueuedPages.insert(std::move(page));
}

void RestartPageQueue(CheckState& state, const std::string& rootPage) {
  state.PageQueue[0] = rootPage;
  state.PageCount = 1;
  state.QueuedPages = {rootPage};
  state.PageQueueFullReported = false;
}

}  // namespace vestrel
