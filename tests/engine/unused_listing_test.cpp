// The unused entries as listed: each topmost unused directory once, with the
// files and directories beneath it.
#include "engine/unused_listing.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace vestrel {
namespace {

using Views = std::vector<std::string_view>;
using Indexes = std::vector<size_t>;

TEST(GroupUnusedTest, EachTopmostDirectoryHoldsWhatLiesBeneathIt) {
  const Views files = {"/s/a.html",    "/s/old/b.png", "/s/old/deep/c.png",
                       "/s/older.png", "/s/img/d.png", "/s/x/old/e.png"};
  // /s/old/deep/ is beneath /s/old/; /s/old is no prefix of /s/older.png;
  // /s/x/old/ is a directory of its own.
  const Views dirs = {"/s/old/", "/s/old/deep/", "/s/x/old/"};
  const UnusedGroups groups = GroupUnused(files, dirs);
  EXPECT_EQ(groups.looseFiles, (Indexes{0, 3, 4}));
  ASSERT_EQ(groups.dirs.size(), 2u);
  EXPECT_EQ(groups.dirs[0].dir, 0u);
  EXPECT_EQ(groups.dirs[0].files, (Indexes{1, 2}));
  EXPECT_EQ(groups.dirs[0].dirs, Indexes{1});
  EXPECT_EQ(groups.dirs[1].dir, 2u);
  EXPECT_EQ(groups.dirs[1].files, Indexes{5});
  EXPECT_TRUE(groups.dirs[1].dirs.empty());
}

TEST(GroupUnusedTest, AnEmptyUnusedDirectoryAndNoDirectories) {
  const UnusedGroups empty = GroupUnused(Views{"/s/a"}, Views{"/s/e/"});
  EXPECT_EQ(empty.looseFiles, Indexes{0});
  ASSERT_EQ(empty.dirs.size(), 1u);
  EXPECT_TRUE(empty.dirs[0].files.empty());
  EXPECT_EQ(GroupUnused(Views{"/s/a", "/s/b/c"}, Views{}).looseFiles, (Indexes{0, 1}));
}

}  // namespace
}  // namespace vestrel
