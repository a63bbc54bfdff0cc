#include "engine/link_resolver.h"

#include <gtest/gtest.h>

#include "engine/extract/link_value.h"
#include "engine/inventory.h"
#include "engine/paths.h"
#include "engine/report_texts.h"
#include "engine/usage_marks.h"
#include "engine_tables.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::EngineTables;
using testing::TempDir;

constexpr int32_t kLine = 7;

/// What the resolution of one link did.
struct Outcome {
  std::vector<std::string> broken;  ///< targets of the broken-link lines
  std::vector<std::string> queued;  ///< pages queued after the current one
  std::vector<std::string> external;
  std::vector<MemoryReport::Line> lines;
};

/// Resolves `value` as the one link of the resolver's current page, on line
/// kLine, in the classic reading.
void ResolveOne(LinkResolver& resolver, std::string_view value) {
  PageLinks links;
  links.Add(value, {kLine, 1});
  resolver.ResolveAll(links);
}

/// A page /site/sub/page.html with nothing inventoried: every local link is
/// broken, so its broken-link line shows where it was resolved to.
class LinkResolverTest : public ::testing::Test {
 protected:
  void SetUp() override { OnPage("/site/sub/"); }

  void OnPage(const std::string& dir) {
    page_ = dir + "page.html";
    engine_.tables.siteRoot = "/site/";
    resolver_.StartPage(page_);
    RestartPageQueue(engine_.tables.queue, page_);
  }

  /// Resolves `value` as written on line kLine of the page, of the kind
  /// extraction gives it in the classic reading, or in the full one.
  Outcome Resolve(std::string_view value, bool fullReading = false) {
    const CheckTables& tables = engine_.tables;
    const int32_t pagesBefore = tables.queue.size();
    const int32_t externalBefore = tables.external.size();
    const size_t linesBefore = engine_.report.lines().size();
    const int32_t brokenBefore = resolver_.brokenLinks();
    PageLinks links;
    if (fullReading) {
      links.AddUrl(value, {kLine, 1});
    } else {
      links.Add(value, {kLine, 1});
    }
    resolver_.ResolveAll(links);
    Outcome out;
    for (int32_t i = pagesBefore; i < tables.queue.size(); ++i)
      out.queued.emplace_back(tables.queue.pages[i]);
    for (int32_t i = externalBefore; i < tables.external.size(); ++i)
      out.external.push_back(tables.external.links[i].url);
    const auto& lines = engine_.report.lines();
    out.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end());
    const std::string prefix = texts::BrokenLinkLine(page_, kLine, "");
    for (const auto& line : out.lines) {
      if (line.text.starts_with(prefix)) out.broken.push_back(line.text.substr(prefix.size()));
    }
    EXPECT_EQ(resolver_.brokenLinks() - brokenBefore, static_cast<int32_t>(out.broken.size()));
    return out;
  }

  EngineTables engine_;
  LinkResolver resolver_{engine_.tables, engine_.findings};
  std::string page_;
};

using Strings = std::vector<std::string>;

TEST_F(LinkResolverTest, ResolvesLocalPathsAgainstThePagesDirectory) {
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
      {"./", "/site/sub/", false},  // the page's directory itself
      {"", "/site/sub/", false},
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
      {"a//b.gif", "/site/sub/a/b.gif", false},  // an empty step is none
      {"a\\\\b.html", "/site/sub/a/b.html", true},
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

TEST_F(LinkResolverTest, PassesOverFragmentsAndOtherSchemes) {
  for (const char* link :
       {"#top", "page.html#top", "missing.html#x", "http://example.com/#a", "mailto:a@example.com",
        "MAILTO:a@example.com", "javascript:void(0)", "tel:+81-3-0000", "data:text/html,<p>",
        "view-source:x.html", "news:comp.lang", "x-man-page:ls", "web+app:x"}) {
    Outcome out = Resolve(link);
    EXPECT_TRUE(out.lines.empty()) << link;
    EXPECT_TRUE(out.queued.empty()) << link;
    EXPECT_TRUE(out.external.empty()) << link;
  }
}

TEST_F(LinkResolverTest, RecordsExternalLinksAsWritten) {
  const char* links[] = {"http://Example.com/A.html",
                         "HTTPS://example.com/",
                         "ftp://host/f",
                         "hTtP://x/",
                         "go.cgi?to=http://x/",
                         "http://Example.com/A.html",
                         "//cdn.example.com/x.js"};
  for (const char* link : links) {
    Outcome out = Resolve(link);
    EXPECT_EQ(out.external, Strings{link}) << link;
    EXPECT_TRUE(out.lines.empty() && out.queued.empty()) << link;
  }
  // The value as written is recorded, not its path form.
  EXPECT_EQ(Resolve("http:\\\\host\\a").external, Strings{"http:\\\\host\\a"});
  const ExternalLink& first = engine_.tables.external.links[0];
  EXPECT_EQ(first.page, "/site/sub/page.html");
  EXPECT_EQ(first.line, kLine);
  EXPECT_FALSE(first.confirmed);
  EXPECT_EQ(engine_.tables.external.size(), 8);
}

// The full reading takes a value for an external link as a browser does, only
// when it begins with the scheme; the classic reading wherever "http://"
// stands, its backslashes read as slashes.
TEST_F(LinkResolverTest, EachReadingHasItsRuleForExternalLinks) {
  struct Case {
    const char* link;
    Strings classic;  ///< "external" when recorded as one, else the broken targets
    Strings full;
  };
  const Strings external{"external"};
  const Case cases[] = {
      {"docs/see-http://x.html", external, {"/site/sub/docs/see-http:/x.html"}},
      {"a\\http:\\\\x.html", external, {"/site/sub/a/http:/x.html"}},
      {"go.cgi?to=http://x/", external, {"/site/sub/go.cgi"}},
      {"mailto:http://x", external, {}},
      {"HTTP://x", external, external},
      {"hTtPs://x/", external, external},
      {"ftp://host/f", external, external},
      {"http:\\\\host\\a", external, external},
  };
  for (const Case& c : cases) {
    for (const bool full : {false, true}) {
      OnPage("/site/sub/");
      const Outcome out = Resolve(c.link, full);
      const Strings seen = out.external.empty() ? out.broken : external;
      EXPECT_EQ(seen, full ? c.full : c.classic) << c.link << (full ? " (full)" : " (classic)");
      if (!out.external.empty()) {
        EXPECT_EQ(out.external, Strings{c.link});  // as written
      }
    }
  }
}

TEST_F(LinkResolverTest, AFullExternalTableStoresNothingAndSaysSoOnce) {
  engine_.tables.external.links.resize(kExternalCapacity - 1);
  EXPECT_EQ(Resolve("http://a/").external, Strings{"http://a/"});
  Outcome over = Resolve("http://b/");
  EXPECT_TRUE(over.external.empty());
  ASSERT_EQ(over.lines.size(), 1u);
  EXPECT_EQ(over.lines[0].text,
            "外部リンクが10000を超えました．これ以上の外部リンクは記録しません");
  EXPECT_EQ(over.lines[0].color, LineColor::kRed);
  EXPECT_TRUE(Resolve("ftp://c/").lines.empty());
  EXPECT_EQ(engine_.tables.external.size(), kExternalCapacity);
}

TEST_F(LinkResolverTest, RootRelativeLinksStartAtTheSiteRootFromEveryDepth) {
  for (const char* dir : {"/site/", "/site/sub/", "/site/sub/deep/er/"}) {
    OnPage(dir);
    EXPECT_EQ(Resolve("/img/a.gif").broken, Strings{"/site/img/a.gif"}) << dir;
    EXPECT_EQ(Resolve("/").broken, Strings{"/site/"}) << dir;
  }
  // A base the user named (--root-dir) comes before the site root.
  engine_.tables.rootRelativeBase = "/base/";
  EXPECT_EQ(Resolve("/img/a.gif").broken, Strings{"/base/img/a.gif"});
  engine_.tables.rootRelativeBase.clear();
  // Without a site root: the inventory's root directory, else the page's.
  engine_.tables.siteRoot.clear();
  EXPECT_EQ(Resolve("/img/a.gif").broken, Strings{"/site/sub/deep/er/img/a.gif"});
  engine_.tables.inventory.dirs.Add("/site/sub/");
  EXPECT_EQ(Resolve("/img/a.gif").broken, Strings{"/site/sub/img/a.gif"});
}

TEST_F(LinkResolverTest, FileUrlsWarnInRedAndAreCheckedLocally) {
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
    EXPECT_EQ(out.lines[0].color, LineColor::kRed);
    EXPECT_EQ(out.lines[1].color, LineColor::kBlack);  // the broken line after it
    EXPECT_EQ(out.broken, Strings{c.target}) << c.link;
  }
}

TEST_F(LinkResolverTest, EachOccurrenceIsReportedAndAPageQueuedOnce) {
  EXPECT_EQ(Resolve("x.html").queued, Strings{"/site/sub/x.html"});
  Outcome again = Resolve("x.html");
  EXPECT_EQ(again.broken, Strings{"/site/sub/x.html"});
  EXPECT_TRUE(again.queued.empty());
  EXPECT_EQ(resolver_.brokenLinks(), 2);
  EXPECT_TRUE(Resolve("page.html").queued.empty());  // the current page is entry 0
}

/// Links checked against a real inventory: found targets are marked, not reported.
TEST(LinkResolverOnDisk, FindsDecodedAndRootRelativeTargets) {
  TempDir tmp;
  for (const char* file : {"index.html", "img/a.gif", "my page.html", "\xE8\xA1\xA8.html",
                           "a%2Fb.html", "sub/page.html", "sub/x.html"})
    tmp.Write(file, "x");
  EngineTables engine;
  Inventory& inventory = engine.tables.inventory;
  ASSERT_TRUE(BuildSiteInventory(inventory, tmp.dir(), engine.notices));
  const std::string page = tmp.dir() + "sub/page.html";
  RestartPageQueue(engine.tables.queue, page);
  LinkResolver resolver(engine.tables, engine.findings);
  resolver.StartPage(page);

  for (const char* link : {"x.html", "/img/a.gif", "../my%20page.html", "../%E8%A1%A8.html",
                           "../a%2Fb.html", "/index.html", "a/../x.html"}) {
    ResolveOne(resolver, link);
    EXPECT_TRUE(engine.report.lines().empty()) << link;
  }
  ResolveOne(resolver, "../missing.gif");
  EXPECT_EQ(resolver.brokenLinks(), 1);
  for (int32_t i = 0; i < inventory.files.size(); ++i) {
    EXPECT_EQ(inventory.files.used[i], inventory.files.paths[i] != page)
        << inventory.files.paths[i];
  }
  for (int32_t i = 0; i < inventory.dirs.size(); ++i)
    EXPECT_TRUE(inventory.dirs.used[i]) << inventory.dirs.paths[i];
}

/// Links to directories: a directory holding an index page is answered with it,
/// so the link is good and the index page is marked and queued; one without is
/// a broken link, shown as the directory ending in "/".
TEST(LinkResolverOnDisk, DirectoryLinksLeadToTheirIndexPage) {
  TempDir tmp;
  for (const char* file : {"index.html", "sub/page.html", "guide/index.htm", "guide/index.html",
                           "old/index.shtml", "bare/a.gif", "own/default.html", "own/index.html"})
    tmp.Write(file, "x");
  tmp.MakeDir("empty");
  struct Case {
    const char* link;
    const char* broken;  ///< the broken-link target, relative to the site; empty: good
    const char* queued;  ///< the page queued, relative to the site; empty: none
  };
  const Case cases[] = {
      {"../guide/", "", "guide/index.html"},  // index.html comes before index.htm
      {"../guide", "", "guide/index.html"},   // without the final "/" as well
      {"/guide/", "", "guide/index.html"},
      {"../old/", "", "old/index.shtml"},
      {"./", "sub/", ""},  // the page's own directory holds no index page
      {"", "sub/", ""},    // the empty value names it too
      {"../", "", ""},     // the site root: its index page is the root page, queued already
      {"..", "", ""},
      {"../bare/", "bare/", ""},
      {"../bare", "bare/", ""},
      {"../empty/", "empty/", ""},
      {"../none/", "none/", ""},  // no such directory: broken as written
      {"../none", "none", ""},
  };
  for (const Case& c : cases) {
    EngineTables engine;
    ASSERT_TRUE(BuildSiteInventory(engine.tables.inventory, tmp.dir(), engine.notices));
    engine.tables.siteRoot = tmp.dir();
    const std::string root = tmp.dir() + "index.html";
    RestartPageQueue(engine.tables.queue, root);
    LinkResolver resolver(engine.tables, engine.findings);
    resolver.StartPage(tmp.dir() + "sub/page.html");
    ResolveOne(resolver, c.link);
    const std::string broken = *c.broken ? tmp.dir() + c.broken : "";
    EXPECT_EQ(resolver.brokenLinks(), *c.broken ? 1 : 0) << c.link;
    if (*c.broken) {
      ASSERT_EQ(engine.report.lines().size(), 1u) << c.link;
      EXPECT_EQ(engine.report.lines()[0].text,
                texts::BrokenLinkLine(tmp.dir() + "sub/page.html", kLine, broken))
          << c.link;
    }
    const Inventory& inventory = engine.tables.inventory;
    if (*c.queued) {
      ASSERT_EQ(engine.tables.queue.size(), 2) << c.link;
      EXPECT_EQ(engine.tables.queue.pages[1], tmp.dir() + c.queued) << c.link;
      const int32_t index = inventory.files.Find(tmp.dir() + c.queued);
      EXPECT_TRUE(inventory.files.used[index]) << c.link;
      const std::string dir(DirectoryPartOf(tmp.dir() + c.queued));
      EXPECT_TRUE(inventory.dirs.used[inventory.dirs.Find(dir)]) << c.link;
    } else {
      EXPECT_EQ(engine.tables.queue.size(), 1) << c.link;
    }
  }
}

TEST(LinkResolverOnDisk, IndexPagesAreTriedInTheOrderGiven) {
  TempDir tmp;
  for (const char* file : {"index.html", "own/default.html", "own/index.html"})
    tmp.Write(file, "x");
  const std::vector<std::vector<std::string>> orders = {
      {"default.html", "index.html"}, {"index.html", "default.html"}, {"home.html"}};
  const char* expected[] = {"own/default.html", "own/index.html", ""};
  for (size_t i = 0; i < orders.size(); ++i) {
    EngineTables engine;
    ASSERT_TRUE(BuildSiteInventory(engine.tables.inventory, tmp.dir(), engine.notices));
    RestartPageQueue(engine.tables.queue, tmp.dir() + "index.html");
    LinkResolver resolver(engine.tables, engine.findings, {.indexFiles = orders[i]});
    resolver.StartPage(tmp.dir() + "index.html");
    ResolveOne(resolver, "own/");
    if (*expected[i]) {
      EXPECT_EQ(resolver.brokenLinks(), 0) << i;
      ASSERT_EQ(engine.tables.queue.size(), 2) << i;
      EXPECT_EQ(engine.tables.queue.pages[1], tmp.dir() + expected[i]) << i;
    } else {
      EXPECT_EQ(resolver.brokenLinks(), 1) << i;
    }
  }
}

}  // namespace
}  // namespace vestrel
