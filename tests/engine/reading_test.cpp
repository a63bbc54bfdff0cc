// Which files are read how: a file's kind by its name, and what each reading
// makes of each kind.
#include "engine/extract/reading.h"

#include <gtest/gtest.h>

namespace vestrel {
namespace {

struct KindCase {
  const char* path;
  FileKind kind;
  bool root;         ///< may be chosen as the root page
  bool classicPage;  ///< scanned as a page in the classic reading
  bool fullPage;     ///< scanned as a page in the full reading
  bool fullSheet;    ///< read as a style sheet in the full reading
};

// Each row: a path, its kind, and what the readings make of it.
const KindCase kKindCases[] = {
    {"/site/a.html", FileKind::kHtml, true, true, true, false},
    {"/site/a.htm", FileKind::kHtml, true, true, true, false},
    {"/site/a.shtml", FileKind::kHtml, true, true, true, false},
    {"/site/A.HTML", FileKind::kHtmlOtherCase, true, false, true, false},
    {"/site/a.Shtml", FileKind::kHtmlOtherCase, true, false, true, false},
    {"/site/a.xhtml", FileKind::kXhtml, false, false, true, false},
    {"/site/a.XHTML", FileKind::kXhtml, false, false, true, false},
    {"/site/s.css", FileKind::kStyleSheet, false, false, false, true},
    {"/site/s.CSS", FileKind::kStyleSheet, false, false, false, true},
    {"/site/a.html.bak", FileKind::kOther, false, false, false, false},  // the last dot counts
    {"/site/a.html/", FileKind::kOther, false, false, false, false},     // a directory
    {"/site.html/readme", FileKind::kOther, false, false, false,
     false},  // a dot before the last "/"
    {"/site/html", FileKind::kOther, false, false, false, false},
    {"/site/.html", FileKind::kHtml, true, true, true, false},  // the whole name is the extension
    {"a.htm", FileKind::kHtml, true, true, true, false},        // no "/" at all
    {"", FileKind::kOther, false, false, false, false},
    {"/site/a.htmlx", FileKind::kOther, false, false, false, false},
};

TEST(Reading, AFileKindIsDecidedByItsNameAndEachReadingTakesItsKinds) {
  for (const KindCase& c : kKindCases) {
    EXPECT_EQ(FileKindOf(c.path), c.kind) << c.path;
    EXPECT_EQ(IsRootPagePath(c.path), c.root) << c.path;
    EXPECT_EQ(IsPagePath(c.path, ScanMode::kClassic), c.classicPage) << c.path;
    EXPECT_EQ(IsPagePath(c.path, ScanMode::kFull), c.fullPage) << c.path;
    EXPECT_FALSE(IsStyleSheetPath(c.path, ScanMode::kClassic)) << c.path;
    EXPECT_EQ(IsStyleSheetPath(c.path, ScanMode::kFull), c.fullSheet) << c.path;
    EXPECT_EQ(IsReadPath(c.path, ScanMode::kFull), c.fullPage || c.fullSheet) << c.path;
  }
}

}  // namespace
}  // namespace vestrel
