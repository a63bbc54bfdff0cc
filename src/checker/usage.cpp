#include "checker/usage.h"

#include "platform/paths.h"

namespace vestrel {
namespace {

/// Marks every inventoried directory that is `dir` itself or one of its
/// ancestors. Every entry begins with the root directory (entry 0), and the
/// walk stores a directory only after the one that holds it, so those entries
/// are the leading parts of `dir` from the root down, without a gap: the first
/// leading part that is not inventoried ends the search.
void MarkDirectories(CheckState& state, const std::string& dir) {
  if (state.DirCount == 0 || !dir.starts_with(state.DirTable[0])) return;
  std::string prefix = state.DirTable[0];
  while (true) {
    auto it = state.DirIndex.find(prefix);
    if (it == state.DirIndex.end()) return;
    state.DirUsed[it->second] = kFlagSet;
    size_t slash = dir.find('/', prefix.size());
    if (slash == std::string::npos) return;
    prefix.append(dir, prefix.size(), slash + 1 - prefix.size());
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
