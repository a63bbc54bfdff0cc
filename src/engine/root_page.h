// Choosing the root page: its name's test (IsRootPagePath) and the inventory
// walk of the page's directory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/check_tables.h"
#include "engine/notices.h"

namespace vestrel {

enum class RootPage {
  kReady,           ///< an HTML page, its directory inventoried whole
  kNoneChosen,      ///< no page was given
  kNotHtml,         ///< the name does not end in .html, .htm or .shtml
  kInventoryLimit,  ///< the walk stopped at the file or directory capacity
};

/// Makes `path` (a full path, empty when none was chosen) the root page and,
/// when it has an HTML extension, the root page's directory the site root,
/// then takes the inventory of that directory. `beforeWalk` runs once the page
/// is known to be an HTML page, just before the walk (the window empties its
/// report there). Every result but kReady comes after one notice. The root
/// page is recorded whatever the result, as the user chose it.
RootPage SelectRootPage(CheckTables& tables, std::string_view path, Notices& notices,
                        const std::function<void()>& beforeWalk = {});

/// The root page that a site's directory `dir` stands for: the full path of
/// the first of `indexFiles` that is a regular file in it, or nullopt.
std::optional<std::string> IndexPageOf(const std::string& dir,
                                       const std::vector<std::string>& indexFiles);

/// Why the site SelectRootPage chose cannot be checked: its root directory
/// could not be listed (or its path is too long), or its root page cannot be
/// opened, is no regular file or is larger than `maxPageSize`. nullopt when
/// both can be read.
std::optional<UnreadableEntry> RootUnreadable(const CheckTables& tables, uint64_t maxPageSize);

}  // namespace vestrel
