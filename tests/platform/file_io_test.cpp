#include "platform/file_io.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::TempDir;

TEST(FileSizeOf, RegularFilesOnly) {
  TempDir tmp;
  const std::string bytes("a\r\nb\0\x81\x5C", 7);
  EXPECT_EQ(FileSizeOf(tmp.Write("page.html", bytes)), 7u);
  EXPECT_EQ(FileSizeOf(tmp.Write("empty.html", "")), 0u);
  EXPECT_EQ(FileSizeOf(tmp.dir() + "missing.html"), 0u);
  EXPECT_EQ(FileSizeOf(tmp.MakeDir("sub")), 0u);  // a directory has no page size
}

TEST(ReadFileBytes, ReadsTheBytesAsStored) {
  TempDir tmp;
  const std::string bytes("a\r\nb\0\x81\x5C", 7);
  std::string path = tmp.Write("page.html", bytes);
  std::vector<char> buffer;
  ASSERT_EQ(ReadFileBytes(path, bytes.size(), buffer), 7);
  ASSERT_EQ(buffer.size(), 8u);  // one byte more than the text
  EXPECT_EQ(std::string(buffer.data(), 7), bytes);
}

TEST(ReadFileBytes, ReturnsTheCountActuallyRead) {
  TempDir tmp;
  std::string path = tmp.Write("page.html", "abc");
  std::vector<char> buffer;
  // The file shrank after its size was taken: only what is there counts.
  EXPECT_EQ(ReadFileBytes(path, 10, buffer), 3);
  // Never more than asked for.
  EXPECT_EQ(ReadFileBytes(path, 2, buffer), 2);
  EXPECT_EQ(ReadFileBytes(tmp.Write("empty", ""), 0, buffer), 0);
}

TEST(ReadFileBytes, FailsWhenTheFileCannotBeOpened) {
  TempDir tmp;
  std::vector<char> buffer;
  EXPECT_EQ(ReadFileBytes(tmp.dir() + "missing.html", 5, buffer), -1);
}

}  // namespace
}  // namespace vestrel
