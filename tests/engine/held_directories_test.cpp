#include "engine/held_directories.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/inventory.h"
#include "engine/inventory_paths.h"
#include "engine_tables.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

namespace fs = std::filesystem;
using testing::EngineTables;
using testing::TempDir;

/// What opening `path` as the page reader does gives: through `held` as the
/// inventory lists it, else by its full path.
FileRead OpenAsListed(const Inventory& inventory, HeldDirectories* held, const std::string& path) {
  FileRead file;
  const Listing listing = ListingOf(inventory, path);
  FileDescriptor opened;
  if (held != nullptr && listing.as == ListedAs::kRegular)
    opened = held->OpenListed(path, listing.dir);
  static_cast<void>(OpenRegularFile(path, 8, file, std::move(opened)));
  return file;
}

// Opened in its held directory, or beneath the root once no more may be held,
// a listed file gives what its full path gives: the same status and size for
// every kind of entry, or of nothing, at the path.
TEST(HeldDirectories, OpenWhatTheFullPathOpens) {
  TempDir tmp;
  tmp.Write("index.html", "<a>");
  ASSERT_FALSE(tmp.MakeFifo("fifo.html").empty());
  fs::create_symlink("nowhere.html", tmp.dir() + "dangling.html");
  fs::create_symlink("index.html", tmp.dir() + "link.html");
  tmp.MakeDir("sub.html");
  std::vector<std::string> paths = {"index.html", "fifo.html",   "dangling.html", "link.html",
                                    "sub.html",   "absent.html", "gone/x.html"};
  for (int n = 0; n < 6; ++n) {
    const std::string name = "d" + std::to_string(n) + "/e/p.html";
    tmp.Write(name, std::string(static_cast<size_t>(n), 'x'));
    tmp.Write("d" + std::to_string(n) + "/large.html", "123456789");
    paths.push_back(name);
    paths.push_back("d" + std::to_string(n) + "/large.html");
  }
  EngineTables engine;
  Inventory& inventory = engine.tables.inventory;
  ASSERT_TRUE(BuildSiteInventory(inventory, tmp.dir(), engine.notices));
  for (const size_t most : {size_t{0}, size_t{3}, size_t{100}}) {
    HeldDirectories held(inventory.dirs.paths, most);
    for (int round = 0; round < 2; ++round) {
      for (const std::string& name : paths) {
        const std::string path = tmp.dir() + name;
        const FileRead byPath = OpenAsListed(inventory, nullptr, path);
        const FileRead byName = OpenAsListed(inventory, &held, path);
        EXPECT_EQ(byName.status, byPath.status) << path << " holding " << most;
        EXPECT_EQ(byName.size, byPath.size) << path << " holding " << most;
      }
    }
  }
}

/// True when a file in the directory `watched` was opened while `act` ran.
template <typename Act>
bool OpenedWhile(const std::string& watched, Act act) {
  const int events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(events, 0);
  EXPECT_GE(inotify_add_watch(events, watched.c_str(), IN_OPEN), 0);
  act();
  alignas(inotify_event) char buffer[4096];
  const ssize_t got = read(events, buffer, sizeof buffer);
  close(events);
  return got > 0;
}

// A listed file is opened with no look first; whatever has taken its place
// since the walk, or its directory's place, is looked at before it is opened,
// as any file is: a FIFO (here standing for a device) outside the root is
// never opened, through a link in the file's place or in a directory's.
TEST(HeldDirectories, NeverOpenWhatTookAListedFilesPlace) {
  TempDir tmp;
  const std::string root = tmp.MakeDir("site");
  const std::string outside = tmp.MakeDir("outside");
  ASSERT_FALSE(tmp.MakeFifo("outside/p.html").empty());
  ASSERT_FALSE(tmp.MakeFifo("outside/q.html").empty());
  for (const char* name : {"site/a/page.html", "site/a/p.html", "site/a/fifo.html", "site/b/q.html",
                           "site/c/q.html", "site/a/gone.html"})
    tmp.Write(name, "<a>");
  EngineTables engine;
  Inventory& inventory = engine.tables.inventory;
  ASSERT_TRUE(BuildSiteInventory(inventory, root, engine.notices));
  // Since the walk: a FIFO, a link out, two directories linked out, and a
  // file gone.
  fs::remove(root + "a/fifo.html");
  ASSERT_FALSE(tmp.MakeFifo("site/a/fifo.html").empty());
  fs::remove(root + "a/p.html");
  fs::create_symlink(outside + "p.html", root + "a/p.html");
  for (const char* dir : {"b", "c"}) {
    fs::remove_all(root + dir);
    fs::create_directory_symlink(outside, root + dir);
  }
  fs::remove(root + "a/gone.html");

  HeldDirectories held(inventory.dirs.paths, 2);  // a/ and b/ asked for, c/ beneath the root
  const struct {
    const char* path;
    FileRead::Status status;
  } cases[] = {
      {"a/page.html", FileRead::Status::kRead},    {"a/fifo.html", FileRead::Status::kNotRegular},
      {"a/p.html", FileRead::Status::kNotRegular}, {"b/q.html", FileRead::Status::kNotRegular},
      {"c/q.html", FileRead::Status::kNotRegular}, {"a/gone.html", FileRead::Status::kMissing},
  };
  for (const auto& c : cases) {
    FileRead file;
    EXPECT_FALSE(OpenedWhile(outside, [&] {
      file = OpenAsListed(inventory, &held, root + c.path);
    })) << c.path;
    EXPECT_EQ(file.status, c.status) << c.path;
  }
}

}  // namespace
}  // namespace vestrel
