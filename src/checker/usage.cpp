#include "checker/usage.h"

#include "platform/paths.h"

namespace vestrel {
namespace {

/// Marks every inventoried directory that is `dir` itself or one of its
/// ancestors. Every entry begins with the root directory (entry 0), and the
/// walk stores a directory only after the one that holds it, so those entries
/// are the leading parts of `dir` from the root down, without a gap: the first
/// leading part that is not inventoried ends the search. Marks are only ever
/// set this way, so a marked directory has every ancestor marked already.
void MarkDirectories(CheckState& state, std::string_view dir) {
  if (state.DirCount == 0 || !dir.starts_with(state.DirTable[0])) return;
  if (const int32_t entry = state.DirIndex.Find(state.DirTable, dir); entry >= 0) {
    if (state.DirUsed[entry] == kFlagSet) return;
  }
  size_t length = state.DirTable[0].size();
  while (true) {
    const int32_t entry = state.DirIndex.Find(state.DirTable, dir.substr(0, length));
    if (entry < 0) return;
    state.DirUsed[entry] = kFlagSet;
    size_t slash = dir.find('/', length);
    if (slash == std::string_view::npos) return;
    length = slash + 1;
  }
}

}  // namespace

int32_t MarkUsed(CheckState& state, std::string_view path) {
  // The directory part: up to and including the last "/", empty without one.
  size_t slash = path.rfind('/');
  MarkDirectories(state,
                  slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
  const int32_t entry = state.FileIndex.Find(state.FileTable, path);
  if (entry < 0) return -1;
  state.FileUsed[entry] = kFlagSet;
  return 1;
}

void QueuePage(CheckContext& ctx, std::string_view path) {
  CheckState& state = ctx.state;
  if (state.PageQueueIndex.Find(state.PageQueue, path) >= 0) return;
  if (state.PageCount >= kPageCapacity) {
    if (!state.PageQueueFullReported) {
      AddRedLine(ctx.Memo1,
                 "チェックするページが10000を超えました．これ以上のページはチェックしません");
      state.PageQueueFullReported = true;
    }
    return;
  }
  state.PageQueue[state.PageCount] = path;
  state.PageQueueIndex.Insert(state.PageQueue, state.PageCount++);
}

void RestartPageQueue(CheckState& state, const std::string& rootPage) {
  state.PageQueue[0] = rootPage;
  state.PageCount = 1;
  state.PageQueueIndex.Clear();
  state.PageQueueIndex.Insert(state.PageQueue, 0);
  state.PageQueueFullReported = false;
}

}  // namespace vestrel
