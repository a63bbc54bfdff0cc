// The site as it will be served: site URLs mapped onto the build, sitemaps
// read with them, clean URLs, fragments no page holds, and <base href>.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/extract/sitemap_scanner.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "engine/site_urls.h"
#include "support/recorded_findings.h"
#include "support/site_under_test.h"
#include "support/temp_dir.h"

namespace vestrel {
namespace {

using testing::RecordedFindings;
using testing::TempDir;
using Lines = std::vector<std::string>;

// A URL that fails to parse is reported with its reason and left out, so the test goes on with
// fewer site URLs instead of reading an empty optional.
SiteUrls SiteUrlsOf(std::initializer_list<const char*> urls) {
  std::vector<SiteUrl> parsed;
  for (const char* url : urls) {
    std::string why;
    std::optional<SiteUrl> site = ParseSiteUrl(url, why);
    EXPECT_TRUE(site) << url << ": " << why;
    if (site) parsed.push_back(*site);
  }
  return SiteUrls(std::move(parsed));
}

// An empty rest and no rest differ: the empty string is the site's own root, while nothing means
// the link lies elsewhere.
struct InSiteCase {
  const char* link;
  std::optional<std::string> rest;  // nothing: not under the site URL
};

// The site URL is given with capitals, the default port and no closing slash, so the cases also
// cover its normalization. Scheme and host match in any case, the path does not. Ports compare as
// numbers, so 0443 equals 443, and a dot ending the host is ignored. The path must end at a
// segment boundary: /v2/a is inside and leaves "a", /v2x/a is outside. Query and fragment stay in
// the rest.
TEST(SiteUrlsTest, TellsTheLinksUnderTheSiteUrlAsUrlsAreCompared) {
  const SiteUrls site = SiteUrlsOf({"https://Docs.Example.org:443/v2"});
  const InSiteCase cases[] = {
      {"https://docs.example.org/v2/guide/x.html", "guide/x.html"},
      {"HTTPS://DOCS.EXAMPLE.ORG/v2/a?q=1#f", "a?q=1#f"},
      {"https://docs.example.org:443/v2/", ""},
      {"https://docs.example.org:0443/v2/a", "a"},
      {"https://docs.example.org./v2/a", "a"},
      {"https://docs.example.org/v2", ""},
      {"https://docs.example.org/v2#top", "#top"},
      {"//docs.example.org/v2/a.css", "a.css"},
      // Elsewhere: another path, scheme, port, host, or a user name.
      {"https://docs.example.org/v2x/a", std::nullopt},
      {"https://docs.example.org/V2/a", std::nullopt},
      {"https://docs.example.org/v1/a", std::nullopt},
      {"https://docs.example.org/", std::nullopt},
      {"http://docs.example.org/v2/a", std::nullopt},
      {"https://docs.example.org:8443/v2/a", std::nullopt},
      {"https://docs.example.org.evil.test/v2/a", std::nullopt},
      {"https://me@docs.example.org/v2/a", std::nullopt},
      {"https://docs.example.org:x/v2/a", std::nullopt},
      {"/v2/a", std::nullopt},
      {"v2/a", std::nullopt},
  };
  for (const InSiteCase& c : cases) {
    // The view is copied into an optional string to have the type of the expected value, which
    // keeps an empty rest apart from none.
    const std::optional<std::string_view> rest = site.InSite(c.link);
    EXPECT_EQ(rest ? std::optional<std::string>(*rest) : std::nullopt, c.rest) << c.link;
  }
  // A default port is left out both ways.
  EXPECT_TRUE(SiteUrlsOf({"http://h.test:80/"}).InSite("http://h.test/a"));
  EXPECT_TRUE(SiteUrlsOf({"http://h.test/"}).InSite("http://h.test:80/a"));
  // The colons inside the brackets belong to the IPv6 address; the port starts after the closing
  // bracket.
  EXPECT_TRUE(SiteUrlsOf({"http://[::1]:8080/"}).InSite("http://[::1]:8080/a"));
  // A link without a port means the scheme's default, 80 for http, which is not the 8080 of the
  // site URL.
  EXPECT_FALSE(SiteUrlsOf({"http://[::1]:8080/"}).InSite("http://[::1]/a"));
}

// A site URL must be http or https with a host, and may hold no query, fragment or user name, nor
// a port that is no number.
TEST(SiteUrlsTest, RefusesWhatIsNoSiteUrl) {
  for (const char* url :
       {"docs.example.org", "ftp://h.test/", "https://", "https:///v2/", "https://h.test/?q",
        "https://h.test/#f", "https://u@h.test/", "https://h.test:port/", "file:///srv/site/"}) {
    std::string why;
    EXPECT_FALSE(ParseSiteUrl(url, why)) << url;
    // A refusal must also fill in the reason, the text SiteUrlsOf prints when a URL does not
    // parse.
    EXPECT_FALSE(why.empty()) << url;
  }
}

// The result is relative to the directory the site URL stands for, so a path outside it climbs one
// "../" for each segment of the site's path: one for /v2/, two for /a/b/, none for a site at the
// server's root. /v2 without its slash is still the site itself and gives an empty path.
TEST(SiteUrlsTest, MapsRootRelativePathsAsTheServerOfTheSiteUrl) {
  const SiteUrls v2 = SiteUrlsOf({"https://docs.example.org/v2/"});
  EXPECT_EQ(v2.FromServerRoot("/v2/guide/"), "guide/");
  EXPECT_EQ(v2.FromServerRoot("/v2"), "");
  EXPECT_EQ(v2.FromServerRoot("/v2x/a"), "../v2x/a");
  EXPECT_EQ(v2.FromServerRoot("/img/a.png"), "../img/a.png");
  EXPECT_EQ(SiteUrlsOf({"https://h.test/a/b/"}).FromServerRoot("/c"), "../../c");
  EXPECT_EQ(SiteUrlsOf({"https://h.test"}).FromServerRoot("/c/d"), "c/d");
}

// Puts position and value in one string, so a single comparison checks both. Lines count from 0
// and columns from 1.
Lines UrlsOf(const PageLinks& links) {
  Lines urls;
  for (const Link& link : links)
    urls.push_back(std::to_string(link.line) + ":" + std::to_string(link.column) + ":" +
                   std::string(links.ValueOf(link)));
  return urls;
}

// The kind is judged apart from the URLs: a urlset without a usable location is still a urlset,
// with an empty list.
struct SitemapCase {
  const char* what;
  std::string xml;
  SitemapKind kind;
  Lines urls;  // "line:column:url"
};

TEST(SitemapScannerTest, ReadsTheLocationsAndNothingMore) {
  const SitemapCase cases[] = {
      {"a urlset",
       "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
       "<url><loc>https://h.test/a</loc><lastmod>2024-01-01</lastmod></url>\n"
       "<url>\n  <loc>\n    https://h.test/b\n  </loc>\n</url></urlset>",
       SitemapKind::kUrlSet,
       {"2:11:https://h.test/a", "5:5:https://h.test/b"}},
      {"an index",
       "<sitemapindex><sitemap><loc>https://h.test/s1.xml</loc></sitemap></sitemapindex>",
       SitemapKind::kIndex,
       {"0:29:https://h.test/s1.xml"}},
      {"references and CDATA",
       "<urlset><url><loc>https://h.test/?a=1&amp;b=&#50;&#x33;</loc></url>"
       "<url><loc><![CDATA[https://h.test/c?x=<y>&z]]></loc></url></urlset>",
       SitemapKind::kUrlSet,
       {"0:19:https://h.test/?a=1&b=23", "0:78:https://h.test/c?x=<y>&z"}},
      {"a declared entity is never expanded",
       "<!DOCTYPE urlset [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
       "<urlset><url><loc>https://h.test/&b;</loc></url></urlset>",
       SitemapKind::kUrlSet,
       {"0:92:https://h.test/&b;"}},
      {"comments and a loc in one",
       "<urlset><!-- <loc>https://h.test/no</loc> --></urlset>",
       SitemapKind::kUrlSet,
       {}},
      {"a loc that never closes gives nothing",
       "<urlset><url><loc>https://h.test/a",
       SitemapKind::kUrlSet,
       {}},
      {"another document", "<html><loc>https://h.test/a</loc></html>", SitemapKind::kNone, {}},
      {"no markup at all", "not xml", SitemapKind::kNone, {}},
  };
  for (const SitemapCase& c : cases) {
    PageLinks links;
    // The list starts with an entry so that the comparison below fails unless the scanner empties
    // it first, even for a document that is no sitemap.
    links.AddUrl("left over", {});
    EXPECT_EQ(ExtractSitemapUrls(c.xml, links), c.kind) << c.what;
    EXPECT_EQ(UrlsOf(links), c.urls) << c.what;
  }
}

// The field name matches in any case and with blanks around it, but as a whole: "Sitemaps" is
// another field. A comment after the URL and the carriage return are cut off, and a field without
// a value gives no entry. In the fourth line two blanks, the seven letters, a blank and the colon
// take 11 columns, so its URL is at 3:12.
TEST(SitemapScannerTest, ReadsTheSitemapLinesOfRobotsTxt) {
  PageLinks links;
  ExtractRobotsSitemaps(
      "User-agent: *\nDisallow: /private\nSitemap: https://h.test/a.xml\r\n"
      "  sitemap :https://h.test/b.xml  # the second\nSitemaps: https://h.test/no.xml\n"
      "Sitemap:\nSITEMAP: https://h.test/c.xml",
      links);
  EXPECT_EQ(UrlsOf(links), (Lines{"2:10:https://h.test/a.xml", "3:12:https://h.test/b.xml",
                                  "6:10:https://h.test/c.xml"}));
}

// A site as a generator writes it for https://docs.example.org/v2/: absolute
// self-links, canonical links, a sitemap and robots.txt, clean URLs, a moved
// page, text fragments and router fragments.
class ServedSiteTest : public ::testing::Test, protected testing::SiteUnderTest {
 protected:
  using SiteUnderTest::Relative;
  // Every test starts from this site and these options, and changes either before it calls Check.
  // The expected findings name lines of the pages below, so adding or moving a line here shifts
  // them.
  ServedSiteTest() {
    options.scan = ScanMode::kFull;
    options.listExternal = true;
    options.fragments = true;
    options.cleanUrls = true;
    options.siteUrls = SiteUrlsOf({"https://docs.example.org/v2/"});
    site.Write("index.html",
               "<link rel=canonical href=\"https://docs.example.org/v2/\">\n"
               "<a href=\"https://docs.example.org/v2/guide/install\">install</a>\n"
               "<a href=\"/v2/guide/\">guide</a>\n"
               "<a href=\"//docs.example.org/v2/api.html#usage:~:text=pip\">api</a>\n"
               "<a href=\"https://DOCS.example.org:443/v2/api.html#nowhere\">api</a>\n"
               "<a href=\"https://docs.example.org/v2/old.html#usage\">moved</a>\n"
               "<a href=\"https://docs.example.org/v2/gone\">gone</a>\n"
               "<a href=\"#/route/a\">app</a> <a href=\"api.html#!/x\">app</a>\n"
               "<a href=\"api.html#:~:text=install\">text</a>\n"
               "<a href=\"https://docs.example.org/v1/\">old docs</a>\n"
               "<a href=\"https://example.com/\">elsewhere</a>\n"
               "<script>route()</script>\n");
    // The link has no extension and resolves to guide/install.html through the clean URLs option.
    site.Write("guide/index.html", "<a href=\"install\">install</a>\n");
    // The base is the page's own directory written as a site URL, so the relative links must
    // resolve just as they would without it.
    site.Write("guide/install.html",
               "<link rel=canonical href=\"https://docs.example.org/v2/guide/install\">\n"
               "<base href=\"https://docs.example.org/v2/guide/\">\n"
               "<a href=\"../api.html#usage\">api</a> <a href=\"index.html\">up</a>\n");
    // The id answers the "usage" fragments, and the script makes "#!/x" a route here instead of a
    // missing anchor.
    site.Write("api.html", "<h2 id=usage>Usage</h2>\n<script>route()</script>\n");
    // This page holds no "usage" itself; a link to that fragment is good because the refresh leads
    // on to api.html, which does.
    site.Write("old.html", "<meta http-equiv=refresh content=\"0; url=api.html\">\n");
    // No page links here, so its broken link is found only if the check scans what the sitemap
    // lists.
    site.Write("listed.html", "<a href=\"nothere.html\">x</a>\n");
    site.Write("unlisted.html", "");
    site.Write("robots.txt", "User-agent: *\nSitemap: https://docs.example.org/v2/sitemap.xml\n");
    site.Write("sitemap.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
               "<url><loc>https://docs.example.org/v2/</loc></url>\n"
               "<url><loc>https://docs.example.org/v2/guide/install</loc></url>\n"
               "<url><loc>https://docs.example.org/v2/api.html</loc></url>\n"
               "<url><loc>https://docs.example.org/v2/listed.html</loc></url>\n"
               "<url><loc>https://docs.example.org/v2/removed.html</loc></url>\n"
               "<url><loc>https://other.example/x.html</loc></url>\n"
               "</urlset>\n");
  }

  // Paths are made relative to the site because the temporary directory differs from run to run.
  Lines LinesOf(const std::vector<LinkFinding>& links) const {
    Lines lines;
    for (const LinkFinding& link : links)
      lines.push_back(Relative(link.page) + ":" + std::to_string(link.line) + ":" +
                      Relative(link.target));
    return lines;
  }
  Lines Paths(const std::vector<std::string>& paths) const {
    Lines lines;
    for (const std::string& path : paths) lines.push_back(Relative(path));
    return lines;
  }
};

// A route is a fragment only a page's script reads: into a page without
// one, "#/x" or "#!x" can only name an anchor, and is judged as one.
TEST(RouteFragmentTest, OnlyAPageWithAScriptHasRoutes) {
  for (const bool scripted : {true, false}) {
    SCOPED_TRACE(scripted);
    // A fresh site for each pass keeps the findings of the scripted pages out of the pass without
    // scripts.
    testing::SiteUnderTest run;
    run.options.scan = ScanMode::kFull;
    run.options.fragments = true;
    const std::string script = scripted ? "<script src=\"app.js\"></script>\n" : "";
    run.site.Write("app.js", "");
    // The later page is linked before its turn, the earlier after it.
    run.site.Write("index.html",
                   script + "<a href=\"#/route\">a</a> <a href=\"later.html#!/x\">b</a>\n" +
                       "<a href=\"later.html\">c</a>\n");
    // This link points back to a page read earlier, while the one to later.html is met before it
    // is known whether that page has a script.
    run.site.Write("later.html", script + "<a href=\"index.html#!/y\">d</a>\n");
    const CheckSummary summary = run.Check();
    // The same three fragments, "#/route", "#!/x" and "#!/y", are counted on one side or the
    // other: all as routes with the script, all as missing without it.
    EXPECT_EQ(summary.routerFragments, scripted ? 3 : 0);
    EXPECT_EQ(run.findings.missingFragments.size(), scripted ? 0u : 3u);
  }
}

TEST_F(ServedSiteTest, EveryFindingIsTrueAndNoSelfLinkIsExternal) {
  const CheckSummary summary = Check();
  EXPECT_EQ(LinesOf(findings.broken), (Lines{"index.html:6:gone", "listed.html:0:nothere.html"}));
  // A missing sitemap entry is told in its own list and count, and does not add to the broken
  // links.
  EXPECT_EQ(LinesOf(findings.sitemapMissing), (Lines{"sitemap.xml:6:removed.html"}));
  EXPECT_EQ(LinesOf(findings.missingFragments),
            (Lines{"index.html:4:https://DOCS.example.org:443/v2/api.html#nowhere"}));
  Lines external;
  for (const ExternalLink& link : findings.externals) external.push_back(link.url);
  // The v1 address shares the host but not the path of the site URL, so it is external like any
  // other site.
  EXPECT_EQ(external, (Lines{"https://docs.example.org/v1/", "https://example.com/"}));
  EXPECT_TRUE(findings.baseNotices.empty());
  // These are "#/route/a" on the index page itself and "#!/x" into api.html; both pages have a
  // script.
  EXPECT_EQ(summary.routerFragments, 2);
  EXPECT_EQ(summary.sitemapMissing, 1);
  EXPECT_EQ(summary.brokenLinks, 2);
  // The page only the sitemap lists is scanned; the sitemap, robots.txt and
  // every page reached are used.
  EXPECT_EQ(Paths(findings.unusedFiles), (Lines{"unlisted.html"}));
}

TEST_F(ServedSiteTest, WithoutTheOptionsSelfLinksAreExternalAndCleanUrlsBroken) {
  options.siteUrls = {};
  options.cleanUrls = false;
  Check();
  Lines external;
  for (const ExternalLink& link : findings.externals) external.push_back(link.url);
  // All eight are on the index page: the canonical link, five more absolute links into v2, the v1
  // docs and the other host.
  EXPECT_EQ(external.size(), 8U);
  EXPECT_EQ(external[0], "https://docs.example.org/v2/");
  // No sitemap is read; the root-relative link is the site root's v2/guide/.
  EXPECT_TRUE(findings.sitemapMissing.empty());
  EXPECT_EQ(LinesOf(findings.broken), (Lines{"index.html:2:v2/guide/"}));
  // The site URL comes back but clean URLs stay off, so guide/install is now a link into the site
  // that matches no file of that exact name.
  options.siteUrls = SiteUrlsOf({"https://docs.example.org/v2/"});
  // Emptied so that the second check is judged by its own findings.
  findings = {};
  Check();
  Lines broken = LinesOf(findings.broken);
  // Other links may break in this run too, so the test looks for this one line instead of
  // comparing the whole list.
  EXPECT_NE(std::find(broken.begin(), broken.end(), "index.html:1:guide/install"), broken.end());
}

// What counts is the sitemap, not the links: old.html and guide/index.html are linked but not
// listed. The index page is covered by the entry for the site's root, and guide/install.html by
// its clean URL.
TEST_F(ServedSiteTest, ListsThePagesNoSitemapLists) {
  options.sitemapOrphans = true;
  Check();
  EXPECT_EQ(Paths(findings.sitemapOrphans),
            (Lines{"old.html", "unlisted.html", "guide/index.html"}));
}

TEST_F(ServedSiteTest, ASitemapIndexIsFollowedOnceThroughLoops) {
  // This robots.txt no longer names sitemap.xml, yet a finding from that file is expected below:
  // the sitemap at the site's root is read without being named.
  site.Write("robots.txt",
             "Sitemap: https://docs.example.org/v2/maps/index.xml\n"
             "Sitemap: https://docs.example.org/v2/maps/lost.xml\n");
  // The index lists itself first; following it again would loop or tell its findings twice.
  site.Write("maps/index.xml",
             "<sitemapindex><sitemap><loc>https://docs.example.org/v2/maps/index.xml</loc>"
             "</sitemap><sitemap><loc>https://docs.example.org/v2/maps/pages.xml</loc></sitemap>"
             "</sitemapindex>");
  site.Write("maps/pages.xml",
             "<urlset><url><loc>https://docs.example.org/v2/missing-page</loc></url>"
             "<url><loc>https://docs.example.org/v2/unlisted.html</loc></url></urlset>");
  Check();
  // The order shows how sitemaps are taken: those named directly come first, and pages.xml,
  // reached through the index, after them.
  EXPECT_EQ(LinesOf(findings.sitemapMissing),
            (Lines{"robots.txt:1:maps/lost.xml", "sitemap.xml:6:removed.html",
                   "maps/pages.xml:0:missing-page"}));
  // pages.xml lists unlisted.html, the one file unused before, and the sitemap files that were
  // followed count as used themselves.
  EXPECT_TRUE(Paths(findings.unusedFiles).empty());
}

TEST_F(ServedSiteTest, ABaseIsNoLinkButANoticeWhenItLeadsNowhere) {
  site.Write("index.html",
             "<a href=outside.html>o</a> <a href=nodir.html>n</a> "
             "<a href=here.html>h</a>");
  // With the base on another host, x.js is a link to that host and not a missing file of the site.
  site.Write("outside.html", "<base href=\"https://cdn.example.net/\"><a href=x.js>x</a>");
  site.Write("nodir.html", "<base href=\"sub/\">");
  // A base counts up to its last slash, so this one means guide/, which exists; that there is no
  // page.html in it earns no notice.
  site.Write("here.html", "<base href=\"https://docs.example.org/v2/guide/page.html\">");
  // The sitemap still brings this page into the check, so its broken link is removed to let the
  // list of broken links be empty.
  site.Write("listed.html", "");
  Check();
  EXPECT_EQ(LinesOf(findings.broken), Lines{});
  Lines told;
  for (const LinkFinding& n : findings.baseNotices)
    told.push_back(Relative(n.page) + ":" + n.asWritten + ":" + Relative(n.target));
  // The notice for a base outside the site has no target, hence nothing after its last colon; the
  // one for a missing directory names it.
  EXPECT_EQ(told, (Lines{"outside.html:https://cdn.example.net/:", "nodir.html:sub/:sub/"}));
}

}  // namespace
}  // namespace vestrel
