#include "engine/page.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "engine/extract/classic_scanner.h"
#include "engine/extract/link_value.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using namespace std::string_literals;
using testing::TempDir;

constexpr uint64_t kNoLimit = kPageSizeMax;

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
    PageBuffer page;
    EXPECT_EQ(LoadPage(tmp.Write("page.html", text), kNoLimit, page), std::nullopt);
    EXPECT_EQ(page.size, static_cast<int32_t>(text.size()));
    EXPECT_EQ(page.text(), text);
    if (!text.empty()) {
      EXPECT_GE(page.bytes.size(), text.size() + 1);  // a spare byte after the text
    }
  }
}

/// The reason LoadPage gives for `path`, after a page that could be read, and
/// checks that the page is then empty; "read" when it gives none.
std::string ReasonFor(const std::string& path, uint64_t limit = kNoLimit) {
  TempDir tmp;
  PageBuffer page;
  EXPECT_EQ(LoadPage(tmp.Write("page.html", "<a href=x.html>"), kNoLimit, page), std::nullopt);
  const std::optional<UnreadableEntry> got = LoadPage(path, limit, page);
  EXPECT_EQ(page.size, 0) << path;  // a missing page too
  if (!got) return "read";
  EXPECT_EQ(got->path, path);
  return got->reason;
}

TEST(LoadPage, APageThatCannotBeReadIsEmptyAndSaysWhy) {
  TempDir tmp;
  const std::string dangling = tmp.dir() + "dangling.html";
  ASSERT_EQ(symlink("gone.html", dangling.c_str()), 0);
  // One name too long for the file system, one path beyond its limit.
  const std::string longName = tmp.dir() + std::string(300, 'n') + ".html";
  std::string longPath = tmp.dir();
  while (longPath.size() < 5000) longPath += std::string(200, 'd') + "/";
  EXPECT_EQ(ReasonFor(tmp.dir() + "missing.html"), "read");  // a broken link already
  EXPECT_EQ(ReasonFor(tmp.MakeDir("dir.html")), "not a regular file");
  EXPECT_EQ(ReasonFor(dangling), "No such file or directory");
  EXPECT_EQ(ReasonFor(longName), "File name too long");
  EXPECT_EQ(ReasonFor(longPath + "page.html"), "File name too long");
  EXPECT_EQ(ReasonFor(tmp.Write("big.html", "12345678901"), 10),
            "11 bytes, more than the page size limit of 10 bytes");
}

TEST(LoadPage, APageTheUserMayNotReadSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
  TempDir tmp;
  const std::string path = tmp.Write("secret.html", "<a href=x.html>");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  EXPECT_EQ(ReasonFor(path), "Permission denied");
}

/// Calls `load` while a thread stands in as the writer of the FIFO at `path`;
/// returns how often that writer could open it, which only a reader that
/// opened the FIFO makes possible.
int WriterOpensDuring(const std::string& path, const std::function<void()>& load) {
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
  load();
  loaded = true;
  writer.join();
  return writerOpens;
}

TEST(LoadPage, NeverOpensAFifoOrADevice) {
  TempDir tmp;
  const std::string fifo = tmp.dir() + "pipe.html";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string reason;
  EXPECT_EQ(WriterOpensDuring(fifo, [&] { reason = ReasonFor(fifo); }), 0);
  EXPECT_EQ(reason, "not a regular file");

  // A copy of /dev/zero's node: read, it would never end.
  const std::string device = tmp.MakeDevice("zero.html", 1, 5);
  if (device.empty()) GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
  EXPECT_EQ(ReasonFor(device), "not a regular file");
}

TEST(LoadPage, RefusesAPageOf2GiBOrMore) {
  TempDir tmp;
  for (const off_t size : {off_t{1} << 31, off_t{1} << 32, (off_t{1} << 32) + 5}) {
    const std::string path = tmp.Write("big.html", "");
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const bool sparse = ftruncate(fd, size) == 0;
    close(fd);
    if (!sparse) GTEST_SKIP() << "the file system holds no sparse file of this size";

    PageBuffer page;
    ASSERT_EQ(LoadPage(tmp.Write("page.html", "<a href=x.html>"), kNoLimit, page), std::nullopt);
    // A larger limit is the largest page a Page can hold.
    const std::optional<UnreadableEntry> got = LoadPage(path, uint64_t{8} << 30, page);
    EXPECT_EQ(page.size, 0) << size;
    ASSERT_TRUE(got.has_value()) << size;
    EXPECT_TRUE(got->tooLarge);
    EXPECT_EQ(got->reason, std::to_string(size) + " bytes, more than the page size limit of " +
                               std::to_string(kPageSizeMax) + " bytes");
  }
}

std::string LineAndValue(const PageLinks& links, const Link& link) {
  return std::to_string(link.line) + ":" + std::string(links.ValueOf(link));
}

TEST(LoadPage, APageLoadedAfterAnotherIsScannedAfresh) {
  TempDir tmp;
  PageBuffer page;
  PageLinks links;
  std::vector<std::string> found;
  // The call stands at offset 10 in the first page and at 0 in the second.
  LoadPage(tmp.Write("a.html", "xxxxxxxxxxwindow.open('a.html')"), kNoLimit, page);
  ExtractClassicLinks(page.text(), links);
  for (const Link& link : links) found.push_back(LineAndValue(links, link));
  LoadPage(tmp.Write("b.html", "window.open('b.html')xxxxxxxxxx"), kNoLimit, page);
  ExtractClassicLinks(page.text(), links);
  for (const Link& link : links) found.push_back(LineAndValue(links, link));
  EXPECT_EQ(found, (std::vector<std::string>{"0:a.html", "0:b.html"}));
}

}  // namespace
}  // namespace vestrel
