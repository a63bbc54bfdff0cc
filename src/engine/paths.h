// Path utilities over byte strings. "/" is the only separator; a directory path
// ends with "/", a file path is its directory's path followed by the name.
#pragma once

#include <string>
#include <string_view>

namespace vestrel {

/// Everything up to and including the last "/"; empty when there is none.
std::string DirectoryPartOf(std::string_view path);

/// Everything before the last "/": a file path's directory, or a directory
/// path without its final "/". The root "/" keeps its slash; a path without
/// any "/" is returned unchanged.
std::string_view DirectoryOf(std::string_view path);

/// Decodes %XX escapes as a web server does, except an encoded "/", "\" or
/// NUL, which would change the path's steps or end it; those stay as written.
std::string PercentDecode(std::string_view path);

}  // namespace vestrel
