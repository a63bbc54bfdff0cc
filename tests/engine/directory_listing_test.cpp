/*
 * Lists real directories built in temporary trees and checks the order of names, the kinds seen
 * through links, and the failures. ListAll turns a failed listing into a test failure, so the
 * calls that should fail go to ListDirectory directly. Identities are compared only with each
 * other, as equal or different, never with fixed values.
 */
#include "engine/directory_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::TempDir;

/// Every entry that the listing of `dir` gives, in order.
std::vector<DirectoryEntry> ListAll(const std::string& dir) {
  std::vector<DirectoryEntry> entries;
  // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT; the caller
  // goes on with whatever was listed.
  EXPECT_TRUE(ListDirectory(dir, entries)) << dir;
  return entries;
}

TEST(ListDirectory, ListsEveryEntryInByteOrder) {
  TempDir tmp;
  for (const char* name : {"b.html", "B.html", "a", ".hidden", "\xE8\xA1\xA8.html", "_x"})
    tmp.Write(name, "x");
  tmp.MakeDir("sub");
  std::vector<std::string> names;
  for (const DirectoryEntry& e : ListAll(tmp.dir())) names.push_back(e.name);
  // Bytes compare as unsigned: B (0x42) < _ (0x5F) < a (0x61), and 0xE8 comes last, where a signed
  // char would put it first.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", ".hidden", "B.html", "_x", "a", "b.html",
                                             "sub", "\xE8\xA1\xA8.html"}));
}

TEST(ListDirectory, KindsFollowLinks) {
  TempDir tmp;
  namespace fs = std::filesystem;
  tmp.MakeDir("real");
  tmp.MakeDir(".dotdir");
  tmp.Write("page.html", "x");
  fs::create_directory_symlink(tmp.dir() + "real", tmp.dir() + "link");
  fs::create_symlink(tmp.dir() + "nowhere", tmp.dir() + "dangling");
  fs::create_symlink(tmp.dir() + "page.html", tmp.dir() + "filelink");
  // Opening a FIFO to read can block until a writer comes, so a page-like name must not make it
  // count as regular.
  ASSERT_EQ(mkfifo((tmp.dir() + "fifo.html").c_str(), 0600), 0);

  std::map<std::string, DirectoryEntry> byName;
  for (const DirectoryEntry& e : ListAll(tmp.dir())) byName[e.name] = e;

  // Only a regular file under its own name may be opened without a look first.
  struct Case {
    const char* name;
    bool isDirectory;
    bool isRegular;
  };
  const Case cases[] = {
      {".", true, false},         {"..", true, false},        {".dotdir", true, false},
      {"real", true, false},      {"link", true, false},  // a link to a directory is a directory
      {"dangling", false, false},                         // a link to nothing is a file
      {"filelink", false, false}, {"page.html", false, true}, {"fifo.html", false, false},
  };
  for (const Case& c : cases) {
    // operator[] would insert a default entry for a name that was not listed, so presence is
    // asserted first.
    ASSERT_TRUE(byName.count(c.name)) << c.name;
    EXPECT_EQ(byName[c.name].isDirectory, c.isDirectory) << c.name;
    EXPECT_EQ(byName[c.name].isRegular, c.isRegular) << c.name;
  }
  // The link and its target are the same real directory.
  EXPECT_EQ(byName["link"].identity, byName["real"].identity);
  EXPECT_NE(byName["real"].identity, byName[".dotdir"].identity);
}

TEST(ListDirectory, FailsOnADirectoryThatCannotBeOpened) {
  TempDir tmp;
  std::vector<DirectoryEntry> entries = ListAll(tmp.dir());
  ASSERT_FALSE(entries.empty());
  // Nothing of an earlier listing is left.
  EXPECT_FALSE(ListDirectory(tmp.dir() + "missing/", entries));
  EXPECT_TRUE(entries.empty());
  // The path exists but names a regular file, so with the slash it cannot be opened as a
  // directory.
  EXPECT_FALSE(ListDirectory(tmp.Write("file", "x") + "/", entries));
  EXPECT_TRUE(entries.empty());
}

TEST(ListDirectory, AnEmptyDirectoryHoldsOnlyItselfAndItsParent) {
  TempDir tmp;
  std::vector<std::string> names;
  for (const DirectoryEntry& e : ListAll(tmp.MakeDir("empty"))) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{".", ".."}));
}

TEST(IdentityOf, FollowsLinks) {
  TempDir tmp;
  std::string real = tmp.MakeDir("real");
  std::filesystem::create_directory_symlink(real, tmp.dir() + "link");
  DirectoryIdentity viaReal, viaLink, file;
  ASSERT_TRUE(IdentityOf(real, viaReal));
  ASSERT_TRUE(IdentityOf(tmp.dir() + "link/", viaLink));
  EXPECT_EQ(viaReal, viaLink);
  // A regular file exists and still has no identity here: success also means that the path is a
  // directory.
  EXPECT_FALSE(IdentityOf(tmp.Write("file", "x"), file));
  EXPECT_FALSE(IdentityOf(tmp.dir() + "missing/", file));
}

}  // namespace
}  // namespace vestrel
