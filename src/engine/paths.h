// Path utilities over byte strings. "/" is the only separator; a directory path
// ends with "/", a file path is its directory's path followed by the name.
#pragma once

#include <string>
#include <string_view>

namespace vestrel {

/// Everything up to and including the last "/": a file path's directory, or
/// a directory path itself; empty when there is no "/".
std::string_view DirectoryPartOf(std::string_view path);

/// Appends "/" to `path` unless it ends with one already.
void AddTrailingSlash(std::string& path);

/// Appends `path` to `directory` (which ends with "/"), resolving the "." and
/// ".." steps of the path lexically and dropping its empty ones ("a//b" is
/// "a/b"); ".." does not climb above the first "/".
void AppendResolved(std::string& directory, std::string_view path);

/// Decodes %XX escapes as a web server does, except an encoded "/", "\" or
/// NUL, which would change the path's steps or end it; those stay as written.
std::string PercentDecode(std::string_view path);

}  // namespace vestrel
