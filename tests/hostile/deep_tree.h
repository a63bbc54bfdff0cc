// Directory chains whose full paths run past the system's path limit. They
// are made and removed one step at a time through directory descriptors,
// since no call accepts their whole path.
#pragma once

#include <string>

namespace vestrel::testing {

/// Makes directories under `base` (a directory path ending with "/"), each
/// step named with `fill` bytes, so that the deepest one's path with its
/// closing "/" is exactly `length` bytes. Returns that path.
std::string MakeDirectoryChain(const std::string& base, size_t length, char fill);

/// Creates the file `name` in `dir`, whatever the length of dir's path.
void CreateFileIn(const std::string& dir, const std::string& name);

/// Removes everything below `dir`, whatever the length of the paths.
void EmptyDirectory(const std::string& dir);

}  // namespace vestrel::testing
