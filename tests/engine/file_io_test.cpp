#include "engine/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
}  // namespace vestrel
