/*
 * Checks the exact text of a broken-link line: page, line number and target in padded columns,
 * with long values kept whole.
 */
#include "engine/report_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace vestrel {
namespace {

TEST(BrokenLinkLine, PadsThePageAndTheLineNumberAndNeverCuts) {
  struct Case {
    std::string page;
    int32_t line;
    std::string target;
    std::string expected;
  };
  const std::string longPage = "/site/" + std::string(300, 'p') + ".html";
  const std::string longTarget = "/site/" + std::string(400, 't') + ".gif";
  // The page column is 40 wide, so a 40-byte page leaves just the two spaces before "Line=". The
  // number column is 6 wide: 1234567 outgrows it and pushes the rest right.
  const Case cases[] = {
      {"/s/a.html", 0, "/s/b.gif",
       "/s/a.html                                 Line=     0  :  /s/b.gif"},
      {"/s/a.html", 123456, "/s/b.gif",
       "/s/a.html                                 Line=123456  :  /s/b.gif"},
      {"/s/a.html", 1234567, "/s/b.gif",
       "/s/a.html                                 Line=1234567  :  /s/b.gif"},
      {std::string(40, 'p'), 5, "t", std::string(40, 'p') + "  Line=     5  :  t"},
      {longPage, 12, longTarget, longPage + "  Line=    12  :  " + longTarget},
  };
  for (const Case& c : cases)
    EXPECT_EQ(texts::BrokenLinkLine(c.page, c.line, c.target), c.expected);
}

}  // namespace
}  // namespace vestrel
