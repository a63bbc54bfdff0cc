/*
 * Compiles link patterns and path globs into predicates that tell whether a text is excluded. A
 * link pattern is already a regular expression and may match anywhere in the text; a path glob is
 * first translated by GlobToRegex and has to match the whole path. Each kind becomes one RE2::Set,
 * which tests a text against all its patterns together. LinkPatternError and PathGlobError try a
 * single pattern with the same translation and the same RE2 options, so they agree on syntax with
 * CompileExclusions.
 */
#include "cli/exclusion_patterns.h"

#include <re2/re2.h>
#include <re2/set.h>

#include <memory>

namespace vestrel::cli {
namespace {

RE2::Options ByteOptions() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_log_errors(false);
  return options;
}

/// Appends `c` to a regular expression as a literal.
void AppendLiteral(std::string& regex, char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Letters and digits go in bare because a backslash gives many of them a meaning of their own:
  // \d is any digit. A byte from 0x80 up is one Latin-1 character.
  const bool plain = byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                     (c >= 'A' && c <= 'Z') || c == '_';
  if (plain) {
    regex += c;
  } else if (c == '\0') {
    regex += "\\x00";
  } else {
    regex += '\\';
    regex += c;
  }
}

/// Appends the class that begins after the "[" at `glob[at]`; returns the
/// index past its "]", or npos when it is not closed.
size_t AppendClass(std::string_view glob, size_t at, std::string& regex) {
  size_t end = at;
  // Steps over a "]" that cannot be the closing one before searching: in "[!]a]" the first "]" is
  // a member, and the class becomes [^\]a].
  if (end < glob.size() && (glob[end] == '!' || glob[end] == '^')) ++end;
  if (end < glob.size() && glob[end] == ']') ++end;  // a "]" first is a member
  end = glob.find(']', end);
  if (end == std::string_view::npos) return end;
  regex += '[';
  size_t i = at;
  if (glob[i] == '!' || glob[i] == '^') {
    regex += '^';
    ++i;
  }
  for (; i < end; ++i) {
    const char c = glob[i];
    // A "-" stays unescaped, so "a-z" remains a range; a backward one such as "z-a" is left for
    // RE2 to refuse.
    if (c == '\\' || c == '[' || c == ']') regex += '\\';
    regex += c;
  }
  regex += ']';
  return end + 1;
}

/// The error of a pattern that does not compile, as an option's messages tell it.
std::string NotCompiled(const std::string& shownAs, const std::string& why) {
  return "'" + shownAs + "' does not compile: " + why;
}

/// Why `regex` does not compile, or "".
std::string RegexError(const std::string& regex) {
  const RE2 compiled(regex, ByteOptions());
  return compiled.ok() ? "" : compiled.error();
}

/// A set of patterns compiled for one kind of exclusion; empty when none.
std::shared_ptr<RE2::Set> CompileSet(const std::vector<std::string>& patterns,
                                     const std::vector<std::string>& shownAs, RE2::Anchor anchor,
                                     std::string_view option, std::string& error) {
  // nullptr stands for no patterns as well as for a failure, so the caller looks at `error` to
  // tell them apart.
  if (patterns.empty()) return nullptr;
  auto set = std::make_shared<RE2::Set>(ByteOptions(), anchor);
  for (size_t i = 0; i < patterns.size(); ++i) {
    std::string why;
    // `shownAs` runs parallel to `patterns`, so an error quotes the glob as given and not the
    // regular expression made from it.
    if (set->Add(patterns[i], &why) < 0) {
      error = std::string(option) + " " + NotCompiled(shownAs[i], why);
      return nullptr;
    }
  }
  if (!set->Compile()) {
    error = std::string(option) + ": the patterns need more memory than RE2 allows";
    return nullptr;
  }
  return set;
}

}  // namespace

std::string GlobToRegex(std::string_view glob, std::string& error) {
  const bool anchored = glob.starts_with('/');
  if (anchored) glob.remove_prefix(1);
  // As in .gitignore: a glob with no "/" but a final one matches at any depth.
  const std::string_view named = glob.ends_with('/') ? glob.substr(0, glob.size() - 1) : glob;
  const bool anyDepth = !anchored && named.find('/') == std::string_view::npos;
  // "dir/" and "dir/**" name what is under dir, the directory's own
  // entry ("dir/") included.
  bool under = false;
  if (glob.ends_with("/**")) {
    glob.remove_suffix(3);
    under = true;
  } else if (glob.ends_with('/')) {
    glob.remove_suffix(1);
    under = true;
  }
  std::string regex;
  if (anyDepth) regex += "(?:.*/)?";
  for (size_t i = 0; i < glob.size();) {
    const char c = glob[i];
    if (c == '*' && i + 1 < glob.size() && glob[i + 1] == '*') {
      i += 2;
      if (i < glob.size() && glob[i] == '/') {
        regex += "(?:.*/)?";
        ++i;
      } else {
        regex += ".*";
      }
    } else if (c == '*') {
      regex += "[^/]*";
      ++i;
    } else if (c == '?') {
      regex += "[^/]";
      ++i;
    } else if (c == '[') {
      i = AppendClass(glob, i + 1, regex);
      if (i == std::string_view::npos) {
        error = "its [ is not closed";
        return {};
      }
    } else if (c == '\\' && i + 1 < glob.size()) {
      AppendLiteral(regex, glob[i + 1]);
      i += 2;
    } else {
      AppendLiteral(regex, c);
      ++i;
    }
  }
  // With `under` the "/" is required: "docs/" matches "docs/" and "docs/a.html" but not a file
  // named "docs".
  regex += under ? "/.*" : "(?:/.*)?";
  return regex;
}

std::string LinkPatternError(const std::string& pattern) {
  const std::string why = RegexError(pattern);
  return why.empty() ? why : NotCompiled(pattern, why);
}

std::string PathGlobError(const std::string& glob) {
  std::string why;
  const std::string regex = GlobToRegex(glob, why);
  if (why.empty()) why = RegexError(regex);
  return why.empty() ? why : NotCompiled(glob, why);
}

CompiledExclusions CompileExclusions(const std::vector<std::string>& linkPatterns,
                                     const std::vector<std::string>& pathGlobs) {
  CompiledExclusions compiled;
  const std::shared_ptr<RE2::Set> links =
      CompileSet(linkPatterns, linkPatterns, RE2::UNANCHORED, "--exclude", compiled.error);
  if (!compiled.error.empty()) return compiled;

  std::vector<std::string> pathRegexes;
  for (const std::string& glob : pathGlobs) {
    std::string why;
    pathRegexes.push_back(GlobToRegex(glob, why));
    if (!why.empty()) {
      compiled.error = "--exclude-path " + NotCompiled(glob, why);
      return compiled;
    }
  }
  const std::shared_ptr<RE2::Set> paths =
      CompileSet(pathRegexes, pathGlobs, RE2::ANCHOR_BOTH, "--exclude-path", compiled.error);
  if (!compiled.error.empty()) return compiled;

  if (links) {
    // The lambda holds the shared_ptr, so the set lives as long as the predicate. Without patterns
    // the predicate is not assigned.
    compiled.exclusions.link = [links](std::string_view text) {
      return links->Match(text, nullptr);
    };
  }
  if (paths) {
    compiled.exclusions.path = [paths](std::string_view path) {
      return paths->Match(path, nullptr);
    };
  }
  return compiled;
}

}  // namespace vestrel::cli
