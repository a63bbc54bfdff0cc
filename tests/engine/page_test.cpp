#include "checker/document.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "checker/scan_fixture.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using namespace std::string_literals;
using testing::ScanFixture;
using testing::TempDir;

std::string TextOf(const Document& doc) {
  return std::string(doc.DocText.data(), doc.DocSize);
}

TEST(LoadDocument, HoldsTheBytesExactlyAsStored) {
  const std::string pages[] = {
      "",
      "<a href=x.html>\r\n",
      "a\rb\nc\r\n",
      "\0<a\0>\0"s,
      "\x95\x5C\x83\x5C\x82\xA0",  // Shift-JIS 表ソあ
  };
  TempDir tmp;
  for (const std::string& page : pages) {
    ScanFixture f;
    LoadDocument(f.ctx, tmp.Write("page.html", page));
    EXPECT_EQ(f.state.Doc.DocSize, static_cast<int32_t>(page.size()));
    EXPECT_EQ(TextOf(f.state.Doc), page);
    if (!page.empty()) {
      EXPECT_GE(f.state.Doc.DocText.size(), page.size() + 1);  // a spare byte after the text
    }
    EXPECT_TRUE(f.boxes.messages().empty());
  }
}

TEST(LoadDocument, PageThatCannotBeReadIsEmptyWithoutAMessage) {
  TempDir tmp;
  ScanFixture f;
  const std::string page = tmp.Write("page.html", "<a href=x.html>");
  for (const std::string& path : {tmp.dir() + "missing.html", tmp.MakeDir("dir.html")}) {
    LoadDocument(f.ctx, page);
    ASSERT_EQ(f.state.Doc.DocSize, 15);
    LoadDocument(f.ctx, path);
    EXPECT_EQ(f.state.Doc.DocSize, 0) << path;
  }
  EXPECT_TRUE(f.boxes.messages().empty());
}

TEST(LoadDocument, UnreadableFileIsEmptyWithoutAMessage) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir tmp;
  ScanFixture f;
  const std::string path = tmp.Write("page.html", "<a href=x.html>");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  LoadDocument(f.ctx, path);
  EXPECT_EQ(f.state.Doc.DocSize, 0);
  EXPECT_TRUE(f.boxes.messages().empty());
}

TEST(LoadDocument, NeverOpensAFifo) {
  TempDir tmp;
  const std::string path = tmp.dir() + "pipe.html";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Stands in as a writer if the load opens the pipe, so a fault shows as a
  // failure instead of a test that waits for ever.
  std::atomic<bool> loaded = false;
  std::atomic<int> writerOpens = 0;
  std::thread writer([&] {
    while (!loaded) {
      const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ++writerOpens;
        close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  ScanFixture f;
  f.SetPage("<a href=x.html>");
  LoadDocument(f.ctx, path);
  loaded = true;
  writer.join();
  EXPECT_EQ(writerOpens, 0);
  EXPECT_EQ(f.state.Doc.DocSize, 0);
}

TEST(LoadDocument, RefusesAPageOf2GiBOrMore) {
  TempDir tmp;
  for (const off_t size : {off_t{1} << 31, off_t{1} << 32, (off_t{1} << 32) + 5}) {
    const std::string path = tmp.Write("big.html", "");
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const bool sparse = ftruncate(fd, size) == 0;
    close(fd);
    if (!sparse) GTEST_SKIP() << "the file system holds no sparse file of this size";

    ScanFixture f;
    f.SetPage("<a href=x.html>");
    LoadDocument(f.ctx, path);
    EXPECT_EQ(f.state.Doc.DocSize, 0) << size;
    ASSERT_EQ(f.boxes.messages().size(), 1u) << size;
    EXPECT_EQ(f.boxes.messages()[0].text, "フアイルが大き過ぎます");
    EXPECT_EQ(f.boxes.messages()[0].caption, "警告");
  }
}

TEST(LoadDocument, LeavesTheCursorAndLineCounterAlone) {
  TempDir tmp;
  ScanFixture f;
  f.state.Doc.ScanPos = 7;
  f.state.Doc.LineNo = 3;
  LoadDocument(f.ctx, tmp.Write("page.html", "abc"));
  EXPECT_EQ(f.state.Doc.ScanPos, 7);
  EXPECT_EQ(f.state.Doc.LineNo, 3);
}

TEST(LoadDocument, ForgetsWhereThePreviousPageHadItsTexts) {
  TempDir tmp;
  ScanFixture f;
  // The call stands at offset 10 in the first page and at 0 in the second.
  LoadDocument(f.ctx, tmp.Write("a.html", "xxxxxxxxxxwindow.open('a.html')"));
  LocateWindowOpen(f.ctx, 0);
  LoadDocument(f.ctx, tmp.Write("b.html", "window.open('b.html')xxxxxxxxxx"));
  LocateWindowOpen(f.ctx, 0);
  EXPECT_EQ(f.Links(), (std::vector<std::string>{"0:a.html", "0:b.html"}));
}

}  // namespace
}  // namespace vestrel
