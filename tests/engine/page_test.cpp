/*
 * Checks LoadPage on real files in a temporary directory, and scanning across two loads. A Page is
 * filled in place and can be reused, so several tests load a readable page first and expect the
 * next load to replace it even when it fails. A failed load shows as a size of 0, and
 * RecordingNotices tells the silent failures from the one that warns, a page that is too large.
 */
#include "engine/page.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/classic_scanner.h"
#include "engine/link_value.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using namespace std::string_literals;
using testing::TempDir;

TEST(LoadPage, HoldsTheBytesExactlyAsStored) {
  const std::string pages[] = {
      "",
      "<a href=x.html>\r\n",
      "a\rb\nc\r\n",
      "\0<a\0>\0"s,
      "\x95\x5C\x83\x5C\x82\xA0",  // Shift-JIS 表ソあ
  };
  TempDir tmp;
  for (const std::string& text : pages) {
    Page page;
    RecordingNotices notices;
    LoadPage(tmp.Write("page.html", text), page, notices);
    EXPECT_EQ(page.size, static_cast<int32_t>(text.size()));
    EXPECT_EQ(page.text(), text);
    if (!text.empty()) {
      EXPECT_GE(page.bytes.size(), text.size() + 1);  // a spare byte after the text
    }
    EXPECT_TRUE(notices.notices().empty());
  }
}

TEST(LoadPage, PageThatCannotBeReadIsEmptyWithoutANotice) {
  TempDir tmp;
  Page page;
  RecordingNotices notices;
  const std::string readable = tmp.Write("page.html", "<a href=x.html>");
  for (const std::string& path : {tmp.dir() + "missing.html", tmp.MakeDir("dir.html")}) {
    // Gives the page 15 bytes first, so that the 0 below proves the failed load cleared it.
    LoadPage(readable, page, notices);
    ASSERT_EQ(page.size, 15);
    LoadPage(path, page, notices);
    EXPECT_EQ(page.size, 0) << path;
  }
  EXPECT_TRUE(notices.notices().empty());
}

TEST(LoadPage, NeverOpensAFifo) {
  TempDir tmp;
  const std::string path = tmp.dir() + "pipe.html";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Stands in as a writer if the load opens the pipe, so a fault shows as a
  // failure instead of a test that waits for ever.
  std::atomic<bool> loaded = false;
  std::atomic<int> writerOpens = 0;
  // Put no ASSERT between here and the join: its early return would destroy a joinable
  // std::thread, which ends the program through std::terminate.
  std::thread writer([&] {
    while (!loaded) {
      // With O_NONBLOCK, opening a FIFO for writing fails while no reader has it open, so a
      // success means that the load opened it.
      const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ++writerOpens;
        close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  Page page;
  RecordingNotices notices;
  LoadPage(tmp.Write("page.html", "<a href=x.html>"), page, notices);
  LoadPage(path, page, notices);
  loaded = true;
  writer.join();
  EXPECT_EQ(writerOpens, 0);
  EXPECT_EQ(page.size, 0);
}

TEST(LoadPage, RefusesAPageOf2GiBOrMore) {
  TempDir tmp;
  // Cut to 32 bits, these sizes become negative, 0 and 5, so a check made after narrowing would
  // take the last for a small page.
  for (const off_t size : {off_t{1} << 31, off_t{1} << 32, (off_t{1} << 32) + 5}) {
    const std::string path = tmp.Write("big.html", "");
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const bool sparse = ftruncate(fd, size) == 0;
    close(fd);
    if (!sparse) GTEST_SKIP() << "the file system holds no sparse file of this size";

    Page page;
    RecordingNotices notices;
    LoadPage(tmp.Write("page.html", "<a href=x.html>"), page, notices);
    LoadPage(path, page, notices);
    EXPECT_EQ(page.size, 0) << size;
    // ASSERT, because the lines below index the first notice.
    ASSERT_EQ(notices.notices().size(), 1u) << size;
    EXPECT_EQ(notices.notices()[0].text, "フアイルが大き過ぎます");
    EXPECT_EQ(notices.notices()[0].caption, "警告");
  }
}

std::string LineAndValue(const PageLinks& links, const Link& link) {
  return std::to_string(link.line) + ":" + std::string(links.ValueOf(link));
}

TEST(LoadPage, APageLoadedAfterAnotherIsScannedAfresh) {
  TempDir tmp;
  Page page;
  PageLinks links;
  RecordingNotices notices;
  std::vector<std::string> found;
  // The call stands at offset 10 in the first page and at 0 in the second.
  LoadPage(tmp.Write("a.html", "xxxxxxxxxxwindow.open('a.html')"), page, notices);
  ExtractLinks(page.text(), links);
  for (const Link& link : links) found.push_back(LineAndValue(links, link));
  // Both texts are 31 bytes long, so the size cannot tell the two pages apart. The same links
  // object is filled again, and the link of the first page must be gone from it.
  LoadPage(tmp.Write("b.html", "window.open('b.html')xxxxxxxxxx"), page, notices);
  ExtractLinks(page.text(), links);
  for (const Link& link : links) found.push_back(LineAndValue(links, link));
  EXPECT_EQ(found, (std::vector<std::string>{"0:a.html", "0:b.html"}));
}

}  // namespace
}  // namespace vestrel
