#include "engine/inventory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/directory_listing.h"
#include "engine/paths.h"
#include "engine/report_texts.h"

namespace vestrel {
namespace {

/// `path` with every symbolic link resolved, ending with "/"; empty when it
/// cannot be resolved.
std::string RealPathOf(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (real == nullptr) return {};
  std::string resolved(real.get());
  if (!resolved.ends_with('/')) resolved += '/';
  return resolved;
}

/// The walk under way: the inventory it fills, where each directory stands
/// in the walk (so that a directory that is its own ancestor, a link cycle,
/// is neither stored nor walked) and the listing of the directory at hand.
class InventoryWalk {
 public:
  InventoryWalk(Inventory& inventory, const TableLimits& limits, bool walkOutside, Notices& notices)
      : inventory_(inventory), limits_(limits), walkOutside_(walkOutside), notices_(notices) {}

  bool Run(const std::string& root) {
    DirectoryIdentity id;
    IdentityOf(root, id);
    if (!walkOutside_) realRoot_ = RealPathOf(root);
    StoreDir(root, {id, -1, false});
    // The directory table is the work list: directories found are appended
    // and listed in turn, which makes the walk breadth first without recursion.
    for (int32_t i = 0; i < inventory_.dirCount; ++i) {
      if (!AddListing(i)) return false;
    }
    ShareMarks();
    return true;
  }

 private:
  /// Where a directory stands: its real identity, the directory that holds
  /// it, and whether its name passes through a symbolic link.
  struct Place {
    DirectoryIdentity identity;
    int32_t parent;
    bool viaLink;
  };

  /// Lists one directory into the tables. A directory that cannot be listed
  /// contributes nothing but its record as unreadable; the walk goes on with
  /// the next one. False at a capacity.
  bool AddListing(int32_t dir) {
    if (!ListDirectory(inventory_.dirs[dir], entries_))
      inventory_.unreadableDirs.push_back({inventory_.dirs[dir], std::strerror(errno)});
    for (const DirectoryEntry& entry : entries_) {
      if (!(entry.isDirectory ? AddDirectory(entry, dir) : AddFile(entry, dir))) return false;
    }
    return true;
  }

  /// Stores a subdirectory unless it is "." or "..", its own ancestor, or too
  /// long for the table. False at the capacity.
  bool AddDirectory(const DirectoryEntry& entry, int32_t dir) {
    if (entry.name == "." || entry.name == "..") return true;
    if (IsAncestor(entry.identity, dir)) return true;
    std::string path = inventory_.dirs[dir] + entry.name + "/";
    if (path.size() > kDirPathMax) {
      inventory_.unreadableDirs.push_back({std::move(path), std::strerror(ENAMETOOLONG)});
      return true;
    }
    if (entry.isLink && !walkOutside_ && LeadsOutside(path)) {
      inventory_.outsideDirs.push_back(std::move(path));
      return true;
    }
    if (LimitReached(inventory_.dirCount, limits_.dirs)) {
      notices_.Show(texts::DirLimitReached(limits_.dirs), texts::kErrorCaption);
      return false;
    }
    StoreDir(std::move(path), {entry.identity, dir, entry.isLink || places_[dir].viaLink});
    return true;
  }

  /// True (after a notice naming it and where it leads) when the directory
  /// link at `path` leads outside the site root.
  bool LeadsOutside(const std::string& path) {
    const std::string real = RealPathOf(path);
    if (realRoot_.empty() || real.starts_with(realRoot_)) return false;
    notices_.Show(texts::OutsideLinkNotWalked(path, real.empty() ? "?" : real),
                  texts::kWarningCaption);
    return true;
  }

  /// True when `identity` is that of `dir` or of a directory above it.
  bool IsAncestor(const DirectoryIdentity& identity, int32_t dir) const {
    for (; dir >= 0; dir = places_[dir].parent) {
      if (places_[dir].identity == identity) return true;
    }
    return false;
  }

  /// Stores a file. False at the limit.
  bool AddFile(const DirectoryEntry& entry, int32_t dir) {
    if (LimitReached(inventory_.fileCount, limits_.files)) {
      notices_.Show(texts::FileLimitReached(limits_.files), texts::kErrorCaption);
      return false;
    }
    const int32_t at = inventory_.fileCount++;
    MakeRoomFor(inventory_.files, at);
    MakeRoomFor(inventory_.fileUsed, at);
    MakeRoomFor(inventory_.fileMarkedAt, at);
    inventory_.fileUsed[at] = false;
    inventory_.fileMarkedAt[at] = at;
    inventory_.files[at] = inventory_.dirs[dir] + entry.name;
    inventory_.fileIndex.Insert(inventory_.files, at);
    return true;
  }

  void StoreDir(std::string path, const Place& place) {
    const int32_t at = inventory_.dirCount++;
    MakeRoomFor(inventory_.dirs, at);
    MakeRoomFor(inventory_.dirUsed, at);
    MakeRoomFor(inventory_.dirMarkedAt, at);
    inventory_.dirUsed[at] = false;
    inventory_.dirMarkedAt[at] = at;
    inventory_.dirs[at] = std::move(path);
    inventory_.dirIndex.Insert(inventory_.dirs, at);
    places_.push_back(place);
  }

  /// Gives every name of one real directory the mark of its preferred name:
  /// the first in walk order that passes through no symbolic link, else the
  /// first. The files under the other names share the marks of the same
  /// files under the preferred one.
  void ShareMarks() {
    std::map<DirectoryIdentity, int32_t> preferred;
    for (int32_t i = 0; i < inventory_.dirCount; ++i) {
      auto [it, first] = preferred.emplace(places_[i].identity, i);
      if (!first && places_[it->second].viaLink && !places_[i].viaLink) it->second = i;
    }
    bool aliases = false;
    for (int32_t i = 0; i < inventory_.dirCount; ++i) {
      inventory_.dirMarkedAt[i] = preferred[places_[i].identity];
      aliases = aliases || inventory_.dirMarkedAt[i] != i;
    }
    if (aliases) ShareFileMarks();
  }

  void ShareFileMarks() {
    for (int32_t i = 0; i < inventory_.fileCount; ++i) {
      const std::string& file = inventory_.files[i];
      const std::string dir = DirectoryPartOf(file);
      const int32_t at = inventory_.dirIndex.Find(inventory_.dirs, dir);
      const int32_t keeper = inventory_.dirMarkedAt[at];
      if (keeper == at) continue;
      const std::string same = inventory_.dirs[keeper] + file.substr(dir.size());
      const int32_t shared = inventory_.fileIndex.Find(inventory_.files, same);
      if (shared >= 0) inventory_.fileMarkedAt[i] = shared;
    }
  }

  Inventory& inventory_;
  const TableLimits& limits_;
  const bool walkOutside_;
  std::string realRoot_;  ///< the root with every link resolved, ending with "/"
  Notices& notices_;
  std::vector<Place> places_;  ///< indexed like the directory table
  std::vector<DirectoryEntry> entries_;
};

}  // namespace

bool BuildSiteInventory(Inventory& inventory, const std::string& root, Notices& notices,
                        const TableLimits& limits, bool walkOutside) {
  inventory.fileCount = 0;
  inventory.dirCount = 0;
  inventory.fileIndex.Clear();
  inventory.dirIndex.Clear();
  inventory.outsideDirs.clear();
  inventory.unreadableDirs.clear();
  if (root.size() > kDirPathMax) {
    inventory.unreadableDirs.push_back({root, std::strerror(ENAMETOOLONG)});
    return true;
  }
  return InventoryWalk(inventory, limits, walkOutside, notices).Run(root);
}

}  // namespace vestrel
