#include "checker/resolver.h"

#include <gtest/gtest.h>

#include "checker/inventory.h"
#include "checker/usage.h"
#include "engine_context.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::EngineContext;
using testing::TempDir;

constexpr int32_t kLine = 7;

/// What one call of ResolveLink did.
struct Outcome {
  std::vector<std::string> broken;  ///< targets of the broken-link lines
  std::vector<std::string> queued;  ///< pages queued after the current one
  std::vector<std::string> external;
  std::vector<MemoryReportArea::Entry> lines;
};

/// A page /site/sub/page.html with nothing inventoried: every local link is
/// broken, so its broken-link line shows where it was resolved to.
class ResolveLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { OnPage("/site/sub/"); }

  void OnPage(const std::string& dir) {
    CheckState& state = engine_.state;
    state.CurrentDir = dir;
    state.CurrentPage = dir + "page.html";
    state.SiteRoot = "/site/";
    state.Doc.LineNo = kLine;
    RestartPageQueue(state, state.CurrentPage);
  }

  Outcome Resolve(std::string_view raw, std::string_view path) {
    CheckState& state = engine_.state;
    const int32_t pagesBefore = state.PageCount;
    const int32_t externalBefore = state.ExternalCount;
    const int linesBefore = engine_.memo.Count();
    const int32_t brokenBefore = state.BrokenCount;
    ResolveLink(engine_.ctx, raw, path);
    Outcome out;
    for (int32_t i = pagesBefore; i < state.PageCount; ++i)
      out.queued.push_back(state.PageQueue[i]);
    for (int32_t i = externalBefore; i < state.ExternalCount; ++i)
      out.external.push_back(state.ExternalLinkTable[i].Url);
    const auto& entries = engine_.memo.entries();
    out.lines.assign(entries.begin() + linesBefore, entries.end());
    const std::string prefix = BrokenLinkLine(state.CurrentPage, kLine, "");
    for (const auto& line : out.lines) {
      if (line.text.starts_with(prefix)) out.broken.push_back(line.text.substr(prefix.size()));
    }
    EXPECT_EQ(state.BrokenCount - brokenBefore, static_cast<int32_t>(out.broken.size()));
    return out;
  }
  Outcome Resolve(std::string_view link) { return Resolve(link, link); }

  EngineContext engine_;
};

using Strings = std::vector<std::string>;

TEST_F(ResolveLinkTest, ResolvesLocalPathsAgainstThePagesDirectory) {
  struct Case {
    const char* link;
    std::string target;
    bool queued;
  };
  const Case cases[] = {
      {"x.html", "/site/sub/x.html", true},
      {"./x.html", "/site/sub/x.html", true},
      {"../x.html", "/site/x.html", true},
      {"../../x.html", "/x.html", true},
      {"../../../x", "/x", false},               // the base stops at "/"
      {"/img/a.gif", "/site/img/a.gif", false},  // root-relative: from the site root
      {"/../x.gif", "/x.gif", false},
      {"./", "/site/sub/./", false},  // two bytes: kept as written
      {"", "/site/sub/", false},      // the page's directory itself
      {"a.htm", "/site/sub/a.htm", true},
      {"a.shtml", "/site/sub/a.shtml", true},
      {"X.HTML", "/site/sub/X.HTML", false},  // only lower-case extensions are pages
      {"a.Html", "/site/sub/a.Html", false},
      {"dir.html/x", "/site/sub/dir.html/x", false},
      // Steps later in the path are resolved on the whole target, never above "/".
      {"a/../b.html", "/site/sub/b.html", true},
      {"a/./b.html", "/site/sub/a/b.html", true},
      {"a/../../b.html", "/site/b.html", true},
      {"a/../../../../../b.html", "/b.html", true},
      {"a/..", "/site/sub/", false},
      {"a//b.gif", "/site/sub/a//b.gif", false},
      {"c:/x.gif", "/site/sub/c:/x.gif", false},  // one letter is no URL scheme
      {"http:x.gif", "/site/sub/http:x.gif", false},
      // Percent escapes are decoded, except an encoded separator or NUL.
      {"my%20page.html", "/site/sub/my page.html", true},
      {"%E8%A1%A8.html", "/site/sub/\xE8\xA1\xA8.html", true},
      {"%e8%a1%a8.html", "/site/sub/\xE8\xA1\xA8.html", true},
      {"a%2Fb.html", "/site/sub/a%2Fb.html", true},
      {"a%2fb%5Cc%5cd%00e", "/site/sub/a%2fb%5Cc%5cd%00e", false},
      {"100%.gif", "/site/sub/100%.gif", false},
      {"%zz%4%", "/site/sub/%zz%4%", false},
      {"%2568.gif", "/site/sub/%68.gif", false},  // decoded once only
      {"x%2Ehtml", "/site/sub/x.html", true},
      {"%2E%2E/x.gif", "/site/x.gif", false},
  };
  for (const Case& c : cases) {
    OnPage("/site/sub/");  // a fresh queue for every case
    Outcome out = Resolve(c.link);
    EXPECT_EQ(out.broken, Strings{c.target}) << c.link;
    EXPECT_EQ(out.queued, c.queued ? Strings{c.target} : Strings{}) << c.link;
    EXPECT_TRUE(out.external.empty()) << c.link;
  }
}

TEST_F(ResolveLinkTest, PassesOverFragmentsAndOtherSchemes) {
  for (const char* link :
       {"#top", "page.html#top", "missing.html#x", "http://example.com/#a", "mailto:a@example.com",
        "MAILTO:a@example.com", "javascript:void(0)", "tel:+81-3-0000", "data:text/html,<p>",
        "view-source:x.html", "news:comp.lang", "a+b.c-d:x"}) {
    Outcome out = Resolve(link);
    EXPECT_TRUE(out.lines.empty()) << link;
    EXPECT_TRUE(out.queued.empty()) << link;
    EXPECT_TRUE(out.external.empty()) << link;
  }
}

TEST_F(ResolveLinkTest, RecordsExternalLinksAsWritten) {
  const char* links[] = {
      "http://Example.com/A.html", "HTTPS://example.com/",     "ftp://host/f", "hTtP://x/",
      "go.cgi?to=http://x/",       "http://Example.com/A.html"};
  for (const char* link : links) {
    Outcome out = Resolve(link);
    EXPECT_EQ(out.external, Strings{link}) << link;
    EXPECT_TRUE(out.lines.empty() && out.queued.empty()) << link;
  }
  // The raw value is recorded, not its path form.
  EXPECT_EQ(Resolve("http:\\\\host\\a", "http://host/a").external, Strings{"http:\\\\host\\a"});
  const ExternalLink& first = engine_.state.ExternalLinkTable[0];
  EXPECT_EQ(first.SourcePage, "/site/sub/page.html");
  EXPECT_EQ(first.Line, kLine);
  EXPECT_EQ(first.Verified, 0);
  EXPECT_EQ(engine_.state.ExternalCount, 7);
}

TEST_F(ResolveLinkTest, AFullExternalTableStoresNothingAndSaysSoOnce) {
  engine_.state.ExternalCount = kExternalCapacity - 1;
  EXPECT_EQ(Resolve("http://a/").external, Strings{"http://a/"});
  Outcome over = Resolve("http://b/");
  EXPECT_TRUE(over.external.empty());
  ASSERT_EQ(over.lines.size(), 1u);
  EXPECT_EQ(over.lines[0].text,
            "外部リンクが10000を超えました．これ以上の外部リンクは記録しません");
  EXPECT_EQ(over.lines[0].color, TColor::clRed);
  EXPECT_EQ(engine_.memo.color(), TColor::clBlack);
  EXPECT_TRUE(Resolve("ftp://c/").lines.empty());
  EXPECT_EQ(engine_.state.ExternalCount, kExternalCapacity);
}

TEST_F(ResolveLinkTest, RootRelativeLinksStartAtTheSiteRootFromEveryDepth) {
  for (const char* dir : {"/site/", "/site/sub/", "/site/sub/deep/er/"}) {
    OnPage(dir);
    EXPECT_EQ(Resolve("/img/a.gif").broken, Strings{"/site/img/a.gif"}) << dir;
    EXPECT_EQ(Resolve("/").broken, Strings{"/site/"}) << dir;
  }
  // Without a site root named: the inventory's root directory, else the page's.
  engine_.state.SiteRoot.clear();
  EXPECT_EQ(Resolve("/img/a.gif").broken, Strings{"/site/sub/deep/er/img/a.gif"});
  engine_.state.DirTable[0] = "/site/sub/";
  engine_.state.DirCount = 1;
  EXPECT_EQ(Resolve("/img/a.gif").broken, Strings{"/site/sub/img/a.gif"});
}

TEST_F(ResolveLinkTest, FileUrlsWarnInRedAndAreCheckedLocally) {
  OnPage("/srv/site/sub/");
  struct Case {
    const char* link;
    const char* shown;
    const char* target;
  };
  const Case cases[] = {
      {"file:///srv/site/sub/x.gif", "file:///srv/site/sub/x.gif", "/srv/site/sub/x.gif"},
      {"FILE:///srv/site/sub/a/b.gif", "FILE:///srv/site/sub/a/b.gif", "/srv/site/sub/a/b.gif"},
      {"./file:///srv/site/sub/x.gif", "file:///srv/site/sub/x.gif", "/srv/site/sub/x.gif"},
      // Letter case differs from the page's directory: the whole rest is kept.
      {"file:///SRV/site/sub/x.gif", "file:///SRV/site/sub/x.gif",
       "/srv/site/sub/SRV/site/sub/x.gif"},
      {"file:///srv/site/sub/x.html", "file:///srv/site/sub/x.html", "/srv/site/sub/x.html"},
  };
  for (const Case& c : cases) {
    Outcome out = Resolve(c.link);
    ASSERT_EQ(out.lines.size(), 2u) << c.link;
    EXPECT_EQ(out.lines[0].text, std::string("/srv/site/sub/page.html\tLine=7\t   :   ") + c.shown);
    EXPECT_EQ(out.lines[0].color, TColor::clRed);
    EXPECT_EQ(out.lines[1].color, TColor::clBlack);  // the broken line after it
    EXPECT_EQ(out.broken, Strings{c.target}) << c.link;
  }
}

TEST_F(ResolveLinkTest, EachOccurrenceIsReportedAndAPageQueuedOnce) {
  EXPECT_EQ(Resolve("x.html").queued, Strings{"/site/sub/x.html"});
  Outcome again = Resolve("x.html");
  EXPECT_EQ(again.broken, Strings{"/site/sub/x.html"});
  EXPECT_TRUE(again.queued.empty());
  EXPECT_EQ(engine_.state.BrokenCount, 2);
  EXPECT_TRUE(Resolve("page.html").queued.empty());  // the current page is entry 0
}

TEST(BrokenLinkLine, PadsThePageAndTheLineNumberAndNeverCuts) {
  struct Case {
    std::string page;
    int32_t line;
    std::string target;
    std::string expected;
  };
  const std::string longPage = "/site/" + std::string(300, 'p') + ".html";
  const std::string longTarget = "/site/" + std::string(400, 't') + ".gif";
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
  for (const Case& c : cases) EXPECT_EQ(BrokenLinkLine(c.page, c.line, c.target), c.expected);
}

/// Links checked against a real inventory: found targets are marked, not reported.
TEST(ResolveLinkOnDisk, FindsDecodedAndRootRelativeTargets) {
  TempDir tmp;
  for (const char* file : {"index.html", "img/a.gif", "my page.html", "\xE8\xA1\xA8.html",
                           "a%2Fb.html", "sub/page.html", "sub/x.html"})
    tmp.Write(file, "x");
  EngineContext engine;
  CheckState& state = engine.state;
  ASSERT_EQ(BuildSiteInventory(engine.ctx, tmp.dir()), 1);
  state.CurrentDir = tmp.dir() + "sub/";
  state.CurrentPage = state.CurrentDir + "page.html";
  RestartPageQueue(state, state.CurrentPage);

  for (const char* link : {"x.html", "/img/a.gif", "../my%20page.html", "../%E8%A1%A8.html",
                           "../a%2Fb.html", "/index.html", "a/../x.html"}) {
    ResolveLink(engine.ctx, link, link);
    EXPECT_EQ(engine.memo.Count(), 0) << link;
  }
  ResolveLink(engine.ctx, "../missing.gif", "../missing.gif");
  EXPECT_EQ(state.BrokenCount, 1);
  for (int32_t i = 0; i < state.FileCount; ++i) {
    EXPECT_EQ(state.FileUsed[i] != 0, state.FileTable[i] != tmp.dir() + "sub/page.html")
        << state.FileTable[i];
  }
  for (int32_t i = 0; i < state.DirCount; ++i) EXPECT_NE(state.DirUsed[i], 0) << state.DirTable[i];
}

}  // namespace
}  // namespace vestrel
