// Writing a file without destroying what its path names: a regular file
// replaced whole with its permissions, a link followed, a device, FIFO or
// socket written as it is, and a destination that cannot be written refused
// before anything is made (read-only files checked as an unprivileged user,
// since the tests may run as root).
#include "engine/file_replacement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace vestrel {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::TempDir;

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

size_t EntriesIn(const std::string& dir) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

struct stat LinkStatus(const std::string& path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return status;
}

/// Writes `text` to `path` through a replacement; the reason when it fails.
std::string Replace(const std::string& path, const std::string& text, mode_t mode = 0666) {
  std::string why;
  const std::unique_ptr<FileReplacement> file = FileReplacement::Open(path, mode, why);
  if (!file) return why;
  std::fputs(text.c_str(), file->stream());
  return file->Commit(why) ? "" : why;
}

/// The umask set for a test and given back after it.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(umask(mask)) {}
  ~Umask() { umask(old_); }

 private:
  mode_t old_;
};

TEST(FileReplacementTest, ANewFileAppearsWholeOnlyOnCommitWithTheModeLessTheUmask) {
  TempDir tmp;
  const Umask mask(027);
  const std::string path = tmp.dir() + "report.txt";
  std::string why;
  {
    const std::unique_ptr<FileReplacement> file = FileReplacement::Open(path, 0666, why);
    ASSERT_NE(file, nullptr) << why;
    EXPECT_THAT(file->temporaryPath(), StartsWith(tmp.dir() + ".report.txt."));
    std::fputs("whole", file->stream());
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(file->Commit(why)) << why;
  }
  EXPECT_EQ(ReadAll(path), "whole");
  EXPECT_EQ(LinkStatus(path).st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesIn(tmp.dir()), 1u);  // the temporary file renamed, nothing beside
}

TEST(FileReplacementTest, AReplacedFileKeepsItsPermissionsAndOwnerAndIsKeptWhenNotCommitted) {
  TempDir tmp;
  const std::string path = tmp.Write("cache.json", "old");
  chmod(path.c_str(), 0604);
  // As root, the file of another user stays that user's.
  testing::GiveToUnprivileged(path);
  const uid_t owner = LinkStatus(path).st_uid;
  EXPECT_EQ(Replace(path, "new", 0600), "");
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_EQ(LinkStatus(path).st_mode & 07777, 0604u);
  EXPECT_EQ(LinkStatus(path).st_uid, owner);

  std::string why;
  {
    const std::unique_ptr<FileReplacement> file = FileReplacement::Open(path, 0666, why);
    ASSERT_NE(file, nullptr) << why;
    std::fputs("half", file->stream());
  }  // a run that stops
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_EQ(EntriesIn(tmp.dir()), 1u);
}

TEST(FileReplacementTest, ALinkIsFollowedToTheFileItNamesAndStaysALink) {
  TempDir tmp;
  tmp.MakeDir("real");
  const std::string target = tmp.Write("real/report.txt", "old");
  tmp.MakeDir("links");
  // Relative links resolve against their own directory, through a chain.
  ASSERT_EQ(symlink("../real/report.txt", (tmp.dir() + "links/first").c_str()), 0);
  ASSERT_EQ(symlink("first", (tmp.dir() + "links/second").c_str()), 0);
  const std::string second = tmp.dir() + "links/second";
  std::string why;
  {
    const std::unique_ptr<FileReplacement> file = FileReplacement::Open(second, 0666, why);
    ASSERT_NE(file, nullptr) << why;
    // Beside the target, so that the rename stays within its file system.
    EXPECT_THAT(file->temporaryPath(), StartsWith(tmp.dir() + "links/../real/.report.txt."));
    std::fputs("new", file->stream());
    ASSERT_TRUE(file->Commit(why)) << why;
  }
  EXPECT_EQ(ReadAll(target), "new");
  EXPECT_TRUE(S_ISLNK(LinkStatus(second).st_mode));
  EXPECT_TRUE(S_ISLNK(LinkStatus(tmp.dir() + "links/first").st_mode));

  // A dangling link makes the file it names.
  ASSERT_EQ(symlink("real/made.txt", (tmp.dir() + "dangling").c_str()), 0);
  EXPECT_EQ(Replace(tmp.dir() + "dangling", "made"), "");
  EXPECT_EQ(ReadAll(tmp.dir() + "real/made.txt"), "made");
  EXPECT_TRUE(S_ISLNK(LinkStatus(tmp.dir() + "dangling").st_mode));
}

TEST(FileReplacementTest, ADeviceIsWrittenAsItIsAndStaysADevice) {
  TempDir tmp;
  const std::string null = tmp.MakeDevice("null", 1, 3);
  const std::string full = tmp.MakeDevice("full", 1, 7);
  if (null.empty() || full.empty())
    GTEST_SKIP() << "mknod is not permitted here: " << std::strerror(errno);
  ASSERT_EQ(symlink("null", (tmp.dir() + "to-null").c_str()), 0);
  for (const std::string& path : {null, tmp.dir() + "to-null"}) {
    SCOPED_TRACE(path);
    std::string why;
    const std::unique_ptr<FileReplacement> file = FileReplacement::Open(path, 0666, why);
    ASSERT_NE(file, nullptr) << why;
    EXPECT_EQ(file->temporaryPath(), "");
    std::fputs("report", file->stream());
    EXPECT_TRUE(file->Commit(why)) << why;
  }
  const struct stat status = LinkStatus(null);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(status.st_rdev, makedev(1, 3));
  EXPECT_TRUE(S_ISLNK(LinkStatus(tmp.dir() + "to-null").st_mode));
  // A write the device refuses is a failure, said with the device's name.
  EXPECT_THAT(Replace(full, "report"), HasSubstr(full + ": " + std::strerror(ENOSPC)));
  EXPECT_TRUE(S_ISCHR(LinkStatus(full).st_mode));
  EXPECT_EQ(EntriesIn(tmp.dir()), 3u);
}

TEST(FileReplacementTest, AFifoIsWrittenToItsReader) {
  TempDir tmp;
  const std::string fifo = tmp.dir() + "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = ReadAll(fifo); });
  EXPECT_EQ(Replace(fifo, "report"), "");
  reader.join();
  EXPECT_EQ(received, "report");
  EXPECT_TRUE(S_ISFIFO(LinkStatus(fifo).st_mode));
}

TEST(FileReplacementTest, ASocketIsWrittenToWhoListensOnIt) {
  TempDir tmp;
  const std::string path = tmp.dir() + "socket";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.data(), path.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  std::string received;
  std::thread server([&] {
    const int connection = accept(listener, nullptr, nullptr);
    char block[256];
    for (ssize_t got; (got = read(connection, block, sizeof block)) > 0;)
      received.append(block, static_cast<size_t>(got));
    close(connection);
  });
  EXPECT_EQ(Replace(path, "report"), "");
  server.join();
  close(listener);
  EXPECT_EQ(received, "report");
  EXPECT_TRUE(S_ISSOCK(LinkStatus(path).st_mode));
}

// Refused even as root; nothing is made.
TEST(FileReplacementTest, ADestinationThatCannotBeWrittenIsRefusedBeforeAnythingIsMade) {
  TempDir tmp;
  tmp.Write("file", "x");
  tmp.MakeDir("dir");
  ASSERT_EQ(symlink("loop", (tmp.dir() + "loop").c_str()), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {tmp.dir() + "dir", std::strerror(EISDIR)},
      {tmp.dir() + "file/report", std::strerror(ENOTDIR)},
      {tmp.dir() + "no-such-dir/report", std::strerror(ENOENT)},
      {tmp.dir() + "loop", std::strerror(ELOOP)},
      {tmp.dir() + "report/", "is not a file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_THAT(FileReplacement::CheckWritable(c.path), HasSubstr(c.reason));
    EXPECT_THAT(Replace(c.path, "report"), HasSubstr(c.reason));
    EXPECT_THAT(Replace(c.path, "report"), HasSubstr(c.path));
  }
  EXPECT_EQ(EntriesIn(tmp.dir()), 3u);
  EXPECT_EQ(ReadAll(tmp.dir() + "file"), "x");
}

// Run as an unprivileged user, so that root, which writes to any file,
// checks it too.
TEST(FileReplacementTest, AFileTheUserMayNotWriteIsRefusedAndKept) {
  TempDir tmp;
  const std::string readOnly = tmp.Write("read-only.txt", "kept");
  const std::string writable = tmp.Write("writable.txt", "old");
  chmod(readOnly.c_str(), 0444);
  for (const std::string& path : {tmp.dir(), readOnly, writable}) testing::GiveToUnprivileged(path);
  const testing::Unprivileged result = testing::RunUnprivileged([&] {
    // The directory may be written: only the file's own permissions refuse.
    return !FileReplacement::CheckWritable(readOnly).empty() &&
           Replace(readOnly, "lost").find(std::strerror(EACCES)) != std::string::npos &&
           FileReplacement::CheckWritable(writable).empty() && Replace(writable, "new").empty();
  });
  if (result == testing::Unprivileged::kCannotDropPrivileges)
    GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(result, testing::Unprivileged::kTrue);
  EXPECT_EQ(ReadAll(readOnly), "kept");
  EXPECT_EQ(ReadAll(writable), "new");
  EXPECT_EQ(EntriesIn(tmp.dir()), 2u);
}

}  // namespace
}  // namespace vestrel
