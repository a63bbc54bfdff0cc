#include "engine/paths.h"

#include <gtest/gtest.h>

namespace vestrel {
namespace {

struct PathCase {
  const char* path;
  const char* directoryPart;
  const char* directory;
};

// Each row: a path and what the two utilities give for it.
const PathCase kPathCases[] = {
    {"/site/sub/x.html", "/site/sub/", "/site/sub"},
    {"/site/sub/", "/site/sub/", "/site/sub"},  // a directory path
    {"/x.html", "/", "/"},                      // the root keeps its "/"
    {"/", "/", "/"},
    {"x.html", "", "x.html"},  // no "/" at all
    {"", "", ""},
    {"/site/a.b/file", "/site/a.b/", "/site/a.b"},  // a dot before the last "/"
    {"/site/archive.tar.gz", "/site/", "/site"},    // the last dot counts
    {"/site/.htaccess", "/site/", "/site"},
    {"/site/X.HTML", "/site/", "/site"},  // case kept
    {"/a:b/c:d.txt", "/a:b/", "/a:b"},    // ":" is an ordinary byte
    {"/site/\xE8\xA1\xA8.html", "/site/", "/site"},
};

TEST(Paths, SplitOffTheDirectory) {
  for (const PathCase& c : kPathCases) {
    EXPECT_EQ(DirectoryPartOf(c.path), c.directoryPart) << c.path;
    EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
  }
}

}  // namespace
}  // namespace vestrel
