/*
 * Decides from names alone which files a script may load. ScriptIndexOf sorts a script into a
 * generator's index, and that value steers the rest: ComputedNamesOf turns the script's literals
 * into further paths, while LoadsSibling picks files beside it that no literal names. The index
 * handed back with each result lets a loaded script be treated in its turn. Nothing here touches
 * the disk.
 */
#include "engine/script_loads.h"

#include <algorithm>
#include <array>

#include "engine/extract/ascii.h"

namespace vestrel {
namespace {

std::string_view NameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char b) { return b >= '0' && b <= '9'; });
}

bool IsLowerAlphanumeric(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char b) {
    return (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
  });
}

// A name doxygen writes for a child of its tree: a file's stem, no dot, no
// directory.
bool IsStem(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' ||
           b == '-';
  });
}

// navtreeindex<digits>.js
bool IsNavTreeIndex(std::string_view name) {
  // 12 and 3 are the lengths of the prefix and of ".js", which cannot overlap, so the subtraction
  // never wraps. "navtreeindex7.js" leaves "7"; "navtreeindex.js" leaves an empty text, which
  // IsDigits refuses.
  return name.starts_with("navtreeindex") && name.ends_with(".js") &&
         IsDigits(name.substr(12, name.size() - 12 - 3));
}

// <section>_<number>.js or .html, as doxygen names a search section's pieces.
bool IsSearchSection(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = name.substr(dot);
  if (ext != ".js" && ext != ".html") return false;
  const std::string_view stem = name.substr(0, dot);
  // Splitting at the last underscore makes "all_0.js" the section "all" and the piece "0". A
  // second underscore would stay in the section, which takes lowercase letters only, so "a_b_0.js"
  // fails.
  const size_t underscore = stem.rfind('_');
  if (underscore == std::string_view::npos) return false;
  const std::string_view section = stem.substr(0, underscore);
  return !section.empty() &&
         std::all_of(section.begin(), section.end(), [](char b) { return b >= 'a' && b <= 'z'; }) &&
         IsLowerAlphanumeric(stem.substr(underscore + 1));
}

// Written in upper case because EqualsUpper is given them as the upper-case side of the
// comparison.
constexpr std::array<std::string_view, 21> kLoadedExtensions{
    ".JS",  ".JSON", ".HTML", ".HTM", ".SHTML", ".XHTML", ".CSS",   ".PNG", ".JPG", ".JPEG", ".GIF",
    ".SVG", ".WEBP", ".AVIF", ".ICO", ".BMP",   ".WOFF",  ".WOFF2", ".TTF", ".OTF", ".EOT"};

}  // namespace

ScriptIndex ScriptIndexOf(std::string_view path) {
  const std::string_view name = NameOf(path);
  if (name == "navtreedata.js" || IsNavTreeIndex(name)) return ScriptIndex::kDoxygenNavTree;
  if (name == "searchindex.js") return ScriptIndex::kSphinxSearch;
  // These names are common, so the directory must agree as well. The slash before "search/" keeps
  // "research/search.js" plain, and the equality test admits a relative path that starts with the
  // directory.
  if (name == "search.js" || name == "searchdata.js") {
    const std::string_view dir = path.substr(0, path.size() - name.size());
    if (dir == "search/" || dir.ends_with("/search/")) return ScriptIndex::kDoxygenSearch;
  }
  return ScriptIndex::kPlain;
}

bool HasLoadedExtension(std::string_view path) {
  const std::string_view name = NameOf(path);
  // Searching the last component alone keeps the dot of a directory such as "v1.2/readme" from
  // passing for an extension.
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = name.substr(dot);
  return std::any_of(kLoadedExtensions.begin(), kLoadedExtensions.end(),
                     [ext](std::string_view known) { return EqualsUpper(ext, known); });
}

void ComputedNamesOf(ScriptIndex index, std::string_view literal,
                     std::vector<ComputedName>& names) {
  // Cleared ahead of the switch, so every early return leaves an empty list and not the previous
  // literal's names.
  names.clear();
  switch (index) {
    case ScriptIndex::kPlain:
    case ScriptIndex::kDoxygenSearch:
      return;
    case ScriptIndex::kDoxygenNavTree:
      // getScript(relpath + name, ...) adds ".js".
      if (IsStem(literal)) names.push_back({std::string(literal) + ".js", index});
      return;
    case ScriptIndex::kSphinxSearch:
      // Document names and source file names; neither holds a scheme or a
      // fragment, and a document never lies above the index.
      if (literal.empty() || literal.starts_with('/') || literal.starts_with("..")) return;
      // A literal does not tell whether it is a document or a source name, so both forms are
      // built: "intro.rst" gives "intro.rst.html" and "_sources/intro.rst.txt". The one that names
      // no file is harmless.
      names.push_back({std::string(literal) + ".html", ScriptIndex::kPlain});
      names.push_back({"_sources/" + std::string(literal) + ".txt", ScriptIndex::kPlain});
      return;
  }
}

bool LoadsSiblings(ScriptIndex index) {
  return index == ScriptIndex::kDoxygenNavTree || index == ScriptIndex::kDoxygenSearch;
}

bool LoadsSibling(ScriptIndex index, std::string_view name) {
  switch (index) {
    case ScriptIndex::kDoxygenNavTree:
      return IsNavTreeIndex(name);
    case ScriptIndex::kDoxygenSearch:
      // nomatches.html has no underscore, so the section pattern would miss it.
      return IsSearchSection(name) || name == "nomatches.html";
    case ScriptIndex::kPlain:
    case ScriptIndex::kSphinxSearch:
      return false;
  }
  return false;
}

ScriptIndex SiblingIndexOf(ScriptIndex index) {
  // Navigation tree pieces go on naming child scripts; a search section becomes plain and so leads
  // to no further computed names.
  return index == ScriptIndex::kDoxygenNavTree ? index : ScriptIndex::kPlain;
}

}  // namespace vestrel
