// Paths through the inventory's directory aliases. A real directory that
// symbolic links give several names is inventoried once, under one name; its
// other names are aliases. A path through any of them is taken to the
// inventoried directory one segment at a time, so that a lookup costs the
// length of the path however many names the tree gives a directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/check_tables.h"

namespace vestrel {

/// Follows `path` (a full path; a directory's ends with "/") from the
/// inventory's root directory down. `name` receives the inventory's own name
/// for it: each directory named through an alias is replaced by the name it
/// is inventoried under, and from the first segment that leads to no
/// inventoried directory on, the path is copied as it is. `passed` receives
/// the inventoried directories the path passes through, the root first. As in
/// the walk, a name that leads back to a directory already passed (a link
/// cycle) or that is longer than a directory path may be leads nowhere.
void FollowInventoryPath(const Inventory& inventory, std::string_view path, std::string& name,
                         std::vector<int32_t>& passed);

/// The inventory's own name for `path` (see FollowInventoryPath).
std::string InventoryNameOf(const Inventory& inventory, std::string_view path);

/// The file entry that `path` names, through any name of its directories, or -1.
int32_t FindInventoryFile(const Inventory& inventory, std::string_view path);

/// The entry of the preferred name of file entry `entry`'s real file, or
/// `entry` itself when it is that name, or no other name leads to its file
/// (-1 stays -1). Of the names symbolic links give one file, the preferred is
/// the one that passes through no symbolic link, where there is one, else the
/// first in walk order; the others are its aliases: a page is read, and its
/// findings told, under the preferred name alone.
inline int32_t PreferredFileOf(const Inventory& inventory, int32_t entry) {
  return entry < 0 || inventory.preferredFiles.empty() ? entry : inventory.preferredFiles[entry];
}

/// True when file entry `entry` is another name of a file, in another
/// directory than its preferred name: a page's relative links lead elsewhere
/// from there, so it is read under that name too.
bool InOtherDirectoryThanPreferred(const Inventory& inventory, int32_t entry);

/// The preferred name of the file `path` names, or `path` itself when it is
/// no other name of a file.
std::string_view PreferredNameOf(const Inventory& inventory, std::string_view path);

/// The directory entry that `dir` (ending with "/") names, through any of its
/// names, or -1.
int32_t FindInventoryDir(const Inventory& inventory, std::string_view dir);

/// What the inventory says is at `path`: a regular file of its own (the
/// entry's own name, listed as one), nothing (its directory, by the
/// inventory's own name, was listed whole and held no entry of that name),
/// or what only a look can tell.
Listing ListingOf(const Inventory& inventory, std::string_view path);

}  // namespace vestrel
