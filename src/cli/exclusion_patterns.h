// The patterns of --exclude (RE2 regular expressions, searched for in a
// link's value and in its resolved target) and --exclude-path (globs over
// paths relative to the site root), compiled into the engine's predicates.
// RE2 matches in time linear in the text, so no pattern can hang a run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/exclusions.h"

namespace vestrel::cli {

struct CompiledExclusions {
  Exclusions exclusions;
  std::string error;  ///< names the pattern that does not compile; empty when all do
};

/// Patterns match bytes (Latin-1), so Shift-JIS names and values that are
/// not valid UTF-8 match as written.
CompiledExclusions CompileExclusions(const std::vector<std::string>& linkPatterns,
                                     const std::vector<std::string>& pathGlobs);

/// Why `pattern` cannot serve --exclude: "'PATTERN' does not compile: WHY";
/// "" when it compiles.
std::string LinkPatternError(const std::string& pattern);
/// Why `glob` cannot serve --exclude-path, as LinkPatternError says it.
std::string PathGlobError(const std::string& glob);

/// The regular expression, to be matched whole, that a path relative to the
/// site root matches when `glob` names it or a directory above it: "*" and
/// "?" stay within a segment, "**" crosses segments, [...] is a class, "\"
/// quotes the next character; a glob without "/" matches at any depth, one
/// ending in "/" (or "/**") only what is under a directory, and a leading
/// "/" anchors it at the site root. Empty with `error` set for a glob that
/// has no meaning ("[" unclosed).
std::string GlobToRegex(std::string_view glob, std::string& error);

}  // namespace vestrel::cli
