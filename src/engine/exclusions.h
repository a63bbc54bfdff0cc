// What a run leaves out, as predicates that the front end supplies: the
// command line compiles its patterns into them, so the engine needs no
// pattern library. An empty predicate leaves nothing out and costs nothing.
#pragma once

#include <functional>
#include <string_view>

#include "engine/check_tables.h"

namespace vestrel {

struct Exclusions {
  /// True for a link to skip entirely: not checked, marked, queued or
  /// recorded. Asked of the link's value as written and then of its resolved
  /// target (the full path of a local link; an external link's target is its
  /// value).
  std::function<bool(std::string_view text)> link;
  /// True for a file or directory never listed as unused and, when it is a
  /// page, never scanned. Asked of the path relative to the site root (the
  /// root page's directory); a directory's ends with "/".
  std::function<bool(std::string_view relativePath)> path;

  bool SkipsLink(std::string_view text) const { return link && link(text); }
  /// Whether `fullPath` (a path of the inventory) is left out.
  bool LeavesOut(const CheckTables& tables, std::string_view fullPath) const;
};

}  // namespace vestrel
