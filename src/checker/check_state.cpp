/*
 * Puts the check state into full-capacity tables of blank entries, or back to empty.
 */
#include "checker/check_state.h"

namespace vestrel {

void InitCheckTables(CheckState& state) {
  // Resetting first matters: resize alone would keep the old entries and marks, and the counters.
  state = CheckState{};
  state.FileTable.resize(kFileCapacity);
  state.FileUsed.resize(kFileCapacity, 0);
  state.DirTable.resize(kDirCapacity);
  state.DirUsed.resize(kDirCapacity, 0);
  state.PageQueue.resize(kPageCapacity);
  state.ExternalLinkTable.resize(kExternalCapacity);
  state.FileIndex.Reserve(kFileCapacity);
  state.DirIndex.Reserve(kDirCapacity);
  state.PageQueueIndex.Reserve(kPageCapacity);
}

void ReleaseCheckTables(CheckState& state) {
  state = CheckState{};
}

}  // namespace vestrel
