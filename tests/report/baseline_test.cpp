// The comparison with a baseline: an earlier run's JSON report read back, its
// findings matched by kind, page, link and target (not line), repeats counted,
// fixed ones listed only for what the run looked for; and the files that are
// no such report refused with a message naming them.
#include "report/baseline.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "report/report_format.h"
#include "report/url_rewrites.h"
#include "support/temp_dir.h"

namespace vestrel::report {
namespace {

using vestrel::testing::TempDir;

// Ends in a slash because the helpers below put relative names straight after it.
constexpr char kRoot[] = "/srv/site/";

// A finished run with unused files listed and nothing found. Each test fills in the findings it
// needs and changes an option only where that option is the point.
ReportModel Model() {
  ReportModel model;
  model.toolVersion = "1.0.0";
  model.siteRoot = kRoot;
  model.rootPage = std::string(kRoot) + "index.html";
  model.checkEnded = true;
  model.check.listUnused = true;
  return model;
}

// Puts the root before page and target but keeps `written` as the page spells it: Link("a/b.html",
// 9, "../x.png", "x.png") is on /srv/site/a/b.html, points to /srv/site/x.png and still reads
// "../x.png".
LinkItem Link(std::string page, int32_t line, std::string written, std::string target) {
  return {std::string(kRoot) + page, line, 1, std::string(kRoot) + target, std::move(written)};
}

// An unconfirmed verdict carries the reason "status 404"; a confirmed one with `movedTo` set
// counts as a moved link. Line and column keep their defaults unless the test sets them.
ExternalItem Verdict(std::string url, bool confirmed, std::string movedTo = {}) {
  ExternalItem item;
  item.page = std::string(kRoot) + "index.html";
  item.url = std::move(url);
  item.confirmed = confirmed;
  item.reason = confirmed ? "" : "status 404";
  item.movedTo = std::move(movedTo);
  return item;
}

// Takes the model through WriteJson and Parse, so a comparison sees what a stored report keeps
// rather than the model in memory. A failed parse is recorded and an empty baseline returned,
// which lets the caller run on without reading an empty optional.
Baseline Read(const ReportModel& model) {
  std::string error;
  std::optional<Baseline> baseline = Baseline::Parse(WriteJson(model), error);
  EXPECT_TRUE(baseline) << error;
  return baseline.value_or(Baseline());
}

// Of the seven findings of the second run, four are known (gone.html, x.png, old.txt, a.test) and
// three new (y.png, gone.html on another page, the move to c.test). Two of the baseline have no
// match left: fixed.html and the move to b.test.
TEST(BaselineTest, FindingsAreMatchedByWhatTheyAreNotByTheirLine) {
  ReportModel before = Model();
  before.brokenLinks = {Link("index.html", 3, "gone.html", "gone.html"),
                        Link("index.html", 4, "fixed.html", "fixed.html"),
                        Link("a/b.html", 9, "../x.png", "x.png")};
  before.unusedFiles = {std::string(kRoot) + "old.txt"};
  before.verificationRan = true;
  before.verdicts = {Verdict("http://a.test/", false),
                     Verdict("http://b.test/", true, "https://b.test/")};

  ReportModel now = Model();
  now.brokenLinks = {Link("index.html", 30, "gone.html", "gone.html"),  // moved down the page
                     Link("a/b.html", 9, "../x.png", "x.png"),
                     Link("a/b.html", 10, "../y.png", "y.png"),         // new
                     Link("other.html", 3, "gone.html", "gone.html")};  // same link, other page
  now.unusedFiles = {std::string(kRoot) + "old.txt"};
  now.verificationRan = true;
  now.verdicts = {Verdict("http://a.test/", false),
                  Verdict("http://b.test/", true, "https://c.test/")};  // moved elsewhere

  CompareWithBaseline(Read(before), "base.json", now);
  ASSERT_TRUE(now.baseline);
  const std::vector<bool> broken = {true, true, false, false};
  // Findings are addressed by their position in the model's own list, so the expected flags follow
  // the order of now.brokenLinks.
  for (size_t i = 0; i < broken.size(); ++i)
    EXPECT_EQ(now.Known(FindingKind::kBrokenLink, i), broken[i]) << "broken link " << i;
  EXPECT_TRUE(now.Known(FindingKind::kUnusedFile, 0));
  EXPECT_TRUE(now.Known(FindingKind::kUnconfirmedExternalLink, 0));
  // Both external kinds index the one list of verdicts, so the moved link is number 1 although it
  // is the only link that moved. Its target belongs to the match: the same URL now leading to
  // c.test is a new finding, and the old move to b.test a fixed one.
  EXPECT_FALSE(now.Known(FindingKind::kMovedLink, 1));
  EXPECT_EQ(now.baseline->newCount, 3u);
  EXPECT_EQ(now.baseline->knownCount, 4u);
  ASSERT_EQ(now.baseline->fixed.size(), 2u);
  // In key order: the kinds as FindingKind orders them.
  EXPECT_EQ(now.baseline->fixed[0].kind, FindingKind::kBrokenLink);
  EXPECT_EQ(now.baseline->fixed[0].value, "fixed.html");
  // The page comes back relative to the site root, without the /srv/site/ that Link put before it.
  EXPECT_EQ(now.baseline->fixed[0].page, "index.html");
  EXPECT_EQ(now.baseline->fixed[1].kind, FindingKind::kMovedLink);
  EXPECT_EQ(now.baseline->fixed[1].target, "https://b.test/");

  // Only the new ones count unless all are asked for.
  EXPECT_EQ(CountOf(now, FindingKind::kBrokenLink, false), 2u);
  EXPECT_EQ(CountOf(now, FindingKind::kBrokenLink, true), 4u);
  EXPECT_EQ(CountOf(now, FindingKind::kUnconfirmedExternalLink, false), 0u);
}

// Equal findings are matched one for one, each match using up one of the baseline's. With two in
// the baseline and three now, the third is new; with two in the baseline and one now, one is
// fixed.
TEST(BaselineTest, ARepeatedFindingIsKnownAsOftenAsTheBaselineHasIt) {
  ReportModel before = Model();
  before.brokenLinks = {Link("index.html", 1, "x.html", "x.html"),
                        Link("index.html", 2, "x.html", "x.html")};
  ReportModel now = Model();
  now.brokenLinks = {Link("index.html", 1, "x.html", "x.html"),
                     Link("index.html", 2, "x.html", "x.html"),
                     Link("index.html", 3, "x.html", "x.html")};
  CompareWithBaseline(Read(before), "base.json", now);
  EXPECT_EQ(CountOf(now, FindingKind::kBrokenLink, false), 1u);

  ReportModel fewer = Model();
  // The line differs from both lines of the baseline, yet this link uses up one of the two.
  fewer.brokenLinks = {Link("index.html", 5, "x.html", "x.html")};
  CompareWithBaseline(Read(before), "base.json", fewer);
  EXPECT_EQ(fewer.baseline->fixed.size(), 1u);
}

// A finding that is absent now is fixed only if this run could have found it. The baseline holds
// one each of an orphan page's link, an unused file and an external link, and every one is gone
// from the later models.
TEST(BaselineTest, WhatTheRunDidNotLookForIsNotFixed) {
  ReportModel before = Model();
  before.check.orphans = true;
  before.orphanBrokenLinks = {Link("lost.html", 1, "x.html", "x.html")};
  before.unusedFiles = {std::string(kRoot) + "old.txt"};
  before.verificationRan = true;
  before.verdicts = {Verdict("http://a.test/", false)};

  ReportModel now = Model();  // no --orphans, no --verify, and --no-unused
  // Without this the missing old.txt would count as fixed, because Model() lists unused files.
  now.check.listUnused = false;
  CompareWithBaseline(Read(before), "base.json", now);
  EXPECT_TRUE(now.baseline->fixed.empty());

  // A check cut short by the page queue says nothing is fixed.
  ReportModel cut = Model();
  // Orphans and unused files are both looked for this time, so their absence would say "fixed"
  // were it not for the full page queue set next.
  cut.check.orphans = true;
  cut.tableFull = {{FullTable::kPageQueue, 10}};
  CompareWithBaseline(Read(before), "base.json", cut);
  EXPECT_TRUE(cut.baseline->fixed.empty());
}

// If writing or reading the JSON replaced the invalid bytes, the key read back would differ from
// the one in the model, and the same link would show up as both new and fixed.
TEST(BaselineTest, BytesThatAreNotUtf8MatchThemselves) {
  ReportModel before = Model();
  before.brokenLinks = {Link("\x93\xfa.html", 1, "\x96\x7b.html", "\x96\x7b.html")};
  ReportModel now = before;
  CompareWithBaseline(Read(before), "base.json", now);
  EXPECT_TRUE(now.Known(FindingKind::kBrokenLink, 0));
  EXPECT_TRUE(now.baseline->fixed.empty());
}

// One known, one new and one fixed link go through the writers, as each format has its own way to
// tell them apart.
TEST(BaselineTest, TheWritersMarkEachFindingAndListTheFixed) {
  ReportModel before = Model();
  before.brokenLinks = {Link("index.html", 1, "known.html", "known.html"),
                        Link("index.html", 2, "fixed.html", "fixed.html")};
  ReportModel now = Model();
  now.brokenLinks = {Link("index.html", 1, "known.html", "known.html"),
                     Link("index.html", 2, "new.html", "new.html")};
  CompareWithBaseline(Read(before), "base.json", now);

  const std::string sarif = WriteSarif(now);
  // SARIF has a word for each state: "unchanged" for known.html, "new" for new.html and "absent"
  // for fixed.html, which is a result although this run did not find it.
  EXPECT_NE(sarif.find("\"baselineState\": \"unchanged\""), std::string::npos);
  EXPECT_NE(sarif.find("\"baselineState\": \"new\""), std::string::npos);
  EXPECT_NE(sarif.find("\"baselineState\": \"absent\""), std::string::npos);

  // Annotations for the new one alone.
  const std::string github = WriteGithub(now);
  const size_t error = github.find("::error ");
  ASSERT_NE(error, std::string::npos) << github;
  // Searching on from just past the first annotation shows that there is no second one, neither
  // for the known link nor for the fixed.
  EXPECT_EQ(github.find("::error ", error + 1), std::string::npos) << github;
  EXPECT_NE(github.find("new.html", error), std::string::npos) << github;

  // The new one first, though it came second.
  const std::string markdown = WriteMarkdown(now);
  EXPECT_LT(markdown.find("new.html"), markdown.find("known.html"));
  EXPECT_NE(markdown.find("fixed.html"), std::string::npos);
  const std::string html = WriteHtml(now);
  EXPECT_LT(html.find("new.html"), html.find("known.html"));

  // The plain lines leave the known link out altogether and tell the fixed one as a note.
  const std::string lines = WriteLines(now, texts::Language::kEnglish, false);
  EXPECT_NE(lines.find("new.html"), std::string::npos);
  EXPECT_EQ(lines.find("known.html"), std::string::npos);
  EXPECT_NE(lines.find("note: fixed: "), std::string::npos);

  const std::string junit = WriteJunit(now);
  // Only the new link fails in JUnit. The known one is still written, with a message that begins
  // "known: ", so it stays visible without raising the failure count.
  EXPECT_NE(junit.find("failures=\"1\""), std::string::npos) << junit;
  EXPECT_NE(junit.find("message=\"known: "), std::string::npos);
}

// Each text gets past the checks before the one it is meant for: broken JSON, then JSON that is
// not this tool's report (the one with "runs" has the shape of a SARIF log), then the right tool
// with another schema version. The last has no schemaVersion at all, yet the message must speak of
// nesting, so the depth limit is met before the fields are judged.
TEST(BaselineTest, WhatIsNoReportIsRefusedSayingWhy) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"schemaVersion\": \"1.5\", ", "not valid JSON"},
      {"[]", "not a JSON report of vestrel-check"},
      {"{\"schemaVersion\": \"1.5\", \"tool\": {\"name\": \"other\"}}",
       "not a JSON report of vestrel-check"},
      {"{\"version\": \"2.1.0\", \"runs\": []}", "not a JSON report of vestrel-check"},
      {"{\"schemaVersion\": \"2.0\", \"tool\": {\"name\": \"vestrel-check\"}}",
       "schema version '2.0'"},
      {"{\"tool\": {\"name\": \"vestrel-check\"}, \"brokenLinks\": "
       "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
       "nested deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(Baseline::Parse(c.text, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// Load has to refuse what it cannot read as well as what it cannot parse, and to say which file it
// was.
TEST(BaselineTest, AFileThatCannotBeAReportIsNamed) {
  TempDir dir;
  const std::string fifo = dir.dir() + "fifo";
  // Opening a FIFO for reading normally blocks until a writer comes. None comes here, so a Load
  // that simply opened the path would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = dir.dir() + "notes.txt";
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // Load reads it.
  std::ofstream(text) << "not json";
  struct Case {
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {dir.dir() + "missing.json", "No such file"},
      {dir.dir(), "not a regular file"},
      {fifo, "not a regular file"},  // never waited on
      {text, "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(Baseline::Load(c.path, error));
    // rfind with position 0 matches only at the start, so the message must begin with the path
    // itself.
    EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// Three verdicts cover the choices: a moved link that also has an https form, a link with an https
// form alone, and an unconfirmed link, which yields no rewrite either way.
TEST(UrlRewritesTest, MovedLinksAlwaysAndHttpsFormsWhenAsked) {
  ReportModel model = Model();
  ExternalItem moved = Verdict("http://a.test/x", true, "https://b.test/x");
  moved.httpsUrl = "https://a.test/x";
  ExternalItem https = Verdict("http://c.test/", true);
  https.httpsUrl = "https://c.test/";
  https.line = 4;
  https.column = 9;
  model.verdicts = {moved, https, Verdict("http://d.test/", false)};
  std::vector<std::string> skipped;
  const std::vector<Rewrite> plain = UrlRewrites(model, false, skipped);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].newValue, "https://b.test/x");  // the redirect's target, not the https form
  // With https forms asked for, c.test joins the moved link, in the order of the verdicts. The
  // moved link still gives one rewrite, not two.
  const std::vector<Rewrite> all = UrlRewrites(model, true, skipped);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].oldValue, "http://c.test/");
  EXPECT_EQ(all[1].newValue, "https://c.test/");
  EXPECT_EQ(all[1].line, 4);
  EXPECT_EQ(all[1].column, 9);
  EXPECT_EQ(skipped, std::vector<std::string>{});
}

// The final URL comes from a server: it must not end the attribute, be read
// in the page's encoding or lose the fragment the page wrote.
TEST(UrlRewritesTest, TheFinalUrlIsWrittenAsThePageCanHoldIt) {
  struct Case {
    const char* link;
    const char* movedTo;
    const char* written;  ///< nullptr: left out
  };
  // A fragment written in the page is carried over only when the target has none: "#sec" is
  // appended to /y, while "#top" stays. Characters that could end the attribute, and non-ASCII
  // bytes, are percent-encoded. An ampersand may stay where it begins no character reference, as
  // in "&b=2&"; "&copy;", "&lt" and "&#38;" would be decoded by a browser, so those links are left
  // out.
  const Case cases[] = {
      {"http://a.test/x", "https://a.test/y", "https://a.test/y"},
      {"http://a.test/x#sec", "https://a.test/y", "https://a.test/y#sec"},
      {"http://a.test/x#sec", "https://a.test/y#top", "https://a.test/y#top"},
      {"http://a.test/x", "https://a.test/a b\"q'<>`", "https://a.test/a%20b%22q%27%3C%3E%60"},
      {"http://a.test/x", "https://a.test/\xE8\xB3\x87", "https://a.test/%E8%B3%87"},
      {"http://a.test/x", "https://a.test/?a=1&b=2&", "https://a.test/?a=1&b=2&"},
      {"http://a.test/x", "https://a.test/?a=1&copy;", nullptr},
      {"http://a.test/x", "https://a.test/?a=1&lt", nullptr},
      {"http://a.test/x", "https://a.test/?a=1&#38;", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movedTo);
    ReportModel model = Model();
    model.verdicts = {Verdict(c.link, true, c.movedTo)};
    std::vector<std::string> skipped;
    const std::vector<Rewrite> rewrites = UrlRewrites(model, false, skipped);
    // A link left out must be reported, not dropped silently. The 1:1 in the message comes from
    // the line and column that Verdict leaves at their defaults.
    if (c.written == nullptr) {
      EXPECT_EQ(rewrites.size(), 0u);
      ASSERT_EQ(skipped.size(), 1u);
      EXPECT_EQ(skipped[0], std::string(kRoot) +
                                "index.html:1:1: the final URL would read "
                                "otherwise in the page");
      continue;
    }
    ASSERT_EQ(rewrites.size(), 1u);
    EXPECT_EQ(rewrites[0].oldValue, c.link);
    EXPECT_EQ(rewrites[0].newValue, c.written);
  }
}

// The URL shown is UTF-8, but a rewrite has to find and replace the bytes the page holds, 8E 91 97
// BF here. Both the old and the new value must therefore be in the page's encoding; the decoded
// form would match nothing in the file.
TEST(UrlRewritesTest, ADecodedLinkIsRewrittenByItsBytesInThePage) {
  ReportModel model = Model();
  // 資料 in Shift-JIS, shown decoded to UTF-8.
  ExternalItem link = Verdict("http://a.test/\xE8\xB3\x87\xE6\x96\x99", true);
  link.encoding = "Shift_JIS";
  link.written = "http://a.test/\x8E\x91\x97\xBF";
  link.httpsUrl = "https://a.test/\x8E\x91\x97\xBF";
  model.verdicts = {link};
  std::vector<std::string> skipped;
  const std::vector<Rewrite> rewrites = UrlRewrites(model, true, skipped);
  ASSERT_EQ(rewrites.size(), 1u);
  EXPECT_EQ(rewrites[0].oldValue, link.written);
  EXPECT_EQ(rewrites[0].newValue, link.httpsUrl);
}

}  // namespace
}  // namespace vestrel::report
