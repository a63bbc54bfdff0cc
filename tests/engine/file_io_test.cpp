#include "engine/file_io.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::TempDir;

TEST(ReadRegularFile, ReadsOnlyRegularFilesWithinTheLimit) {
  TempDir tmp;
  using Status = FileRead::Status;
  struct Case {
    std::string path;
    uint64_t size;
    int64_t read;
    Status status;
  };
  const Case cases[] = {
      {tmp.Write("page.html", std::string("a\0b\r\nc\xff", 7)), 7, 7, Status::kRead},
      {tmp.Write("limit.html", "12345678"), 8, 8, Status::kRead},        // exactly the limit
      {tmp.Write("large.html", "123456789"), 9, -1, Status::kTooLarge},  // above: size only
      {tmp.Write("empty.html", ""), 0, -1, Status::kRead},
      {tmp.dir() + "missing.html", 0, -1, Status::kMissing},
      {tmp.MakeDir("sub"), 0, -1, Status::kNotRegular},
  };
  for (const Case& c : cases) {
    ByteBuffer buffer(3, 'z');
    const FileRead got = ReadRegularFile(c.path, 8, buffer);
    EXPECT_EQ(got.size, c.size) << c.path;
    EXPECT_EQ(got.read, c.read) << c.path;
    EXPECT_EQ(got.status, c.status) << c.path;
    // A file not read leaves the buffer alone; one read leaves a byte after it.
    const size_t expected = c.read < 0 ? 3 : static_cast<size_t>(c.read) + 1;
    EXPECT_EQ(buffer.size(), expected) << c.path;
  }
  ByteBuffer buffer;
  ReadRegularFile(cases[0].path, 8, buffer);
  EXPECT_EQ(std::string(buffer.data(), 8), std::string("a\0b\r\nc\xff\0", 8));
}

// Found by name in a held directory, a file gives what its full path gives:
// the same status, size and error for every kind of thing, or of nothing, at
// the path; and directories pushed out of the handles are opened again.
TEST(OpenRegularFile, ThroughAHeldDirectoryFindsWhatTheFullPathFinds) {
  TempDir tmp;
  const std::string fifo = tmp.dir() + "d1/fifo.html";
  tmp.MakeDir("d1");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("nowhere.html", (tmp.dir() + "d1/dangling.html").c_str()), 0);
  std::vector<std::string> paths = {
      tmp.Write("d1/page.html", "<a>"),
      tmp.Write("d1/large.html", "123456789"),
      tmp.dir() + "d1/missing.html",
      tmp.MakeDir("d1/sub"),
      fifo,
      tmp.dir() + "d1/dangling.html",
      tmp.dir() + "gone/page.html",       // no such directory
      tmp.dir() + "d1/page.html/x.html",  // a file taken for a directory
  };
  // A directory is held once asked for twice: more directories than are
  // held, then the first ones again; each p.html of its own size, so that a
  // file found in the wrong directory shows.
  for (int n = 0; n < 12; ++n) {
    const std::string name = "m" + std::to_string(n) + "/p.html";
    paths.push_back(tmp.Write(name, std::string(static_cast<size_t>(n) % 8, 'x')));
    paths.push_back(paths.back());
  }
  for (const char* again : {"d1/page.html", "d1/page.html", "m0/p.html", "m0/p.html"})
    paths.push_back(tmp.dir() + again);
  DirectoryHandles dirs(8);
  for (const std::string& path : paths) {
    FileRead byPath;
    FileRead byName;
    const FileDescriptor pathFd = OpenRegularFile(path, 8, byPath);
    const FileDescriptor nameFd = OpenRegularFile(path, 8, byName, &dirs);
    EXPECT_EQ(byName.status, byPath.status) << path;
    EXPECT_EQ(byName.size, byPath.size) << path;
    EXPECT_EQ(byName.error, byPath.error) << path;
    EXPECT_EQ(nameFd.valid(), pathFd.valid()) << path;
  }
}

/// True when the FIFO in the directory `watched` was opened while `act` ran.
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

// A file the listing found regular is opened beneath the root with no look
// first; whatever has taken its place since, or its directory's place, is
// looked at before it is opened, as any file is: a FIFO (here standing for a
// device) outside the root is never opened, through a link in the file's
// place or in its directory's.
TEST(OpenRegularFile, BeneathTheRootOpensOnlyWhatALookWouldOpen) {
  namespace fs = std::filesystem;
  TempDir tmp;
  const std::string root = tmp.MakeDir("site");
  const std::string outside = tmp.MakeDir("outside");
  ASSERT_FALSE(tmp.MakeFifo("outside/p.html").empty());
  ASSERT_FALSE(tmp.MakeFifo("outside/q.html").empty());
  const HeldRoot held(root);

  FileRead file;
  const std::string page = tmp.Write("site/a/page.html", "<a>");
  EXPECT_TRUE(OpenRegularFile(page, 8, file, nullptr, &held).valid());
  EXPECT_EQ(file.status, FileRead::Status::kRead);
  EXPECT_EQ(file.size, 3u);

  const std::string fifo = tmp.MakeFifo("site/a/fifo.html");  // in the file's place
  EXPECT_FALSE(OpenRegularFile(fifo, 8, file, nullptr, &held).valid());
  EXPECT_EQ(file.status, FileRead::Status::kNotRegular);

  fs::create_symlink(outside + "p.html", root + "a/p.html");
  fs::create_directory_symlink(outside, root + "b");  // a directory's place
  for (const std::string& path : {root + "a/p.html", root + "b/q.html"}) {
    EXPECT_FALSE(OpenedWhile(outside, [&] {
      EXPECT_FALSE(OpenRegularFile(path, 8, file, nullptr, &held).valid());
    })) << path;
    EXPECT_EQ(file.status, FileRead::Status::kNotRegular) << path;
  }
  // What is gone since is missing, as by its full path.
  EXPECT_FALSE(OpenRegularFile(root + "a/gone.html", 8, file, nullptr, &held).valid());
  EXPECT_EQ(file.status, FileRead::Status::kMissing);
}

}  // namespace
}  // namespace vestrel
