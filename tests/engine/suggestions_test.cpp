// The likely fix of a broken link or a missing fragment: a fixture site that
// holds one of every way a link breaks, each link checked for the one
// suggestion it should get, and the ambiguous ones for none.
#include "engine/suggestions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/root_page.h"
#include "engine/site_check.h"
#include "support/recorded_findings.h"
#include "support/site_under_test.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::RecordedFindings;
using testing::TempDir;

// One row both writes a link into the page and says what is expected of it, so the two can't drift
// apart. With an empty reason, value is not looked at.
struct Expected {
  const char* link;    ///< as written in sub/page.html
  const char* reason;  ///< SuggestionReasonId, or "" for no suggestion
  const char* value;   ///< the link rewritten
};

// The tests fill the site and set options first, then run the check and read findings. Options
// that BrokenByLink does not set itself, such as orphans and otherEncodings, keep what the test
// gave them.
class SuggestionsTest : public ::testing::Test, protected testing::SiteUnderTest {
 protected:
  /// The broken links of a check of the site from index.html, by link as
  /// written.
  std::map<std::string, LinkFinding> BrokenByLink() {
    options.scan = ScanMode::kFull;
    options.fragments = true;
    options.suggest = true;
    options.listUnused = false;
    Check();
    std::map<std::string, LinkFinding> byLink;
    // emplace keeps the first finding of a link written twice, so the links of a test need
    // distinct spellings to be told apart here.
    for (const LinkFinding& link : findings.broken) byLink.emplace(link.asWritten, link);
    return byLink;
  }
};

TEST_F(SuggestionsTest, EachWayALinkBreaksGetsItsOneSuggestionAndAmbiguousOnesNone) {
  const Expected cases[] = {
      {"Guide.html", "letter-case", "guide.html"},
      {"../Docs/", "letter-case", "../docs/index.html"},
      {"caf\xE9.html", "encoding", "caf%C3%A9.html"},
      {"changelog.html", "compressed", "changelog.html.gz"},
      {"old.htm", "page-extension", "old.html"},
      {"about.html", "directory-index", "about/index.html"},
      {"../faq/", "directory-index", "../faq.html"},
      {"/pic.png", "relative", "pic.png"},
      {"logo.png", "root-relative", "../logo.png"},
      {"moved.html", "moved", "../elsewhere/moved.html"},
      {"chapter1.html?x=1#top", "spelling", "chapter-1.html?x=1#top"},
      {"./Guide.html", "letter-case", "./guide.html"},
      // Ambiguous: two files in other letter cases, a name in two other
      // directories, two names one edit away.
      {"twin.html", "", ""},
      {"shared.html", "", ""},
      {"nearb.html", "", ""},
      {"nowhere.html", "", ""},
  };
  // The links under test sit one directory down, so that "../" stays inside the site and a
  // page-relative link differs from a root-relative one: "logo.png" means sub/logo.png here, while
  // the file is at the root.
  site.Write("index.html", "<a href=\"sub/page.html\">x</a>");
  std::string page;
  for (const Expected& c : cases) page += "<a href=\"" + std::string(c.link) + "\">x</a>\n";
  site.Write("sub/page.html", page);
  // The files each row needs, the ambiguous ones included: neara.html and nearc.html are both one
  // letter from "nearb.html". The letter-case rows need a file system that tells cases apart, or
  // "Guide.html" would open guide.html and not be broken.
  for (const char* file :
       {"sub/guide.html", "docs/index.html", "sub/caf\xC3\xA9.html", "sub/changelog.html.gz",
        "sub/old.html", "sub/about/index.html", "faq.html", "sub/pic.png", "logo.png",
        "elsewhere/moved.html", "sub/chapter-1.html", "sub/Twin.html", "sub/TWIN.html",
        "a/shared.html", "b/shared.html", "sub/neara.html", "sub/nearc.html"})
    site.Write(file, "x");
  // The page's declared encoding is Latin-1 here: é is 0xE9 in it.
  options.otherEncodings = [](const std::string&, std::string_view name) {
    std::string utf8(name);
    // Just the first such byte is replaced, enough for the one name that has it: "caf\xE9.html"
    // becomes "caf\xC3\xA9.html", the name on disk. Other names get no second reading.
    const size_t at = utf8.find('\xE9');
    if (at == std::string::npos) return std::vector<std::string>{};
    return std::vector<std::string>{utf8.replace(at, 1, "\xC3\xA9")};
  };
  const std::map<std::string, LinkFinding> broken = BrokenByLink();
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.link);
    const auto found = broken.find(c.link);
    // Stops the test when the link was not reported as broken, since found is dereferenced below.
    ASSERT_NE(found, broken.end());
    const std::optional<Suggestion>& suggestion = found->second.suggestion;
    if (*c.reason == '\0') {
      // The message is built only on failure, which is when suggestion holds a value to show.
      EXPECT_FALSE(suggestion) << c.link << " -> " << suggestion->value;
      continue;
    }
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(SuggestionReasonId(suggestion->reason), c.reason);
    EXPECT_EQ(suggestion->value, c.value);
    // The compressed file is the one suggestion that is not marked as a rewrite of the link.
    EXPECT_EQ(suggestion->rewrites, suggestion->reason != SuggestionReason::kCompressed);
  }
}

TEST_F(SuggestionsTest, BrokenLinksOfOrphanPagesAndMissingFragmentsAreSuggestedToo) {
  site.Write("index.html", "<a href=\"page.html#Intro\">x</a><a href=\"page.html#part-two\">x</a>");
  site.Write("page.html", "<h1 id=\"intro\">x</h1><h2 id=\"part_two\">x</h2>");
  site.Write("orphan.html", "<a href=\"Page.html\">x</a>");
  options.orphans = true;
  // Called for the options it sets and the check it runs; orphan pages have their own list in
  // findings, so the returned map is not needed.
  BrokenByLink();
  ASSERT_EQ(findings.orphanBroken.size(), 1u);
  ASSERT_TRUE(findings.orphanBroken[0].suggestion);
  EXPECT_EQ(findings.orphanBroken[0].suggestion->value, "page.html");
  ASSERT_EQ(findings.missingFragments.size(), 2u);
  ASSERT_TRUE(findings.missingFragments[0].suggestion);
  EXPECT_EQ(findings.missingFragments[0].suggestion->value, "page.html#intro");
  ASSERT_TRUE(findings.missingFragments[1].suggestion);
  EXPECT_EQ(findings.missingFragments[1].suggestion->value, "page.html#part_two");
}

TEST_F(SuggestionsTest, NoneAreLookedForUnlessAsked) {
  site.Write("index.html", "<a href=\"Page.html\">x</a>");
  site.Write("page.html", "x");
  // Set by hand, since BrokenByLink would turn suggestions on. page.html is there as a letter-case
  // match, so the missing suggestion comes from the option and not from a lack of candidates.
  options.scan = ScanMode::kFull;
  Check();
  ASSERT_EQ(findings.broken.size(), 1u);
  EXPECT_FALSE(findings.broken[0].suggestion);
}

// The same anchor given twice counts as one candidate, while "Name" and "NAME" are two and cancel
// out. Dashes and underscores may swap both ways in one name, but the whole name has to match:
// "x-y" does not lead to "x_y_z".
TEST(SuggestAnchorTest, OneAnchorInAnotherCaseOrWithDashesSwappedElseNone) {
  struct Case {
    const char* fragment;
    std::vector<std::string_view> anchors;
    const char* expected;  ///< the link rewritten, or "" for none
  } cases[] = {
      {"XPAth", {"XPath", "other"}, "p.html#XPath"},
      {"moduleidentifier", {"ModuleIdentifier"}, "p.html#ModuleIdentifier"},
      {"a-b_c", {"a_b-c"}, "p.html#a_b-c"},
      {"a-b", {"a_b", "A-B"}, "p.html#A-B"},  // letter case comes first
      {"name", {"Name", "NAME"}, ""},         // two in other cases
      {"name", {"Name", "Name"}, "p.html#Name"},
      {"x-y", {"x_y_z"}, ""},
      {"name", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fragment);
    const std::optional<Suggestion> found =
        SuggestAnchor(std::string("p.html#") + c.fragment, c.fragment, c.anchors);
    // No row expects an empty link, so "" can stand for no suggestion.
    EXPECT_EQ(found ? found->value : "", c.expected);
  }
}

// Links are rewritten as seen from /s/d/page.html in the site /s/. "/X.html" with relative set
// becomes "x.html", whereas "/d/X.html" without it keeps its leading slash. With rawBytes the
// name's bytes go in unescaped, otherwise \xC3\xA9 becomes %C3%A9.
TEST(RewrittenLinkTest, KeepsTheLinksFormAndEscapesWhatAUrlCannotHold) {
  struct Case {
    const char* asWritten;
    const char* target;
    bool relative;
    bool rawBytes;
    const char* expected;
  } cases[] = {
      {"a/b/X.html#f", "/s/d/a/b/x.html", false, false, "a/b/x.html#f"},
      {"/d/X.html", "/s/d/x.html", false, false, "/d/x.html"},
      {"/X.html", "/s/d/x.html", true, false, "x.html"},
      {"x.html", "/s/e/f/x.html", false, false, "../e/f/x.html"},
      {"a%20b/X.html", "/s/d/a b/x.html", false, false, "a%20b/x.html"},
      {"X.html", "/s/d/a b#?%\"'.html", false, false, "a%20b%23%3F%25%22%27.html"},
      {"X.html", "/s/d/\xC3\xA9.html", false, false, "%C3%A9.html"},
      {"X.html", "/s/d/\xC3\xA9.html", false, true, "\xC3\xA9.html"},
      // A Shift-JIS name whose second byte is "\" keeps its bytes.
      {"\x95\x5C.HTML", "/s/d/\x95\x5C.html", false, true, "\x95\x5C.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asWritten);
    EXPECT_EQ(RewrittenLink("/s/d/page.html", c.asWritten, c.target, "/s/", c.relative, c.rawBytes),
              c.expected);
  }
}

// Past the bound the result is the bound plus one, not the distance: "a" to "abcdef" takes 5 edits
// but gives 3. Two swapped letters count as 2 edits, and a distance equal to the bound is still
// exact.
TEST(EditDistanceTest, CountsEditsUpToItsBound) {
  EXPECT_EQ(EditDistance("chapter1", "chapter-1", 2), 1u);
  EXPECT_EQ(EditDistance("abc", "acb", 2), 2u);
  EXPECT_EQ(EditDistance("abc", "xyz", 2), 3u);
  EXPECT_EQ(EditDistance("a", "abcdef", 2), 3u);
  EXPECT_EQ(EditDistance("", "ab", 2), 2u);
}

}  // namespace
}  // namespace vestrel
