#include "platform/find_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::TempDir;

/// Every entry that the enumeration of `dir` returns, in order.
std::vector<TSearchRec> ListAll(const std::string& dir) {
  std::vector<TSearchRec> entries;
  TSearchRec rec;
  for (int rc = FindFirst(dir, faAnyFile, rec); rc == 0; rc = FindNext(rec)) entries.push_back(rec);
  FindClose(rec);
  return entries;
}

TEST(FindFile, ListsEveryEntryInByteOrder) {
  TempDir tmp;
  for (const char* name : {"b.html", "B.html", "a", ".hidden", "\xE8\xA1\xA8.html", "_x"})
    tmp.Write(name, "x");
  tmp.MakeDir("sub");
  std::vector<std::string> names;
  for (const TSearchRec& e : ListAll(tmp.dir())) names.push_back(e.Name);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", ".hidden", "B.html", "_x", "a", "b.html",
                                             "sub", "\xE8\xA1\xA8.html"}));
}

TEST(FindFile, AttributesFollowLinks) {
  TempDir tmp;
  namespace fs = std::filesystem;
  tmp.MakeDir("real");
  tmp.MakeDir(".dotdir");
  tmp.Write("page.html", "x");
  fs::create_directory_symlink(tmp.dir() + "real", tmp.dir() + "link");
  fs::create_symlink(tmp.dir() + "nowhere", tmp.dir() + "dangling");
  fs::create_symlink(tmp.dir() + "page.html", tmp.dir() + "filelink");

  std::map<std::string, TSearchRec> byName;
  for (const TSearchRec& e : ListAll(tmp.dir())) byName[e.Name] = e;

  struct Case {
    const char* name;
    int attr;
  };
  const Case cases[] = {
      {".", faDirectory | faHidden},
      {"..", faDirectory | faHidden},
      {".dotdir", faDirectory | faHidden},
      {"real", faDirectory},
      {"link", faDirectory},  // a link to a directory is a directory
      {"dangling", 0},        // a link to nothing is a file
      {"filelink", 0},
      {"page.html", 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(byName.count(c.name)) << c.name;
    EXPECT_EQ(byName[c.name].Attr, c.attr) << c.name;
  }
  // The link and its target are the same real directory.
  EXPECT_EQ(byName["link"].Device, byName["real"].Device);
  EXPECT_EQ(byName["link"].Inode, byName["real"].Inode);
  EXPECT_NE(byName["real"].Inode, byName[".dotdir"].Inode);
}

TEST(FindFile, FailsOnADirectoryThatCannotBeOpened) {
  TempDir tmp;
  TSearchRec rec;
  EXPECT_NE(FindFirst(tmp.dir() + "missing/", faAnyFile, rec), 0);
  EXPECT_NE(FindNext(rec), 0);
  EXPECT_NE(FindFirst(tmp.Write("file", "x") + "/", faAnyFile, rec), 0);
}

TEST(FindFile, DirectoryIdentityFollowsLinks) {
  TempDir tmp;
  std::string real = tmp.MakeDir("real");
  std::filesystem::create_directory_symlink(real, tmp.dir() + "link");
  TSearchRec viaReal, viaLink, file;
  ASSERT_TRUE(DirectoryIdentity(real, viaReal));
  ASSERT_TRUE(DirectoryIdentity(tmp.dir() + "link/", viaLink));
  EXPECT_EQ(viaReal.Inode, viaLink.Inode);
  EXPECT_EQ(viaReal.Device, viaLink.Device);
  EXPECT_FALSE(DirectoryIdentity(tmp.Write("file", "x"), file));
  EXPECT_FALSE(DirectoryIdentity(tmp.dir() + "missing/", file));
}

TEST(FindFile, EndsAndClosesCleanly) {
  TempDir tmp;
  TSearchRec rec;
  ASSERT_EQ(FindFirst(tmp.dir(), faAnyFile, rec), 0);  // "."
  ASSERT_EQ(FindNext(rec), 0);                         // ".."
  EXPECT_NE(FindNext(rec), 0);                         // an empty directory has no more
  EXPECT_NE(FindNext(rec), 0);
  FindClose(rec);
  FindClose(rec);  // closing twice does nothing
  EXPECT_NE(FindNext(rec), 0);
}

}  // namespace
}  // namespace vestrel
