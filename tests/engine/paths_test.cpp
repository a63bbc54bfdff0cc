#include "engine/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace vestrel {
namespace {

struct DirectoryCase {
  const char* path;
  const char* directoryPart;
};

// Each row: a path and its directory part.
const DirectoryCase kDirectoryCases[] = {
    {"/site/sub/x.html", "/site/sub/"},
    {"/site/sub/", "/site/sub/"},  // a directory path
    {"/x.html", "/"},
    {"/", "/"},
    {"x.html", ""},  // no "/" at all
    {"", ""},
    {"/site/a.b/file", "/site/a.b/"},  // a dot before the last "/"
    {"/a:b/c:d.txt", "/a:b/"},         // ":" is an ordinary byte
    {"/site/\xE8\xA1\xA8.html", "/site/"},
};

TEST(Paths, DirectoryPartEndsAtTheLastSlash) {
  for (const DirectoryCase& c : kDirectoryCases) {
    EXPECT_EQ(DirectoryPartOf(c.path), c.directoryPart) << c.path;
  }
}

TEST(Paths, TrailingSlashIsAddedOnce) {
  for (const auto& [given, expected] :
       {std::pair{"", "/"}, {"/site", "/site/"}, {"/site/", "/site/"}, {"/", "/"}, {"a", "a/"}}) {
    std::string path = given;
    AddTrailingSlash(path);
    EXPECT_EQ(path, expected) << given;
  }
}

struct ResolveCase {
  const char* directory;
  const char* path;
  const char* resolved;
};

// Each row: a directory ending with "/", a path, and the two joined.
const ResolveCase kResolveCases[] = {
    {"/site/sub/", "x.html", "/site/sub/x.html"},
    {"/site/sub/", "a/b/x.html", "/site/sub/a/b/x.html"},
    {"/site/sub/", "../x.html", "/site/x.html"},
    {"/site/sub/", "../../../../x.html", "/x.html"},  // ".." stops at the root
    {"/site/sub/", "./x.html", "/site/sub/x.html"},
    {"/site/sub/", "a/./b/../x.html", "/site/sub/a/x.html"},
    {"/site/sub/", "a/..", "/site/sub/"},
    {"/site/sub/", "..", "/site/"},
    {"/site/sub/", ".", "/site/sub/"},
    {"/site/sub/", "", "/site/sub/"},
    {"/site/sub/", ".hidden/x", "/site/sub/.hidden/x"},  // a name that starts with a dot
    {"/site/sub/", "a/...", "/site/sub/a/..."},
    {"/", "../x", "/x"},
    {"sub/", "../x", "sub/x"},  // a relative directory keeps its first step
    // Empty steps are no steps, wherever they stand.
    {"/site/sub/", "images//a.png", "/site/sub/images/a.png"},
    {"/site/sub/", "a///b//", "/site/sub/a/b/"},
    {"/site/sub/", "/x.html", "/site/sub/x.html"},
    {"/site/sub/", "..//x.html", "/site/x.html"},
    {"/site/sub/", "a//..//x.html", "/site/sub/x.html"},
    {"/site/sub/", ".//x.html", "/site/sub/x.html"},
};

TEST(Paths, AppendResolvedResolvesDotStepsLexically) {
  for (const ResolveCase& c : kResolveCases) {
    std::string directory = c.directory;
    AppendResolved(directory, c.path);
    EXPECT_EQ(directory, c.resolved) << c.directory << " + " << c.path;
  }
}

}  // namespace
}  // namespace vestrel
