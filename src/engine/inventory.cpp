#include "engine/inventory.h"

#include <set>
#include <utility>
#include <vector>

#include "engine/directory_listing.h"
#include "engine/report_texts.h"

namespace vestrel {
namespace {

/// The walk under way: the inventory it fills, the real directories already
/// stored (so that a link to one of them, a link cycle included, is neither
/// stored nor walked again) and the listing of the directory at hand.
class InventoryWalk {
 public:
  InventoryWalk(Inventory& inventory, Notices& notices)
      : inventory_(inventory), notices_(notices) {}

  bool Run(const std::string& root) {
    if (DirectoryIdentity id; IdentityOf(root, id)) seen_.insert(id);
    StoreDir(root);
    // The directory table is the work list: directories found are appended
    // and listed in turn, which makes the walk breadth first without recursion.
    for (int32_t i = 0; i < inventory_.dirCount; ++i) {
      if (!AddListing(inventory_.dirs[i])) return false;
    }
    return true;
  }

 private:
  /// Lists one directory into the tables. A directory that cannot be listed
  /// contributes nothing; the walk goes on with the next one. False at a
  /// capacity.
  bool AddListing(const std::string& dir) {
    ListDirectory(dir, entries_);
    for (const DirectoryEntry& entry : entries_) {
      if (!(entry.isDirectory ? AddDirectory(entry, dir) : AddFile(entry, dir))) return false;
    }
    return true;
  }

  /// Stores a subdirectory unless it is "." or "..", already stored under
  /// another name, or too long for the table. False at the capacity.
  bool AddDirectory(const DirectoryEntry& entry, const std::string& dir) {
    if (entry.name == "." || entry.name == "..") return true;
    if (seen_.count(entry.identity) != 0) return true;
    std::string path = dir + entry.name + "/";
    if (path.size() > kDirPathMax) return true;
    if (inventory_.dirCount >= kDirCapacity) {
      notices_.Show(texts::DirLimitReached(kDirCapacity), texts::kErrorCaption);
      return false;
    }
    seen_.insert(entry.identity);
    StoreDir(std::move(path));
    return true;
  }

  /// Stores a file. False at the capacity.
  bool AddFile(const DirectoryEntry& entry, const std::string& dir) {
    if (inventory_.fileCount >= kFileCapacity) {
      notices_.Show(texts::FileLimitReached(kFileCapacity), texts::kErrorCaption);
      return false;
    }
    const int32_t at = inventory_.fileCount++;
    inventory_.fileUsed[at] = false;
    inventory_.files[at] = dir + entry.name;
    inventory_.fileIndex.Insert(inventory_.files, at);
    return true;
  }

  void StoreDir(std::string path) {
    const int32_t at = inventory_.dirCount++;
    inventory_.dirUsed[at] = false;
    inventory_.dirs[at] = std::move(path);
    inventory_.dirIndex.Insert(inventory_.dirs, at);
  }

  Inventory& inventory_;
  Notices& notices_;
  std::set<DirectoryIdentity> seen_;
  std::vector<DirectoryEntry> entries_;
};

}  // namespace

bool BuildSiteInventory(Inventory& inventory, const std::string& root, Notices& notices) {
  inventory.fileCount = 0;
  inventory.dirCount = 0;
  inventory.fileIndex.Clear();
  inventory.dirIndex.Clear();
  if (root.size() > kDirPathMax) return true;
  return InventoryWalk(inventory, notices).Run(root);
}

}  // namespace vestrel
