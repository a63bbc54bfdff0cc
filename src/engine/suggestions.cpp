/*
 * Finds the likely target of a broken link and writes the link anew to name it. ForBrokenLink runs
 * three groups of steps: FindFor works from the resolved target, FindByForm reads the link the
 * other way (root-relative or relative), and FindElsewhere looks for the file name in other
 * directories, then for a near spelling. Each returns nothing to let the search go on, a path to
 * end it with a fix, or an empty path to end it without one because several files fit.
 * RewrittenLink then spells the link. SuggestAnchor follows the same rule for fragments.
 */
#include "engine/suggestions.h"

#include <algorithm>

#include "engine/extract/ascii.h"
#include "engine/extract/utf8.h"
#include "engine/inventory_paths.h"
#include "engine/letter_case.h"
#include "engine/paths.h"

namespace vestrel {
namespace {

std::string_view NameOf(std::string_view path) {
  return path.substr(DirectoryPartOf(path).size());
}

/// The path of a link as written: before its query or fragment.
std::string_view PathPartOf(std::string_view asWritten) {
  // A missing mark gives npos, the largest value, so the minimum is the first mark present, and
  // with neither the whole link is kept: "a.html?x#y" gives "a.html".
  return asWritten.substr(0, std::min(asWritten.find('?'), asWritten.find('#')));
}

bool IsRootRelative(std::string_view path) {
  return path.starts_with('/') && !path.starts_with("//");
}

/// A link's path as resolution reads it: "\" as "/", escapes decoded.
std::string ReadablePath(std::string_view path) {
  // Slashes are turned before decoding, so a backslash written as "%5C" stays part of a name and
  // does not become a separator.
  std::string slashes(path);
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  return PercentDecode(slashes);
}

std::string Resolved(std::string_view base, std::string_view path) {
  std::string resolved(base);
  AddTrailingSlash(resolved);
  if (path.starts_with("./")) path.remove_prefix(2);
  AppendResolved(resolved, path);
  return resolved;
}

// On success `stem` is a view into `path`, so it must not outlive it; otherwise it is left as it
// was. The match is case-sensitive.
bool EndsWithPageExtension(std::string_view path, std::string_view& stem) {
  for (std::string_view extension : {".html", ".htm"}) {
    if (path.ends_with(extension)) {
      stem = path.substr(0, path.size() - extension.size());
      return true;
    }
  }
  return false;
}

/// Bytes a link can hold as they are within a path step.
bool KeptInUrl(unsigned char c) {
  // "%" is escaped as a literal character of a name, and "?" and "#" because they would end the
  // path. "/" is kept, so a path of several steps can be passed whole.
  if (c <= 0x20 || c == 0x7F) return false;
  return std::string_view("\"'<>\\^`{|}#?%").find(static_cast<char>(c)) == std::string_view::npos;
}

/// Shift-JIS lead bytes: the byte after one belongs to the same character.
bool IsShiftJisLead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// With `rawBytes`, bytes from 0x80 up are copied as they are; without it they become escapes. In
// the Shift-JIS pair 0x83 0x5C the second byte is also the ASCII backslash: handled alone it would
// turn into "%5C" and split the character.
void AppendEscaped(std::string& out, std::string_view path, bool rawBytes) {
  // Names that are not UTF-8 are taken for Shift-JIS, whose second bytes
  // may look like ASCII and must stay with their first.
  const bool pairs = rawBytes && !IsValidUtf8(path);
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (c >= 0x80 && rawBytes) {
      out += path[i];
      if (pairs && IsShiftJisLead(c) && i + 1 < path.size()) out += path[++i];
    } else if (c < 0x80 && KeptInUrl(c)) {
      out += path[i];
    } else {
      out += '%';
      out += HexDigit(c >> 4);
      out += HexDigit(c);
    }
  }
}

/// `target` relative to the directory `from` (both full paths).
std::string RelativePath(std::string_view from, std::string_view target) {
  // `common` moves only past a "/", so "/s/ab/" and "/s/ac/" share "/s/" and not "/s/a". `from`
  // must end with "/", as each slash left after the common part is one step up: from "/s/a/b/" to
  // "/s/a/c/x.html" leaves "b/", giving "../c/x.html".
  size_t common = 0;
  for (size_t i = 0; i < from.size() && i < target.size() && from[i] == target[i]; ++i)
    if (from[i] == '/') common = i + 1;
  std::string relative;
  for (size_t i = common; i < from.size(); ++i)
    if (from[i] == '/') relative += "../";
  relative.append(target.substr(common));
  return relative;
}

}  // namespace

// Counts insertions, deletions and replacements of bytes, not characters, keeping a single row of
// the table. Any distance above `most` is returned as `most` + 1, so callers can only compare the
// result with `most`.
size_t EditDistance(std::string_view a, std::string_view b, size_t most) {
  const size_t over = most + 1;
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > most) return over;
  // Names are short: the row lives on the stack unless one is not.
  constexpr size_t kOnStack = 256;
  size_t stackRow[kOnStack];
  std::vector<size_t> heapRow;
  if (b.size() + 1 > kOnStack) heapRow.resize(b.size() + 1);
  size_t* row = heapRow.empty() ? stackRow : heapRow.data();
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    size_t best = row[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      // row[j] still holds the previous row's value here. It is saved before being overwritten,
      // since the next column needs it as its diagonal.
      const size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
      best = std::min(best, row[j]);
    }
    // The smallest value of a row never falls in later rows, so the result can no longer come back
    // within `most`.
    if (best > most) return over;
  }
  return std::min(row[b.size()], over);
}

// Tries three spellings in turn: the written directory with a new name, a path from the root, and
// a path relative to the page. `relative` rules out the first two, for a root-relative link that
// has to become relative. The query and fragment are put back unchanged. On page "/s/a/p.html",
// "../b/Foo.html?x" with target "/s/b/foo.html" keeps "../b/" and becomes "../b/foo.html?x".
std::string RewrittenLink(std::string_view page, std::string_view asWritten,
                          std::string_view target, std::string_view rootBase, bool relative,
                          bool rawBytes) {
  const std::string_view path = PathPartOf(asWritten);
  const std::string_view rest = asWritten.substr(path.size());
  const bool fromRoot = !relative && IsRootRelative(path) && target.starts_with(rootBase);
  const std::string_view pageDir = DirectoryPartOf(page);
  std::string value;
  // The directory as written, when it still leads where the target lies:
  // only the name changes.
  const std::string_view writtenDir = DirectoryPartOf(path);
  const bool keepsDir =
      !relative &&
      (writtenDir.empty()
           ? pageDir == DirectoryPartOf(target)
           : Resolved(IsRootRelative(path) ? rootBase : pageDir,
                      ReadablePath(IsRootRelative(path) ? writtenDir.substr(1) : writtenDir)) ==
                 DirectoryPartOf(target));
  if (keepsDir) {
    value.assign(writtenDir);
    AppendEscaped(value, NameOf(target), rawBytes);
  } else if (fromRoot) {
    value = "/";
    AppendEscaped(value, target.substr(rootBase.size()), rawBytes);
  } else {
    AppendEscaped(value, RelativePath(pageDir, target), rawBytes);
  }
  return value.append(rest);
}

LinkSuggestions::LinkSuggestions(const CheckTables& tables, std::vector<std::string> indexFiles,
                                 OtherEncodings otherEncodings)
    : tables_(tables),
      indexFiles_(std::move(indexFiles)),
      otherEncodings_(std::move(otherEncodings)),
      letterCase_(tables.inventory) {}

// Fills two maps: file name to its entry, and directory to the entries of its files. Both use
// positions in the inventory's file table, so they hold only while that table stays unchanged.
void LinkSuggestions::BuildIndexes() {
  indexed_ = true;
  const PathTable& files = tables_.inventory.files.paths;
  names_.reserve(files.size());
  dirFiles_.reserve(tables_.inventory.dirs.paths.size());
  for (int32_t i = 0; i < static_cast<int32_t>(files.size()); ++i) {
    const auto [name, addedName] = names_.emplace(std::string(NameOf(files[i])), i);
    // -1 marks a name that several files share; FindElsewhere takes it as ambiguous.
    if (!addedName) name->second = -1;
    dirFiles_[std::string(DirectoryPartOf(files[i]))].push_back(i);
  }
}

std::string LinkSuggestions::RootBase() const {
  if (!tables_.rootRelativeBase.empty()) return tables_.rootRelativeBase;
  if (!tables_.siteRoot.empty()) return tables_.siteRoot;
  return tables_.inventory.dirs.empty() ? std::string()
                                        : std::string(tables_.inventory.dirs.paths[0]);
}

bool LinkSuggestions::Holds(std::string_view path) const {
  return FindInventoryFile(tables_.inventory, path) >= 0;
}

// Nothing when no name is held, the name when one is, and an empty string when two are. A name
// repeated in the list counts twice.
std::optional<std::string> LinkSuggestions::OneHeld(std::span<const std::string> names) const {
  std::optional<std::string> held;
  for (const std::string& name : names) {
    if (!Holds(name)) continue;
    if (held) return std::string();
    held = name;
  }
  return held;
}

std::optional<LinkSuggestions::Found> LinkSuggestions::FindFor(const std::string& page,
                                                               const std::string& target) {
  const Inventory& inventory = tables_.inventory;
  const bool isDir = target.ends_with('/');
  std::string dir = target;
  AddTrailingSlash(dir);
  std::vector<std::string> names;
  if (!isDir) names.push_back(target);
  // A target without a final "/" may be a file or a directory, so "/s/a" gives "/s/a" as well as
  // "/s/a/index.html" when that is an index name.
  for (const std::string& index : indexFiles_) names.push_back(dir + index);

  // Another letter case: of the file, or of a directory's index page.
  std::optional<int32_t> cased;
  for (const std::string& name : names) {
    const int32_t found = letterCase_.Find(name);
    if (found == -1) continue;
    // Two names may lead to one entry, as index names that differ only in case do, and that is no
    // conflict. Different entries are.
    if (found == LetterCaseIndex::kSeveral || (cased && *cased != found))
      return Found{SuggestionReason::kLetterCase, {}};
    cased = found;
  }
  if (cased)
    return Found{SuggestionReason::kLetterCase, std::string(inventory.files.paths[*cased])};

  // The same name in the other encoding.
  const std::string& root = tables_.siteRoot;
  if (otherEncodings_ && !root.empty() && target.starts_with(root)) {
    std::vector<std::string> spelt;
    for (std::string& other : otherEncodings_(page, std::string_view(target).substr(root.size())))
      spelt.push_back(root + other);
    if (std::optional<std::string> held = OneHeld(spelt))
      return Found{SuggestionReason::kEncoding, *held};
  }

  if (!isDir) {
    // The first copy held wins, so with both present the .gz is named; this step is never
    // ambiguous.
    for (std::string_view suffix : {".gz", ".br"}) {
      if (std::string packed = target + std::string(suffix); Holds(packed))
        return Found{SuggestionReason::kCompressed, packed};
    }
  }

  std::string_view stem;
  if (EndsWithPageExtension(target, stem)) {
    // Dropping the last letter turns ".html" into ".htm", and adding "l" does the reverse.
    const std::string other =
        target.ends_with(".html") ? target.substr(0, target.size() - 1) : target + "l";
    if (Holds(other)) return Found{SuggestionReason::kPageExtension, other};
    std::vector<std::string> indexes;
    for (const std::string& index : indexFiles_) indexes.push_back(std::string(stem) + "/" + index);
    if (std::optional<std::string> held = OneHeld(indexes))
      return Found{SuggestionReason::kDirectoryIndex, *held};
  } else if (NameOf(dir.substr(0, dir.size() - 1)).find('.') == std::string_view::npos) {
    const std::string bare = dir.substr(0, dir.size() - 1);
    const std::string pages[] = {bare + ".html", bare + ".htm"};
    if (std::optional<std::string> held = OneHeld(pages))
      return Found{SuggestionReason::kDirectoryIndex, *held};
  }
  return std::nullopt;
}

std::optional<LinkSuggestions::Found> LinkSuggestions::FindByForm(std::string_view page,
                                                                  std::string_view asWritten) {
  const std::string_view path = PathPartOf(asWritten);
  // A link that is only a query or fragment, names a host or holds a colon has no second reading
  // as a local path.
  if (path.empty() || path.starts_with("//") || path.find(':') != std::string_view::npos)
    return std::nullopt;
  const bool fromRoot = IsRootRelative(path);
  // With root base "/s/" and page "/s/docs/p.html", "/img/a.png" is tried as "/s/docs/img/a.png",
  // and "img/a.png" as "/s/img/a.png".
  const std::string other = fromRoot ? Resolved(DirectoryPartOf(page), ReadablePath(path.substr(1)))
                                     : Resolved(RootBase(), ReadablePath(path));
  std::vector<std::string> names = {other};
  if (other.ends_with('/')) {
    names.clear();
    for (const std::string& index : indexFiles_) names.push_back(other + index);
  }
  if (std::optional<std::string> held = OneHeld(names))
    return Found{fromRoot ? SuggestionReason::kRelative : SuggestionReason::kRootRelative, *held};
  return std::nullopt;
}

// An exact name in another directory goes before a near spelling. If several files bear the name,
// the empty path returned also keeps the spelling step from running.
std::optional<LinkSuggestions::Found> LinkSuggestions::FindElsewhere(const std::string& target) {
  if (target.ends_with('/')) return std::nullopt;
  const std::string_view name = NameOf(target);
  const auto moved = names_.find(std::string(name));
  if (moved != names_.end())
    return Found{SuggestionReason::kMoved,
                 moved->second >= 0 ? std::string(tables_.inventory.files.paths[moved->second])
                                    : std::string()};
  const auto siblings = dirFiles_.find(std::string(DirectoryPartOf(target)));
  if (siblings == dirFiles_.end()) return std::nullopt;
  // The limit grows with the name, extension included: "a.js", at 4 bytes, allows one edit, and
  // longer names two. Two edits in so short a name would match unrelated files.
  const size_t most = name.size() <= 4 ? 1 : 2;
  std::optional<Found> near;
  for (const int32_t i : siblings->second) {
    const std::string_view sibling = tables_.inventory.files.paths[i];
    if (EditDistance(name, NameOf(sibling), most) > most) continue;
    // Every sibling within the limit counts alike: one at distance 1 and another at distance 2
    // give no suggestion, not the nearer one.
    if (near) return Found{SuggestionReason::kSpelling, {}};
    near = Found{SuggestionReason::kSpelling, std::string(sibling)};
  }
  return near;
}

std::optional<Suggestion> LinkSuggestions::ForBrokenLink(std::string_view page,
                                                         std::string_view asWritten,
                                                         std::string_view target) {
  // The maps are built at the first broken link, so a run that asks for no suggestion does not pay
  // for them.
  if (!indexed_) BuildIndexes();
  const std::string pagePath(page);
  const std::string targetPath(target);
  // The steps are tried in order, and the first that names a file wins.
  // Those that depend on the target alone are taken once per target.
  auto cached = byTarget_.find(targetPath);
  if (cached == byTarget_.end())
    cached = byTarget_.emplace(targetPath, Candidates{FindFor(pagePath, targetPath)}).first;
  Candidates& candidates = cached->second;
  std::optional<Found> found = candidates.first;
  // Tried anew for each link, since it depends on the page and the spelling, which links to one
  // target need not share.
  if (!found) found = FindByForm(page, asWritten);
  if (!found) {
    // The flag is separate because finding nothing is also a result to remember. The step is put
    // off until the earlier ones fail, as it may compare the target's name with every file of its
    // directory.
    if (!candidates.lastTried) {
      candidates.last = FindElsewhere(targetPath);
      candidates.lastTried = true;
    }
    found = candidates.last;
  }
  // A step with two candidates ends the search: a later step's would be a guess.
  if (!found || found->path.empty()) return std::nullopt;
  Suggestion suggestion;
  suggestion.reason = found->reason;
  suggestion.rewrites = found->reason != SuggestionReason::kCompressed;
  // A name found in the other encoding is written in the bytes on disk, as
  // escapes, which mean the same in any encoding of the page.
  const bool rawBytes = found->reason != SuggestionReason::kEncoding &&
                        std::any_of(asWritten.begin(), asWritten.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  suggestion.value = RewrittenLink(page, asWritten, found->path, RootBase(),
                                   found->reason == SuggestionReason::kRelative, rawBytes);
  // Moved only after RewrittenLink has read the path. `found` is a copy, so the cached candidate
  // keeps its own.
  suggestion.target = std::move(found->path);
  return suggestion;
}

// Looks for an anchor that differs from `fragment` only in letter case, then for one that differs
// only in dashes and underscores. An anchor that differs in both ways, as "set-up" does from
// "Set_Up", matches neither step.
std::optional<Suggestion> SuggestAnchor(std::string_view asWritten, std::string_view fragment,
                                        std::span<const std::string_view> anchors) {
  const auto one = [&](auto same) -> std::optional<std::string_view> {
    std::optional<std::string_view> match;
    for (std::string_view anchor : anchors) {
      // The same anchor listed twice is one candidate, not two.
      if (!same(anchor) || anchor == match) continue;
      if (match) return std::string_view();  // two: none
      match = anchor;
    }
    return match;
  };
  // Compared a byte at a time: a page may hold thousands of anchors.
  const auto sameBy = [](std::string_view a, std::string_view b, auto fold) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return fold(x) == fold(y); });
  };
  const auto caseless = [](char c) { return AsciiLower(c); };
  // Both characters fold to "_", so a name that mixes them matches whichever way round they are:
  // "a-b_c" equals "a_b-c".
  const auto dashless = [](char c) { return c == '-' ? '_' : c; };
  struct Step {
    SuggestionReason reason;
    std::optional<std::string_view> anchor;
  };
  const Step steps[] = {
      {SuggestionReason::kAnchorCase,
       one([&](std::string_view a) { return a != fragment && sameBy(a, fragment, caseless); })},
      {SuggestionReason::kAnchorDash,
       one([&](std::string_view a) { return a != fragment && sameBy(a, fragment, dashless); })},
  };
  for (const Step& step : steps) {
    if (!step.anchor) continue;
    // Several anchors differing only in case end the search, even if the dash step has a single
    // match.
    if (step.anchor->empty()) return std::nullopt;
    Suggestion suggestion{step.reason, std::string(*step.anchor), {}, true};
    // Everything before the first "#" is kept, query included: "p.html?v=1#Set-Up" with anchor
    // "set-up" becomes "p.html?v=1#set-up". A link without "#" is kept whole and gains one.
    suggestion.value.assign(asWritten.substr(0, asWritten.find('#'))).append("#");
    AppendEscaped(suggestion.value, *step.anchor, true);
    return suggestion;
  }
  return std::nullopt;
}

}  // namespace vestrel
