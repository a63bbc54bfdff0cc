#include "engine/inventory.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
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
  AddTrailingSlash(resolved);
  return resolved;
}

/// The walk under way: the inventory it fills, where each real directory
/// stands (so that a directory that is its own ancestor, a link cycle, is
/// neither stored nor walked), which real directories are inventoried, and
/// the listing of the directory at hand.
///
/// Each real directory is listed once, under its own name, and every other
/// entry that names it becomes an alias. The walk is breadth first in two
/// sweeps so that a directory that can be reached without passing through a
/// symbolic link is named that way: the first follows no directory link and
/// keeps the ones it meets for the second, which then goes on through
/// everything that only links reach.
class InventoryWalk {
 public:
  InventoryWalk(Inventory& inventory, const TableLimits& limits, bool walkOutside,
                const std::vector<OwnFile>& ownFiles, Notices& notices)
      : inventory_(inventory), limits_(limits), walkOutside_(walkOutside), notices_(notices) {
    for (const OwnFile& own : ownFiles) {
      const size_t slash = own.path.rfind('/');
      const std::string dir = slash == std::string::npos ? "./" : own.path.substr(0, slash + 1);
      OwnName name{{}, own.path.substr(slash + 1), own.temporary};
      if (IdentityOf(dir, name.dir)) ownNames_.push_back(std::move(name));
    }
  }

  bool Run(const std::string& root) {
    DirectoryIdentity id;
    IdentityOf(root, id);
    if (!walkOutside_) realRoot_ = RealPathOf(root);
    StoreDir(root, {id, -1});
    if (!ListFrom(0)) return false;
    linkedFrom_ = inventory_.dirs.size();
    deferLinks_ = false;
    for (const auto& [entry, dir] : links_) {
      if (!AddDirectory(entry, dir)) return false;
      if (leftOut_) inventory_.listedWhole[dir] = false;
    }
    return ListFrom(linkedFrom_);
  }

  /// Gives each file that symbolic links name several times its preferred
  /// name (PreferredFileOf): the real file's own name when the walk stored it
  /// in a directory reached through no link, else the first name in walk
  /// order. Only the links cost a lookup; a tree without file links, none.
  void NameLinkedFiles() {
    if (fileLinks_.empty()) return;
    std::map<DirectoryIdentity, std::vector<int32_t>> names;  // each in walk order
    for (const auto& [entry, identity] : fileLinks_) names[identity].push_back(entry);
    std::vector<int32_t>& preferred = inventory_.preferredFiles;
    preferred.resize(inventory_.files.size());
    for (int32_t i = 0; i < inventory_.files.size(); ++i) preferred[i] = i;
    for (const auto& [identity, links] : names) {
      int32_t dir = -1;
      const int32_t real = RealFileEntry(links.front(), dir);
      if (real < 0 && links.size() < 2) continue;
      const bool realFirst = real >= 0 && (dir < linkedFrom_ || real < links.front());
      const int32_t chosen = realFirst ? real : links.front();
      for (const int32_t link : links) preferred[link] = chosen;
      if (real >= 0) preferred[real] = chosen;
    }
  }

 private:
  /// A file of the run itself, known by its real directory and its name there,
  /// so that whichever path names it, it is recognised in the listing.
  struct OwnName {
    DirectoryIdentity dir;
    std::string name;
    bool temporary;
  };

  /// Where a real directory stands: its identity and the directory that holds
  /// it under its own name.
  struct Place {
    DirectoryIdentity identity;
    int32_t parent;
  };

  /// Lists directory `first` and every one stored after it. The directory
  /// table is the work list: directories found are appended and listed in
  /// turn, which makes the walk breadth first without recursion.
  bool ListFrom(int32_t first) {
    for (int32_t i = first; i < inventory_.dirs.size(); ++i) {
      if (!AddListing(i)) return false;
    }
    return true;
  }

  /// Lists one directory into the tables. A directory that cannot be listed
  /// contributes nothing but its record as unreadable; the walk goes on with
  /// the next one. False at a capacity.
  bool AddListing(int32_t dir) {
    const std::string path(inventory_.dirs.paths[dir]);
    bool whole = ListDirectory(path, entries_);
    if (!whole) inventory_.unreadableDirs.push_back({path, std::strerror(errno)});
    for (DirectoryEntry& entry : entries_) {
      if (entry.isDirectory && entry.isLink && deferLinks_) {
        links_.emplace_back(std::move(entry), dir);
      } else if (!(entry.isDirectory ? AddDirectory(entry, dir) : AddFile(entry, dir))) {
        return false;
      }
      if (leftOut_) whole = false;
    }
    inventory_.listedWhole[dir] = whole;
    return true;
  }

  /// Stores a subdirectory, or an alias when its real directory is stored
  /// already, unless it is "." or "..", its own ancestor, or too long for the
  /// table. False at the capacity.
  bool AddDirectory(const DirectoryEntry& entry, int32_t dir) {
    leftOut_ = false;
    if (entry.name == "." || entry.name == "..") return true;
    leftOut_ = true;
    if (IsAncestor(entry.identity, dir)) return true;
    std::string path = std::string(inventory_.dirs.paths[dir]).append(entry.name).append("/");
    if (path.size() > kDirPathMax) {
      inventory_.unreadableDirs.push_back({std::move(path), std::strerror(ENAMETOOLONG)});
      return true;
    }
    if (entry.isLink && !walkOutside_ && LeadsOutside(path)) {
      inventory_.outsideDirs.push_back(std::move(path));
      return true;
    }
    // Every name counts against the limit, as a directory of its own would.
    if (LimitReached(inventory_.dirs.size() + static_cast<int32_t>(inventory_.aliases.size()),
                     limits_.dirs)) {
      notices_.Notify(texts::DirLimitReached(limits_.dirs, notices_.language()),
                      texts::Message::kErrorCaption);
      return false;
    }
    leftOut_ = false;
    if (const auto stored = walked_.find(entry.identity); stored != walked_.end()) {
      StoreAlias(path, stored->second);
    } else {
      StoreDir(path, {entry.identity, dir});
    }
    return true;
  }

  /// True (after a notice naming it and where it leads) when the directory
  /// link at `path` leads outside the site root.
  bool LeadsOutside(const std::string& path) {
    const std::string real = RealPathOf(path);
    if (realRoot_.empty() || real.starts_with(realRoot_)) return false;
    notices_.Notify(
        texts::OutsideLinkNotWalked(path, real.empty() ? "?" : real, notices_.language()),
        texts::Message::kWarningCaption);
    return true;
  }

  /// True when `identity` is that of `dir` or of a directory above it.
  bool IsAncestor(const DirectoryIdentity& identity, int32_t dir) const {
    for (; dir >= 0; dir = places_[dir].parent) {
      if (places_[dir].identity == identity) return true;
    }
    return false;
  }

  /// Stores a file, unless it is the run's own temporary file. False at the limit.
  bool AddFile(const DirectoryEntry& entry, int32_t dir) {
    const auto own = std::find_if(ownNames_.begin(), ownNames_.end(), [&](const OwnName& name) {
      return name.dir == places_[dir].identity && name.name == entry.name;
    });
    leftOut_ = own != ownNames_.end() && own->temporary;
    if (leftOut_) return true;
    if (LimitReached(inventory_.files.size(), limits_.files)) {
      notices_.Notify(texts::FileLimitReached(limits_.files, notices_.language()),
                      texts::Message::kErrorCaption);
      return false;
    }
    path_.assign(inventory_.dirs.paths[dir]).append(entry.name);
    const int32_t at = inventory_.files.Add(path_);
    inventory_.listedIn.push_back(entry.isRegular ? dir : -1);
    if (own != ownNames_.end()) inventory_.ownEntries.push_back(at);
    if (entry.isLink && entry.identity != DirectoryIdentity{})
      fileLinks_.emplace_back(at, entry.identity);
    return true;
  }

  /// The file entry that holds the real file the link at file entry `link`
  /// leads to, with the directory entry that holds it in `dir`; -1 when the
  /// walk stored no such file.
  int32_t RealFileEntry(int32_t link, int32_t& dir) const {
    const std::string linkPath(inventory_.files.paths[link]);
    std::unique_ptr<char, decltype(&std::free)> real(realpath(linkPath.c_str(), nullptr),
                                                     &std::free);
    if (real == nullptr) return -1;
    const std::string_view path(real.get());
    const size_t slash = path.rfind('/');
    DirectoryIdentity identity;
    if (slash == std::string_view::npos ||
        !IdentityOf(std::string(path.substr(0, slash + 1)), identity))
      return -1;
    const auto stored = walked_.find(identity);
    if (stored == walked_.end()) return -1;
    dir = stored->second;
    const int32_t entry = inventory_.files.Find(std::string(inventory_.dirs.paths[dir]) +
                                                std::string(path.substr(slash + 1)));
    return entry == link ? -1 : entry;
  }

  void StoreDir(std::string_view path, const Place& place) {
    const int32_t at = inventory_.dirs.Add(path);
    inventory_.listedWhole.push_back(false);
    places_.push_back(place);
    walked_.emplace(place.identity, at);
  }

  void StoreAlias(std::string_view path, int32_t dir) {
    inventory_.aliases.Add(path);
    inventory_.aliasTargets.push_back(dir);
  }

  Inventory& inventory_;
  const TableLimits& limits_;
  const bool walkOutside_;
  std::string realRoot_;  ///< the root with every link resolved, ending with "/"
  Notices& notices_;
  std::vector<Place> places_;                    ///< indexed like the directory table
  std::map<DirectoryIdentity, int32_t> walked_;  ///< the entry of each real directory stored
  /// The first sweep's directory links and the directories that hold them, in walk order.
  std::vector<std::pair<DirectoryEntry, int32_t>> links_;
  bool deferLinks_ = true;
  /// The last AddDirectory or AddFile left its name out of the inventory.
  bool leftOut_ = false;
  /// The first directory entry the second sweep stored: those before it are
  /// reached through no link.
  int32_t linkedFrom_ = INT32_MAX;
  /// The file entries that are symbolic links to a file, with its identity.
  std::vector<std::pair<int32_t, DirectoryIdentity>> fileLinks_;
  std::vector<DirectoryEntry> entries_;
  std::vector<OwnName> ownNames_;
  std::string path_;  ///< the file path at hand, its room reused
};

}  // namespace

bool BuildSiteInventory(Inventory& inventory, const std::string& root, Notices& notices,
                        const TableLimits& limits, bool walkOutside,
                        const std::vector<OwnFile>& ownFiles) {
  inventory.files.Clear();
  inventory.dirs.Clear();
  inventory.listedWhole.clear();
  inventory.aliases.Clear();
  inventory.aliasTargets.clear();
  inventory.preferredFiles.clear();
  inventory.listedIn.clear();
  inventory.ownEntries.clear();
  inventory.outsideDirs.clear();
  inventory.unreadableDirs.clear();
  if (root.size() > kDirPathMax) {
    inventory.unreadableDirs.push_back({root, std::strerror(ENAMETOOLONG)});
    return true;
  }
  InventoryWalk walk(inventory, limits, walkOutside, ownFiles, notices);
  const bool complete = walk.Run(root);
  walk.NameLinkedFiles();
  return complete;
}

}  // namespace vestrel
