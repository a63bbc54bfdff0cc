/*
 * Reads files around a limit of 8 bytes, a missing path and a directory through ReadRegularFile.
 * Each case checks the size, count and status returned, then what became of the buffer.
 */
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
    // -1 when the buffer was not filled. An empty file gives it too, with kRead, so the status
    // alone does not tell.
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
    // Three bytes beforehand show an untouched buffer: it stays at 3, while the 7-byte page makes
    // it 8.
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
  // The explicit length keeps the embedded zero and includes the eighth byte, the zero after the
  // content.
  EXPECT_EQ(std::string(buffer.data(), 8), std::string("a\0b\r\nc\xff\0", 8));
}

}  // namespace
}  // namespace vestrel
