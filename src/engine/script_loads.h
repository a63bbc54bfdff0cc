// What a site's scripts load, as far as their string literals tell: the
// extensions of the files a literal may name, and the indexes of the
// documentation generators, whose scripts build the names of further files
// from what their data holds. The resolver looks each name up; a name that
// names nothing is no finding, since a script may compute names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

/// Which generator's index a script belongs to, and so which names it
/// builds beyond those it writes out.
enum class ScriptIndex : uint8_t {
  kPlain,
  /// doxygen's navigation tree: navtreedata.js, navtreeindexN.js, and the
  /// child scripts they name without ".js" ("modules" for modules.js).
  kDoxygenNavTree,
  /// doxygen's search.js or searchdata.js in its "search" directory, which
  /// loads the section indexes beside it (all_0.js, with all_0.html).
  kDoxygenSearch,
  /// Sphinx's searchindex.js: document names with ".html" and their
  /// sources under "_sources/" ("intro.rst" for _sources/intro.rst.txt).
  kSphinxSearch,
};

/// The index the script at `path` belongs to by its name alone.
ScriptIndex ScriptIndexOf(std::string_view path);

/// True when `path` (a literal's file part) ends with an extension of what
/// a script loads: a script or its data (.js, .json), a page, a style sheet,
/// an image or a font, in any letter case.
bool HasLoadedExtension(std::string_view path);

/// A name `index` builds from a literal, relative to the script's directory,
/// and the index the file it names belongs to.
struct ComputedName {
  std::string path;
  ScriptIndex index = ScriptIndex::kPlain;
};

/// Replaces `names` with the names a script of `index` builds from the
/// literal `literal`: none for a plain script.
void ComputedNamesOf(ScriptIndex index, std::string_view literal, std::vector<ComputedName>& names);

/// True when a script of `index` loads files of its directory by names it
/// computes from none of its literals.
bool LoadsSiblings(ScriptIndex index);

/// True when a script of `index` loads the file named `name`, which stands
/// in the script's own directory, by a name it computes (navtreeindex7.js
/// beside navtreedata.js); the file belongs to SiblingIndexOf(index).
bool LoadsSibling(ScriptIndex index, std::string_view name);
ScriptIndex SiblingIndexOf(ScriptIndex index);

}  // namespace vestrel
