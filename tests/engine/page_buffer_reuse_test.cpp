// Large pages read through the pipeline one after another reuse the buffers
// of those given back: each page must still be read as itself, never with a
// byte left in its buffer by a larger page before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/page_pipeline.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::TempDir;

constexpr size_t kMiB = size_t{1} << 20;

struct Page {
  std::string name;
  std::string bytes;
  std::vector<std::string> links;
};

/// A page of `size` bytes ending in an unfinished link, and a larger page
/// whose bytes at that size would finish it.
std::vector<Page> PagesOf(size_t size) {
  const std::string cut = "<a href=\"cut";
  const std::string larger = std::string(size, ' ') + "tail.html\">t</a>" + std::string(size, ' ') +
                             "<a href=\"b.html\">b</a>";
  return {{"larger" + std::to_string(size) + ".html", larger, {"b.html"}},
          {"cut" + std::to_string(size) + ".html", std::string(size - cut.size(), '\n') + cut, {}}};
}

TEST(PageBufferReuse, EachLargePageIsReadAsItself) {
  TempDir site;
  std::vector<Page> pages;
  for (const size_t size : {3 * kMiB, 2 * kMiB, 5 * kMiB / 2})
    for (Page& page : PagesOf(size)) pages.push_back(std::move(page));
  pages.push_back({"empty.html", "", {}});
  for (const Page& page : pages) site.Write(page.name, page.bytes);

  for (const int32_t threads : {1, 3}) {
    SCOPED_TRACE(threads);
    PagePipeline pipeline(ScanMode::kFull, threads, kPageSizeMax);
    // Twice over, so that the second time every page finds spare buffers.
    for (int round = 0; round < 2; ++round) {
      size_t next = 0;
      for (const Page& page : pages) {
        while (next < pages.size() && pipeline.HasRoom())
          pipeline.Submit(site.dir() + pages[next++].name);
        const ExtractedPage& read = pipeline.Take();
        SCOPED_TRACE(page.name);
        EXPECT_EQ(read.buffer.text(), page.bytes);
        std::vector<std::string> links;
        for (const Link& link : read.links) links.emplace_back(read.links.ValueOf(link));
        EXPECT_EQ(links, page.links);
        pipeline.Release();
      }
    }
  }
}

}  // namespace
}  // namespace vestrel
