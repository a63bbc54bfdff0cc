// The check state: the inventory of the site with its usage marks, the queue of
// pages to scan, the external links found, the tag table, the page buffer and
// the flags of the external-link verification. One instance lives for the
// whole process; every operation reads and writes it in place.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/scan_cache.h"
#include "checker/table_index.h"

namespace vestrel {

inline constexpr int kFileCapacity = 10000;
inline constexpr int kDirCapacity = 1000;
inline constexpr int kPageCapacity = 10000;
inline constexpr int kExternalCapacity = 10000;
inline constexpr int kTagCapacity = 11;
/// Longest directory path a DirTable slot holds (the platform's path limit).
inline constexpr size_t kDirPathMax = 4095;

/// Flags hold 0 (clear) or kFlagSet.
inline constexpr int32_t kFlagSet = 255;

struct ExternalLink {
  std::string SourcePage;  ///< page in which the link stands
  std::string Url;         ///< the link value as written
  int32_t Line = 0;        ///< 0-based line of the link in its page
  int32_t Verified = 0;    ///< kFlagSet once an HTTP GET of Url succeeded
};

/// The page being scanned: its bytes, the shared cursor and the line counter.
struct Document {
  std::vector<char> DocText;  ///< DocSize bytes of text and one more
  int32_t DocSize = 0;
  int32_t ScanPos = 0;
  int32_t LineNo = 0;
  ScanCache Cache;  ///< where the line locators' texts occur next in DocText
};

struct CheckState {
  // Inventory (rebuilt by each walk) and usage marks.
  std::vector<std::string> FileTable;
  std::vector<int32_t> FileUsed;
  int32_t FileCount = 0;
  std::vector<std::string> DirTable;
  std::vector<int32_t> DirUsed;
  int32_t DirCount = 0;

  // Pages of the current check run; entry 0 is the root page.
  std::vector<std::string> PageQueue;
  int32_t PageCount = 0;

  std::vector<ExternalLink> ExternalLinkTable;
  int32_t ExternalCount = 0;

  std::array<std::string, kTagCapacity> TagTable;
  int32_t TagCount = 0;

  int32_t BrokenCount = 0;

  std::string CurrentPage;
  std::string RootPage;
  std::string CurrentDir;  ///< directory of CurrentPage, ending with "/"
  /// Base of root-relative links ("/img/a.gif"): the root page's directory
  /// unless the user named another. Ends with "/".
  std::string SiteRoot;

  int32_t HttpSucceeded = 0;
  int32_t StopRequested = 0;

  Document Doc;

  // Indexes over the tables' valid entries, so that lookups give the results
  // of linear scans in constant time. Rebuilt with the tables they index.
  TableIndex FileIndex;       ///< over FileTable
  TableIndex DirIndex;        ///< over DirTable
  TableIndex PageQueueIndex;  ///< over PageQueue

  // Set once the user has been told that a table is full in this run.
  bool PageQueueFullReported = false;
  bool ExternalTableFullReported = false;
};

/// Creates the tables at their capacities, every text empty and every counter,
/// flag and mark zero.
void InitCheckTables(CheckState& state);

/// Releases every text and table; the state is empty afterwards.
void ReleaseCheckTables(CheckState& state);

}  // namespace vestrel
