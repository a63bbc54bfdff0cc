// The text report shows the control bytes of the site's names and values as
// "\xHH" and keeps every other byte: no line it writes can move a terminal's
// cursor, erase a line, set the window's title or make a line of its own.
#include "engine/text_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/check_tables.h"
#include "engine/control_bytes.h"
#include "engine/notices.h"
#include "engine/report_sink.h"
#include "engine/report_texts.h"

namespace vestrel {
namespace {

using namespace std::string_literals;

// The texts are std::string, not C strings, so that a row can hold a NUL; that row's literal needs
// the s suffix, or it would end at the NUL.
struct ShownCase {
  const char* what;
  std::string bytes;
  std::string shown;
};

// A row whose two texts are equal says that nothing is rewritten. The backslash row makes the
// shown form one-way: a written backslash followed by x1B and a real ESC byte both come out as the
// same four characters.
const ShownCase kShownCases[] = {
    {"ESC of an erasing sequence", "gone.html\x1b[2K", "gone.html\\x1B[2K"},
    {"CR", "a\rb", "a\\x0Db"},
    {"LF", "a\nb", "a\\x0Ab"},
    {"NUL", "a\0b"s, "a\\x00b"},
    {"DEL", "a\x7f", "a\\x7F"},
    {"BEL ending a title sequence", "\x1b]0;T\x07", "\\x1B]0;T\\x07"},
    {"every other C0 control", "\x01\x08\x0b\x0c\x1f", "\\x01\\x08\\x0B\\x0C\\x1F"},
    {"tab kept", "a\tb", "a\tb"},
    {"Shift-JIS kept, 0x5C second bytes included", "\x95\x5C\x83\x5C\x82\xA0.html",
     "\x95\x5C\x83\x5C\x82\xA0.html"},
    {"UTF-8 kept", "\xE8\xA1\xA8 \xE2\x80\xA8.html", "\xE8\xA1\xA8 \xE2\x80\xA8.html"},
    {"invalid UTF-8 and C1 bytes kept", "\xff\x9b\xc2\x9b", "\xff\x9b\xc2\x9b"},
    {"a backslash kept", "a\\x1B", "a\\x1B"},
    {"empty", "", ""},
};

TEST(ShowControls, ShowsC0ControlsButTabAndDelAsHex) {
  for (const ShownCase& c : kShownCases) {
    std::string room;
    EXPECT_EQ(ShowControls(c.bytes, room), c.shown) << c.what;
  }
}

TEST(TextReport, EveryLineShowsTheControlBytesOfNamesAndValues) {
  for (const ShownCase& c : kShownCases) {
    SCOPED_TRACE(c.what);
    // The case's bytes stand in the middle of the name, so what follows a control byte must
    // survive too. The expected name is put together from the table and not by ShowControls, which
    // would only compare the function with itself.
    const std::string page = "/site/" + c.bytes + ".html";
    const std::string shownPage = "/site/" + c.shown + ".html";
    // The same one-name list is passed as the files and as the directories, so the name must come
    // out as a line of its own twice.
    const std::string_view names[] = {page};
    MemoryReport checked;
    TextReport check(checked);
    check.BrokenLink(page, 3, 1, c.bytes, c.bytes);
    check.FileUrlWarning(page, 3, 1, c.bytes);
    check.UnusedEntries(names, names);
    const std::vector<std::string> lines = checked.texts();
    // The page's column is padded by its bytes as written.
    EXPECT_TRUE(lines[0].starts_with(shownPage + " ")) << lines[0];
    // The number is padded to six places: 3 is written as five spaces and the digit.
    EXPECT_TRUE(lines[0].ends_with("Line=     3  :  " + c.shown)) << lines[0];
    EXPECT_EQ(lines[1], texts::FileUrlWarningLine(shownPage, 3, c.shown));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), shownPage), 2);  // unused file and directory

    MemoryReport verified;
    TextReport verification(verified, true);
    const ExternalLink link{page, "http://x/" + c.bytes, 3, 1, false, "status " + c.bytes};
    verification.VerificationStarted();
    verification.LinkRequested(link);
    verification.LinkVerified(link);
    // The whole list is compared, so an extra line fails as well. The page's name comes first,
    // then the verdict with its status after a tab; all three texts carry the case's bytes.
    EXPECT_EQ(verified.texts(), (std::vector<std::string>{
                                    shownPage, texts::VerdictLine(3, false, "http://x/" + c.shown) +
                                                   "\tstatus " + c.shown}));
  }
}

TEST(TextReport, ListingsShowControlBytesToo) {
  ExternalLinks links;
  links.links.push_back({"/site/a\nb.html", "http://x/\x1b[2K\r", 0, 1, false, ""});
  MemoryReport sink;
  RecordingNotices notices;
  ListUnconfirmedLinks(links, sink, notices);
  const std::vector<std::string> lines = sink.texts();
  // Two lines must exist before they are indexed; whatever the listing writes after them is not
  // checked here.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "/site/a\\x0Ab.html");
  EXPECT_EQ(lines[1], texts::ListingLine(0, "http://x/\\x1B[2K\\x0D"));
}

}  // namespace
}  // namespace vestrel
