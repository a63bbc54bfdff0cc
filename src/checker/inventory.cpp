#include "checker/inventory.h"

#include <set>
#include <utility>

#include "platform/strings.h"

namespace vestrel {
namespace {

/// The real directories already stored, by device and inode, so that a link
/// to one of them (a link cycle included) is neither stored nor walked again.
using DirIdentities = std::set<std::pair<uint64_t, uint64_t>>;

void ShowLimitMessage(CheckContext& ctx, std::string_view what, int limit) {
  ctx.messages.Show(std::string(what) + IntToStr(limit) + "以上はチェック出来ません", "エラ－");
}

void StoreDir(CheckState& state, std::string path) {
  state.DirUsed[state.DirCount] = 0;
  state.DirTable[state.DirCount] = std::move(path);
  state.DirIndex.Insert(state.DirTable, state.DirCount++);
}

/// Stores a subdirectory unless it is "." or "..", already stored under
/// another name, or too long for a slot. Returns -1 at the directory limit.
int32_t AddDirectory(CheckContext& ctx, const TSearchRec& entry, const std::string& dir,
                     DirIdentities& seen) {
  if (entry.Name == "." || entry.Name == "..") return 1;
  if (seen.count({entry.Device, entry.Inode}) != 0) return 1;
  std::string path = dir + entry.Name + "/";
  if (path.size() > kDirPathMax) return 1;
  CheckState& state = ctx.state;
  if (state.DirCount >= kDirCapacity) {
    ShowLimitMessage(ctx, "デイレクトリ－が", kDirCapacity);
    return -1;
  }
  seen.insert({entry.Device, entry.Inode});
  StoreDir(state, std::move(path));
  return 1;
}

/// Stores a file; returns -1 at the file limit.
int32_t AddFile(CheckContext& ctx, const TSearchRec& entry, const std::string& dir) {
  CheckState& state = ctx.state;
  if (state.FileCount >= kFileCapacity) {
    ShowLimitMessage(ctx, "フアイルが", kFileCapacity);
    return -1;
  }
  std::string path = dir + entry.Name;
  state.FileUsed[state.FileCount] = 0;
  state.FileTable[state.FileCount] = std::move(path);
  state.FileIndex.Insert(state.FileTable, state.FileCount++);
  return 1;
}

int32_t AddInventoryEntry(CheckContext& ctx, const TSearchRec& entry, const std::string& dir,
                          DirIdentities& seen) {
  if ((entry.Attr & faDirectory) != 0) return AddDirectory(ctx, entry, dir, seen);
  return AddFile(ctx, entry, dir);
}

/// Lists one directory into the tables. A directory that cannot be listed
/// contributes nothing; the walk goes on with the next one.
int32_t ListDirectory(CheckContext& ctx, const std::string& dir, DirIdentities& seen) {
  TSearchRec rec;
  int32_t result = 1;
  for (int rc = FindFirst(dir, faAnyFile, rec); rc == 0 && result == 1; rc = FindNext(rec)) {
    result = AddInventoryEntry(ctx, rec, dir, seen);
  }
  FindClose(rec);
  return result;
}

void ClearInventory(CheckState& state) {
  state.FileCount = 0;
  state.DirCount = 0;
  state.FileIndex.Clear();
  state.DirIndex.Clear();
}

}  // namespace

int32_t BuildSiteInventory(CheckContext& ctx, const std::string& root) {
  CheckState& state = ctx.state;
  ClearInventory(state);
  if (root.size() > kDirPathMax) return 1;
  DirIdentities seen;
  if (TSearchRec rootId; DirectoryIdentity(root, rootId))
    seen.insert({rootId.Device, rootId.Inode});
  StoreDir(state, root);
  // DirTable is the work list: directories found are appended and listed in
  // turn, which makes the walk breadth first without recursion.
  for (int32_t i = 0; i < state.DirCount; ++i) {
    if (ListDirectory(ctx, state.DirTable[i], seen) == -1) return -1;
  }
  return 1;
}

}  // namespace vestrel
