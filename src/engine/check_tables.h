// The tables of a check, grouped by owner: the site's inventory with its usage
// marks, the queue of pages to scan, and the external links found. One
// instance lives as long as the front end; the root selection rebuilds the
// inventory, each check run the queue and the external links.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/table_index.h"

namespace vestrel {

inline constexpr int32_t kFileCapacity = 10000;
inline constexpr int32_t kDirCapacity = 1000;
inline constexpr int32_t kPageCapacity = 10000;
inline constexpr int32_t kExternalCapacity = 10000;
/// Longest directory path the inventory holds (the platform's path limit).
inline constexpr size_t kDirPathMax = 4095;

/// How far a run's tables may grow, 0 meaning without limit. The window keeps
/// the capacities above; the command line sets no limit unless asked.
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

/// Makes `table` hold entry `at`, doubling its size when it grows so that a
/// table filled one entry at a time is copied a logarithmic number of times.
template <typename Table>
void MakeRoomFor(Table& table, int32_t at) {
  const auto needed = static_cast<size_t>(at) + 1;
  if (table.size() < needed) table.resize(std::max(needed, 2 * table.size()));
}

/// A page or directory the check could not read, and why.
struct UnreadableEntry {
  std::string path;       ///< full path; a directory's ends with "/"
  std::string reason;     ///< the system's reason, or the check's own
  bool tooLarge = false;  ///< a page larger than the page size limit
};

/// Every file and directory under the root directory, in walk order, each with
/// its usage mark. Directory entry 0 is the root directory. A directory that a
/// symbolic link gives a second name is inventoried under every name, and so
/// are its files; the entries of one real file or directory share one mark,
/// kept by the entry under the preferred name (one that passes through no
/// symbolic link, where there is one).
struct Inventory {
  std::vector<std::string> files;
  std::vector<bool> fileUsed;
  std::vector<int32_t> fileMarkedAt;  ///< the entry that keeps each file's mark
  int32_t fileCount = 0;
  std::vector<std::string> dirs;  ///< each ends with "/"
  std::vector<bool> dirUsed;
  std::vector<int32_t> dirMarkedAt;  ///< the entry that keeps each directory's mark
  int32_t dirCount = 0;
  // Indexes over the valid entries, so that lookups give the results of
  // linear scans in constant time.
  TableIndex fileIndex;
  TableIndex dirIndex;
  /// The directory links left out of the walk because they lead outside the
  /// site root, each ending with "/": a target under one is looked for on disk.
  std::vector<std::string> outsideDirs;
  /// The directories the walk could not list, or whose path is too long for
  /// the file system, in walk order.
  std::vector<UnreadableEntry> unreadableDirs;
};

/// The pages of the current check run, in the order they are scanned; entry 0
/// is the root page.
struct PageQueue {
  std::vector<std::string> pages;
  int32_t count = 0;
  TableIndex index;
  bool fullReported = false;  ///< the user has been told the queue is full
};

struct ExternalLink {
  std::string page;        ///< page in which the link stands
  std::string url;         ///< the link value as written
  int32_t line = 0;        ///< 0-based line of the link in its page
  bool confirmed = false;  ///< a request for the link has succeeded
  std::string reason{};    ///< why the last verification did not confirm it; else empty
};

/// The external links of the last check run, in the order found.
struct ExternalLinks {
  std::vector<ExternalLink> links;
  int32_t count = 0;
  bool fullReported = false;  ///< the user has been told the table is full
};

struct CheckTables {
  Inventory inventory;
  PageQueue queue;
  ExternalLinks external;
  TableLimits limits;
  /// Whether the inventory walks a link to a directory outside the site root
  /// (the window does, bounded by its limits); when not, the walk says so.
  bool walkOutside = true;
  /// The page the user chose; empty while none is chosen.
  std::string rootPage;
  /// Base of root-relative links ("/img/a.gif"), ending with "/": the root
  /// page's directory unless the user named another.
  std::string siteRoot;
};

/// Creates the tables with room for their capacities (they grow past them
/// when the limits allow), every text empty, every count and mark zero, and
/// the limits at the capacities.
void InitCheckTables(CheckTables& tables);

/// Releases every text and table; the tables are empty afterwards.
void ReleaseCheckTables(CheckTables& tables);

}  // namespace vestrel
