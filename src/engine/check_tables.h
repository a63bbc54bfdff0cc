// The tables of a check, grouped by owner: the site's inventory with its usage
// marks, the queue of pages to scan, and the external links found. One
// instance lives as long as the front end; the root selection rebuilds the
// inventory, each check run the queue and the external links.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/table_index.h"

namespace vestrel {

inline constexpr int32_t kFileCapacity = 10000;
inline constexpr int32_t kDirCapacity = 1000;
inline constexpr int32_t kPageCapacity = 10000;
inline constexpr int32_t kExternalCapacity = 10000;
/// Longest directory path the inventory holds (the platform's path limit).
inline constexpr size_t kDirPathMax = 4095;

/// How far a run's tables may grow, 0 meaning without limit: they start empty
/// and grow as they fill. The window keeps the capacities above; the command
/// line sets no limit unless asked.
struct TableLimits {
  int32_t files = kFileCapacity;
  int32_t dirs = kDirCapacity;
  int32_t pages = kPageCapacity;
  int32_t externalLinks = kExternalCapacity;

  static constexpr TableLimits None() { return {0, 0, 0, 0}; }
};

/// True when a table of `count` entries has reached `limit`.
constexpr bool LimitReached(int32_t count, int32_t limit) {
  return limit > 0 && count >= limit;
}

/// A file of the run itself that may lie under the site root: the config file
/// read and the report written are never listed as unused, and a temporary
/// file (the report before it takes its name) is left out of the inventory.
struct OwnFile {
  std::string path;  ///< full, or relative to the working directory
  bool temporary = false;
};

/// A page or directory the check could not read, and why.
struct UnreadableEntry {
  std::string path;       ///< full path; a directory's ends with "/"
  std::string reason;     ///< the system's reason, or the check's own
  bool tooLarge = false;  ///< a page larger than the page size limit
};

/// Paths in the order stored, each with its usage mark, indexed so that a
/// lookup gives the result of a linear scan in constant time. Each path is to
/// be stored once: Find gives the first entry that holds it.
struct EntryTable {
  PathTable paths;
  std::vector<bool> used;

  int32_t size() const { return paths.size(); }
  bool empty() const { return paths.empty(); }
  /// The entry that holds `path`, or -1.
  int32_t Find(std::string_view path) const { return paths.Find(path); }
  /// Stores `path`, not marked, and returns its entry.
  int32_t Add(std::string_view path);
  void Clear();
};

/// Every file and directory under the root directory, in walk order, each with
/// its usage mark. Directory entry 0 is the root directory. A real directory
/// (device and inode) is inventoried once, with its files, under its own name:
/// the first in walk order that passes through no symbolic link, where there
/// is one, else the first one that does. Its other names, each a directory
/// entry (a symbolic link, a second mount) in an inventoried directory, are
/// aliases of it: a path through them is looked up as described in
/// inventory_paths.h, and shares the marks of the inventoried entries.
struct Inventory {
  EntryTable files;
  EntryTable dirs;  ///< each path ends with "/"
  /// Indexed like `dirs`: the directory was listed whole and every name in it
  /// inventoried, so that a name under it the inventory lacks was not there.
  std::vector<bool> listedWhole;
  /// The other names of inventoried directories, each an inventoried
  /// directory's name followed by the entry's name and "/", and the directory
  /// entry each leads to.
  PathTable aliases;
  std::vector<int32_t> aliasTargets;
  /// For each file entry, the entry of the preferred name of its real file
  /// (device and inode), where symbolic links give that file several names;
  /// empty when none does. See PreferredFileOf in inventory_paths.h.
  std::vector<int32_t> preferredFiles;
  /// Indexed like `files`: the directory entry whose listing named the file
  /// a regular file of its own (no link), so that it is opened there without
  /// a look first; -1 for any other kind of entry.
  std::vector<int32_t> listedIn;
  /// The file entries of the run's own files, which are never listed as unused.
  std::vector<int32_t> ownEntries;
  /// The directory links left out of the walk because they lead outside the
  /// site root, each ending with "/": a target under one is looked for on disk.
  std::vector<std::string> outsideDirs;
  /// The directories the walk could not list, or whose path is too long for
  /// the file system, in walk order.
  std::vector<UnreadableEntry> unreadableDirs;
};

/// What the inventory tells of a file before it is opened.
enum class ListedAs {
  kUnknown,  ///< not under that name, or not as a regular file: looked at first
  kMissing,  ///< its directory, by its own name, was listed whole without it
  kRegular,  ///< a regular file under its own name, no link
};
struct Listing {
  ListedAs as = ListedAs::kUnknown;
  int32_t dir = -1;  ///< kRegular: the directory entry whose listing named it
};

/// The pages of the current check run, in the order they are scanned; entry 0
/// is the root page.
struct PageQueue {
  PathTable pages;
  bool fullReported = false;  ///< the user has been told the queue is full

  int32_t size() const { return pages.size(); }
};

struct ExternalLink {
  std::string page;        ///< page in which the link stands
  std::string url;         ///< the link value as written
  int32_t line = 0;        ///< 0-based line of the link in its page
  int32_t column = 1;      ///< 1-based byte column of the link in its page
  bool confirmed = false;  ///< a request for the link has succeeded
  std::string reason{};    ///< why the last verification did not confirm it; else empty
  /// Where permanent redirects (and only those) led the confirming request;
  /// else empty.
  std::string movedTo{};
  /// The https:// form of an http:// link, when a request confirmed it
  /// (asked for with the verification's httpsForms); else empty.
  std::string httpsUrl{};
  /// Not confirmed because a wall against robots answered: not known broken.
  bool blocked = false;
  /// Verifications in a row, this one included, that did not confirm the
  /// link, as the verdict cache keeps them, and since when (seconds since the
  /// epoch); 0 without a cache.
  int32_t failingRuns = 0;
  int64_t failingSince = 0;
};

/// The external links of the last check run, in the order found.
struct ExternalLinks {
  std::vector<ExternalLink> links;
  bool fullReported = false;  ///< the user has been told the table is full

  int32_t size() const { return static_cast<int32_t>(links.size()); }
};

struct CheckTables {
  Inventory inventory;
  PageQueue queue;
  ExternalLinks external;
  TableLimits limits;
  /// Whether the inventory walks a link to a directory outside the site root
  /// (the window does, bounded by its limits); when not, the walk says so.
  bool walkOutside = true;
  /// The run's own files, which the inventory does not take for the site's.
  std::vector<OwnFile> ownFiles;
  /// The page the user chose; empty while none is chosen.
  std::string rootPage;
  /// The site root: the root page's directory, ending with "/", which the
  /// inventory walks.
  std::string siteRoot;
  /// Base of root-relative links ("/img/a.gif"), ending with "/", when the
  /// user named one; empty for the site root.
  std::string rootRelativeBase;
};

}  // namespace vestrel
