#include "fixed_site.h"

#include <algorithm>
#include <utility>

#include "checker/locators.h"
#include "checker/usage.h"
#include "platform/paths.h"

namespace vestrel::fuzz {
namespace {

// Directories and files as the inventory walk would store them, with names
// in Shift-JIS (表 and ソ end in a 0x5C byte), UTF-8 and with a space.
constexpr std::string_view kDirs[] = {
    "/site/", "/site/img/", "/site/sub/", "/site/cgi-bin/", "/site/\x83\x5c/", "/site/sub/deep/",
};
constexpr std::string_view kFiles[] = {
    "/site/index.html",        "/site/a.html",          "/site/b.htm",
    "/site/c.shtml",           "/site/my page.html",    "/site/\x95\x5c.html",
    "/site/\xe8\xa1\xa8.html", "/site/img/a.gif",       "/site/img/bg.jpg",
    "/site/cgi-bin/test.cgi",  "/site/\x83\x5c/s.html", "/site/sub/p.html",
    "/site/sub/x.html",        "/site/sub/deep/q.html",
};

void StoreDir(CheckState& state, std::string_view path) {
  state.DirTable[state.DirCount] = path;
  state.DirIndex.Insert(state.DirTable, state.DirCount++);
}

void StoreFile(CheckState& state, std::string_view path) {
  state.FileTable[state.FileCount] = path;
  state.FileIndex.Insert(state.FileTable, state.FileCount++);
}

}  // namespace

void CountingReportArea::Clear() {
  black_ = 0;
  red_ = 0;
  last_.clear();
}

void CountingReportArea::Add(std::string_view line) {
  ++(color_ == TColor::clRed ? red_ : black_);
  last_ = line;
}

std::string CountingReportArea::Line(int index) const {
  return index == Count() - 1 ? last_ : std::string();
}

FixedSite::FixedSite() {
  InitCheckTables(state);
  InitTagTable(state);
  for (std::string_view dir : kDirs) StoreDir(state, dir);
  for (std::string_view file : kFiles) StoreFile(state, file);
  state.SiteRoot = kRoot;
}

void FixedSite::StartPage(const std::string& page) {
  std::fill_n(state.FileUsed.begin(), state.FileCount, 0);
  std::fill_n(state.DirUsed.begin(), state.DirCount, 0);
  state.BrokenCount = 0;
  state.ExternalCount = 0;
  state.ExternalTableFullReported = false;
  RestartPageQueue(state, page);
  state.CurrentPage = page;
  state.CurrentDir = ExtractFilePath(page);
  memo.Clear();
  memo.SetColor(TColor::clBlack);
  boxes.Reset();
}

}  // namespace vestrel::fuzz
