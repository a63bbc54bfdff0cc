// The unused entries as the reports list them: a directory that no link uses
// stands for everything beneath it, so each topmost one is listed once, with
// the files and directories beneath it, and only the unused files beneath no
// such directory are listed on their own.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

/// A topmost unused directory and what lies beneath it, as indexes into the
/// lists given to GroupUnused, in their order.
struct UnusedDirectoryGroup {
  size_t dir = 0;
  std::vector<size_t> files;
  std::vector<size_t> dirs;
};

struct UnusedGroups {
  std::vector<size_t> looseFiles;  ///< the files beneath no unused directory
  std::vector<UnusedDirectoryGroup> dirs;
};

/// "(1 file beneath)", "(3 files beneath)": an unused directory's count as
/// the reports for people show it.
std::string FilesBeneath(size_t files);

/// Groups the unused `files` and `dirs` (full paths, a directory's ending
/// with "/"). Linear in the length of the paths.
UnusedGroups GroupUnused(std::span<const std::string_view> files,
                         std::span<const std::string_view> dirs);

}  // namespace vestrel
