// The collector decodes the link values of a page whose encoding it declares,
// and the writers say so: each case through the JSON report, parsed back.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "engine/check_tables.h"
#include "engine/notices.h"
#include "engine/root_page.h"
#include "engine/site_check.h"
#include "report/report_format.h"
#include "report/report_model.h"
#include "report/text_escape.h"
#include "support/temp_dir.h"

namespace vestrel::report {
namespace {

using nlohmann::json;

// Ends in a slash because the tests build full paths as kRoot + name; the rest after it is what a
// report gives as "relative".
const std::string kRoot = "/srv/www/site/";
const std::string kIndex = kRoot + "index.html";
// Stops inside an open title: the declaration has to be found in a head that is cut short, not in
// a complete document.
const std::string kShiftJisHead = "<html><head><meta charset=\"Shift_JIS\"><title>";

// 注文.html, 注, 日 and 表 in Shift_JIS.
const std::string kOrderSjis = "\x92\x8D\x95\xB6.html";
// The same two bytes start kOrderSjis, so a search of a report for their escaped form covers both
// names.
const std::string kNoteSjis = "\x92\x8D";
const std::string kDaySjis = "\x93\xFA";
const std::string kTableSjis = "\x95\x5C";

/// Page heads for the collector, without files; counts the reads of each page.
class Heads {
 public:
  // A page set to nullopt and a page that was not set look the same to the collector: the reader
  // returns nullopt for both.
  void Set(const std::string& page, std::optional<std::string> head) {
    heads_[page] = std::move(head);
  }
  // The returned function keeps a pointer to this object, so a Heads must outlive the collector
  // that holds its reader; the tests declare it first. The count goes up before the lookup, so a
  // read that fails is counted too.
  PageHeadReader Reader() {
    return [this](const std::string& page) -> std::optional<std::string> {
      ++reads_[page];
      const auto it = heads_.find(page);
      return it == heads_.end() ? std::nullopt : it->second;
    };
  }
  // Looks up with find, since operator[] would not compile in a const method and would add an
  // entry for the page asked about.
  int Reads(const std::string& page) const {
    const auto it = reads_.find(page);
    return it == reads_.end() ? 0 : it->second;
  }
  // Sums over the pages that were asked for, whether set or not, so a read of an unexpected page
  // shows up here even when no test line names that page.
  int AllReads() const {
    int all = 0;
    for (const auto& [page, count] : reads_) all += count;
    return all;
  }

 private:
  // By full path; the value is the start of the page's text, or nullopt for a page that cannot be
  // read.
  std::map<std::string, std::optional<std::string>> heads_;
  // Holds an entry just for pages the reader was called with.
  std::map<std::string, int> reads_;
};

// One broken link in the page kIndex: the raw bytes the checker hands over, and the text the JSON
// report must show for them. An empty wantEncoding stands for a finding left undecoded, which the
// test body then checks by unescaping the report's values back to the bytes.
struct BrokenLinkCase {
  std::string name;
  std::optional<std::string> head;  ///< of index.html; nullopt: it cannot be read
  std::string link;                 ///< as written
  std::string target;               ///< the full path it resolved to
  std::string wantLink;             ///< in the JSON report
  std::string wantRelative;         ///< the target's "relative"
  std::string wantEncoding;         ///< empty: none
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a failing case would be
// printed as a dump of the struct's bytes.
void PrintTo(const BrokenLinkCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state: each case builds its own Heads and collector in the test body, so no cached head
// passes from one case to the next.
class DecodedBrokenLinkTest : public ::testing::TestWithParam<BrokenLinkCase> {};

// Sends one broken link through the collector and the JSON writer and compares the parsed result.
// The reader is a Heads, so no file is touched and the number of reads can be checked at the end.
TEST_P(DecodedBrokenLinkTest, DecodedWhenThePageDeclaresItsEncoding) {
  const BrokenLinkCase& c = GetParam();
  Heads heads;
  heads.Set(kIndex, c.head);
  ReportCollector collector(kIndex, {}, {}, heads.Reader());
  collector.CheckStarted();
  // Lines go in counted from 0 and come out counted from 1: the 2 here is the 3 expected below.
  collector.BrokenLink(kIndex, 2, 1, c.target, c.link);
  collector.CheckEnded();
  // at() throws if the list is missing or empty, so the case fails here and not on a null value
  // further down.
  const json link = json::parse(WriteJson(collector.model()))["brokenLinks"].at(0);
  EXPECT_EQ(link["link"], c.wantLink);
  EXPECT_EQ(link["target"]["relative"], c.wantRelative);
  EXPECT_EQ(link["page"]["relative"], "index.html");
  EXPECT_EQ(link["line"], 3);
  if (c.wantEncoding.empty()) {
    // The key must be absent, not present with an empty value.
    EXPECT_FALSE(link.contains("encoding"));
    // Escaped as ever: the bytes come back.
    EXPECT_EQ(UnescapeBytes(link["link"].get<std::string>()), c.link);
    EXPECT_EQ(UnescapeBytes(link["target"]["path"].get<std::string>()), c.target);
  } else {
    // Inside the site root the path is the root followed by the decoded relative part. A target
    // outside it keeps its escapes even though the link was decoded, so there the path is
    // unescaped and compared with the raw bytes.
    EXPECT_EQ(link["encoding"], c.wantEncoding);
    if (c.target.starts_with(kRoot))
      EXPECT_EQ(link["target"]["path"], kRoot + c.wantRelative);
    else
      EXPECT_EQ(UnescapeBytes(link["target"]["path"].get<std::string>()), c.target);
  }
  // Read at most once, and not at all when every value is UTF-8.
  EXPECT_EQ(heads.Reads(kIndex), IsValidUtf8(c.link) && IsValidUtf8(c.target) ? 0 : 1);
}

// The last argument names each case after its name field, so those names must be unique and made
// of letters and digits. In InvalidShiftJisEscaped 0xFD cannot be the second byte of a Shift_JIS
// character. In NoRoundTripEscaped the bytes ED 40 do decode, but encoding the character again
// gives other bytes, so the escape is kept; 0x40 is plain "@" and shows as itself. The label
// ISO-8859-1 is reported as windows-1252, the encoding that web standards map it to.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodedBrokenLinkTest,
    ::testing::Values(
        BrokenLinkCase{"ShiftJis", kShiftJisHead, kOrderSjis, kRoot + kOrderSjis, "注文.html",
                       "注文.html", "Shift_JIS"},
        // The second byte of 表 is a backslash's: escaped, it would be "\x95\\".
        BrokenLinkCase{"ShiftJisTrailByteOfBackslash", kShiftJisHead, kTableSjis + ".html",
                       kRoot + kTableSjis + ".html", "表.html", "表.html", "Shift_JIS"},
        BrokenLinkCase{"ShiftJisDirectoryOfAnAsciiLink", kShiftJisHead, "x.html",
                       kRoot + kDaySjis + "/x.html", "x.html", "日/x.html", "Shift_JIS"},
        BrokenLinkCase{"EucJpByHttpEquiv",
                       "<META CONTENT=\"text/html; charset=EUC-JP\" HTTP-EQUIV=\"Content-Type\">",
                       "\xC3\xED\xCA\xB8.html", kRoot + "\xC3\xED\xCA\xB8.html", "注文.html",
                       "注文.html", "EUC-JP"},
        BrokenLinkCase{"Windows1252ByXmlDeclaration",
                       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<html>", "caf\xE9.html",
                       kRoot + "caf\xE9.html", "café.html", "café.html", "windows-1252"},
        BrokenLinkCase{"InvalidShiftJisEscaped", kShiftJisHead, kNoteSjis[0] + std::string("\xFD"),
                       kRoot + kNoteSjis[0] + "\xFD", "\\x92\\xFD", "\\x92\\xFD", ""},
        BrokenLinkCase{"NoRoundTripEscaped", kShiftJisHead, "\xED\x40.html",
                       kRoot + "\xED\x40.html", "\\xED@.html", "\\xED@.html", ""},
        BrokenLinkCase{"Utf8LeftAlone", kShiftJisHead, "注文.html", kRoot + "注文.html",
                       "注文.html", "注文.html", ""},
        BrokenLinkCase{"NoDeclarationEscaped", "<html><head><title>x</title>", kOrderSjis,
                       kRoot + kOrderSjis, "\\x92\\x8D\\x95\\xB6.html", "\\x92\\x8D\\x95\\xB6.html",
                       ""},
        BrokenLinkCase{"UnknownLabelEscaped", "<meta charset=\"gbk\">", kOrderSjis,
                       kRoot + kOrderSjis, "\\x92\\x8D\\x95\\xB6.html", "\\x92\\x8D\\x95\\xB6.html",
                       ""},
        BrokenLinkCase{"Utf8PageEscaped", "<meta charset=utf-8>", kOrderSjis, kRoot + kOrderSjis,
                       "\\x92\\x8D\\x95\\xB6.html", "\\x92\\x8D\\x95\\xB6.html", ""},
        BrokenLinkCase{"UnreadablePageEscaped", std::nullopt, kOrderSjis, kRoot + kOrderSjis,
                       "\\x92\\x8D\\x95\\xB6.html", "\\x92\\x8D\\x95\\xB6.html", ""},
        // A UTF-8 directory name with the page's Shift_JIS name would decode
        // to mojibake: nothing of the finding is decoded.
        BrokenLinkCase{"MixedWithUtf8DirectoryEscaped", kShiftJisHead, kNoteSjis + ".html",
                       kRoot + "日本/" + kNoteSjis + ".html", "\\x92\\x8D.html",
                       "日本/\\x92\\x8D.html", ""},
        // A target outside the site root is no part of the page's link: it
        // stays escaped, while the link is decoded.
        BrokenLinkCase{"TargetOutsideTheSiteRoot", kShiftJisHead, "../" + kNoteSjis + ".html",
                       "/srv/www/" + kNoteSjis + ".html", "../注.html", "../\\x92\\x8D.html",
                       "Shift_JIS"}),
    [](const auto& testCase) { return testCase.param.name; });

// Puts one finding of each kind through the collector and follows it into the writers. The names
// hold Shift_JIS bytes, so a kind that skips decoding shows escapes where the text is expected.
TEST(DecodedFindingsTest, EveryKindOfLinkFindingNamesTheEncoding) {
  Heads heads;
  const std::string orphan = kRoot + "orphan.html";
  heads.Set(kIndex, kShiftJisHead);
  // Another label, x-sjis, with mixed quoting: the orphan page's finding must still name the
  // encoding Shift_JIS, not the label as written.
  heads.Set(orphan, "<meta http-equiv=content-type content='text/html; charset=x-sjis'>");
  ReportCollector collector(kIndex,
                            {.scan = ScanMode::kFull,
                             .fragments = true,
                             .orphans = true,
                             .listUnused = true,
                             .listExternal = true},
                            {}, heads.Reader());
  collector.CheckStarted();
  collector.BrokenLink(kIndex, 0, 1, kRoot + kOrderSjis, kOrderSjis);
  collector.FileUrlWarning(kIndex, 1, 1, "file:///C:/" + kOrderSjis);
  // Kept in a named string because the array below holds a view of it, which must stay valid
  // during the call.
  const std::string unused = kRoot + kDaySjis + ".html";
  const std::string_view files[] = {unused};
  collector.UnusedEntries(files, {});
  // For a fragment both the target and the link as written carry the "#x", which must survive the
  // decoding.
  const LinkFinding fragment{kIndex, 2, 1, kOrderSjis + "#x", kOrderSjis + "#x"};
  collector.MissingFragments(std::span(&fragment, 1));
  const LinkFinding orphaned{orphan, 3, 1, kRoot + kOrderSjis, kOrderSjis};
  collector.OrphanPageBrokenLinks(std::span(&orphaned, 1));
  const ExternalLink external{kIndex, "http://example.com/" + kOrderSjis, 4, 1, false, {}};
  collector.ExternalLinksFound(std::span(&external, 1));
  collector.CheckEnded();
  collector.VerificationStarted();
  // Copied from the raw link and not from the collector's model, so the verdict arrives with
  // undecoded bytes and has to be decoded on its own.
  ExternalLink verdict = external;
  verdict.reason = "status 404 " + kDaySjis;  // the verifier's words, not the page's
  collector.LinkVerified(verdict);
  collector.VerificationEnded(false);
  // A copy, so that the scanned pages can be filled in by hand without touching the collector.
  ReportModel model = collector.model();
  model.scannedPages = {kIndex, kRoot + kDaySjis + "/p.html"};

  const json report = json::parse(WriteJson(model));
  EXPECT_EQ(report["schemaVersion"], "1.5");
  // Checks the text and the encoding together: decoded text without the encoding's name would not
  // tell a reader how to get back to the bytes.
  const auto expectDecoded = [](const json& finding, const std::string& key,
                                const std::string& text) {
    EXPECT_EQ(finding[key], text) << finding;
    EXPECT_EQ(finding["encoding"], "Shift_JIS") << finding;
  };
  expectDecoded(report["brokenLinks"][0], "link", "注文.html");
  expectDecoded(report["fileUrlWarnings"][0], "link", "file:///C:/注文.html");
  expectDecoded(report["missingFragments"][0], "link", "注文.html#x");
  expectDecoded(report["orphanBrokenLinks"][0], "link", "注文.html");
  EXPECT_EQ(report["orphanBrokenLinks"][0]["target"]["relative"], "注文.html");
  expectDecoded(report["externalLinks"][0], "url", "http://example.com/注文.html");
  const json& verified = report["verification"]["links"][0];
  expectDecoded(verified, "url", "http://example.com/注文.html");
  // The reason keeps its escapes although the URL of the same verdict is decoded.
  EXPECT_EQ(verified["reason"], "status 404 \\x93\\xFA");
  // A patch finds the link by its bytes in the page.
  EXPECT_EQ(model.verdicts[0].written, external.url);
  // Names with no page behind them keep their escapes.
  EXPECT_EQ(report["unusedFiles"][0]["relative"], "\\x93\\xFA.html");
  // A scanned page's own name stays escaped here, since this list is not a finding in a page that
  // declares an encoding.
  EXPECT_EQ(report["pagesScanned"][1]["relative"], "\\x93\\xFA/p.html");
  EXPECT_FALSE(report["unusedFiles"][0].contains("encoding"));

  const json sarif = json::parse(WriteSarif(model));
  const json& run = sarif["runs"][0];
  // Each result must name the encoding and show the decoded text, apart from the unused file,
  // which has no properties at all.
  for (const json& result : run["results"]) {
    if (result["ruleId"] == "unused-file") {
      EXPECT_FALSE(result.contains("properties")) << result;
      continue;
    }
    EXPECT_EQ(result["properties"]["encoding"], "Shift_JIS") << result;
    EXPECT_NE(result["message"]["text"].get<std::string>().find("注文.html"), std::string::npos)
        << result;
  }
  // Broken link, file URL, fragment, orphan page's link, unconfirmed external link and unused
  // file. The count also keeps the loop above from passing on an empty list.
  EXPECT_EQ(run["results"].size(), 6u);
  // The list of external links stands in the run's properties and not among its results, so the
  // loop above did not cover it.
  EXPECT_EQ(run["properties"]["externalLinkList"][0]["encoding"], "Shift_JIS");
  EXPECT_EQ(run["properties"]["externalLinkList"][0]["url"], "http://example.com/注文.html");

  // The text-like formats show the text, and need nothing more.
  for (const std::string& text :
       {WriteJunit(model), WriteGithub(model), WriteMarkdown(model), WriteHtml(model)}) {
    // Both directions are checked: the decoded text is there and the escaped form of the same
    // bytes is not. The unused file's \x93\xFA may still occur, so that pair is not searched for.
    EXPECT_NE(text.find("注文"), std::string::npos) << text.substr(0, 2000);
    EXPECT_EQ(text.find("\\x92\\x8D"), std::string::npos) << text.substr(0, 2000);
  }
}

TEST(DecodedFindingsTest, SarifNamesPagesInTheirDeclaredEncoding) {
  // A page named in the encoding it declares; one that declares none; one in
  // a directory with a UTF-8 name, which decoding would turn to mojibake.
  const std::string declared = kRoot + kDaySjis + ".html";
  // Gets no entry in heads, so the reader returns nullopt for it. 0xFF is not valid in UTF-8
  // either, so the name has to stay escaped.
  const std::string undeclared = kRoot + "x\xFF.html";
  const std::string mixed = kRoot + "日本/" + kDaySjis + ".html";
  Heads heads;
  heads.Set(declared, kShiftJisHead);
  heads.Set(mixed, kShiftJisHead);
  // The path base is one level above the site root, so the URIs start with "site/".
  ReportCollector collector(kIndex, {.listUnused = true}, "/srv/www/", heads.Reader());
  collector.CheckStarted();
  // The links are plain ASCII: the page's own name is the one value here that needs decoding.
  for (const std::string& page : {declared, undeclared, mixed})
    collector.BrokenLink(page, 0, 1, kRoot + "gone.html", "gone.html");
  const std::string_view files[] = {declared};
  collector.UnusedEntries(files, {});
  collector.CheckEnded();
  std::vector<std::string> uris;
  const json sarif = json::parse(WriteSarif(collector.model()));
  // Results come in the order the findings were reported, then the unused file. An escape's
  // backslash is itself percent-encoded as %5C, so \xFF ends up as %5CxFF.
  for (const json& result : sarif["runs"][0]["results"])
    uris.push_back(result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]);
  // decodeURIComponent gives "site/日.html", "site/x\xFF.html" and
  // "site/日本/\x93\xFA.html"; the unused file is the same page.
  EXPECT_EQ(uris, (std::vector<std::string>{"site/%E6%97%A5.html", "site/x%5CxFF.html",
                                            "site/%E6%97%A5%E6%9C%AC/%5Cx93%5CxFA.html",
                                            "site/%E6%97%A5.html"}));
}

// Counts the reads over a run with repeated pages, pages that need no decoding and a page that
// cannot be read, then over a second run of the same collector.
TEST(DecodedFindingsTest, ReadsEachPageOnceAndOnlyForValuesThatAreNotUtf8) {
  Heads heads;
  const std::string other = kRoot + "other.html";
  const std::string missing = kRoot + "gone.html";
  heads.Set(kIndex, kShiftJisHead);
  heads.Set(other, kShiftJisHead);
  ReportCollector collector(kIndex, {.listExternal = true}, {}, heads.Reader());
  collector.CheckStarted();
  for (int32_t line = 0; line < 3; ++line)
    collector.BrokenLink(kIndex, line, 1, kRoot + kOrderSjis, kOrderSjis);
  // Neither an ASCII value nor one that is valid UTF-8 is a reason to read the page, even though
  // its head declares Shift_JIS.
  collector.BrokenLink(other, 0, 1, kRoot + "a.html", "a.html");
  collector.BrokenLink(other, 1, 1, kRoot + "注文.html", "注文.html");
  // Reported twice, yet one read is expected below: a failed read is remembered like a successful
  // one.
  collector.BrokenLink(missing, 0, 1, kRoot + kOrderSjis, kOrderSjis);
  collector.BrokenLink(missing, 1, 1, kRoot + kOrderSjis, kOrderSjis);
  // A finding of another kind in a page already read must use the remembered encoding too.
  const ExternalLink external{kIndex, "http://example.com/" + kNoteSjis, 4, 1, false, {}};
  collector.ExternalLinksFound(std::span(&external, 1));
  EXPECT_EQ(heads.Reads(kIndex), 1);
  EXPECT_EQ(heads.Reads(other), 0);
  EXPECT_EQ(heads.Reads(missing), 1);
  const ReportModel& model = collector.model();
  // Findings 0 to 2 are in the index, 3 and 4 in the other page, 5 and 6 in the one without a
  // head.
  EXPECT_EQ(model.brokenLinks[2].encoding, "Shift_JIS");
  EXPECT_EQ(model.brokenLinks[5].encoding, "");
  EXPECT_EQ(model.externalLinks[0].encoding, "Shift_JIS");

  // A new run reads again: the page may have changed.
  heads.Set(kIndex, "<meta charset=euc-jp>");
  // Starting again drops both the findings and the remembered encodings: the new finding is number
  // 0, and its bytes are decoded as EUC-JP.
  collector.CheckStarted();
  collector.BrokenLink(kIndex, 0, 1, kRoot + "\xC3\xED.html", "\xC3\xED.html");
  EXPECT_EQ(heads.Reads(kIndex), 2);
  EXPECT_EQ(collector.model().brokenLinks[0].asWritten, "注.html");
  EXPECT_EQ(collector.model().brokenLinks[0].encoding, "EUC-JP");
  // Two reads of the index and one of the missing page; no other page was asked for.
  EXPECT_EQ(heads.AllReads(), 3);
}

TEST(DecodedFindingsTest, ASiteRootThatIsNotUtf8StaysEscapedInFrontOfTheDecodedPart) {
  // Split into two literals because C is a hex digit: written in one piece, the escape would take
  // it in as \x83C. T and g are no hex digits and need no split.
  const std::string root =
      "/srv/\x83T\x83"
      "C\x83g/";  // サイト in Shift_JIS
  Heads heads;
  heads.Set(root + "index.html", kShiftJisHead);
  ReportCollector collector(root + "index.html", {}, {}, heads.Reader());
  collector.CheckStarted();
  collector.BrokenLink(root + "index.html", 0, 1, root + kOrderSjis, kOrderSjis);
  const json report = json::parse(WriteJson(collector.model()));
  const json& link = report["brokenLinks"][0];
  EXPECT_EQ(link["encoding"], "Shift_JIS");
  EXPECT_EQ(link["link"], "注文.html");
  EXPECT_EQ(link["target"]["relative"], "注文.html");
  EXPECT_EQ(link["target"]["path"], "/srv/\\x83T\\x83C\\x83g/注文.html");
  // A reader can join the root and the relative part to get the path, which holds only if the root
  // is escaped in the same way in both places.
  EXPECT_EQ(link["target"]["path"].get<std::string>(),
            report["siteRoot"].get<std::string>() + "注文.html");
  EXPECT_EQ(link["page"]["path"], "/srv/\\x83T\\x83C\\x83g/index.html");
}

// Runs the whole check over real files whose names hold Shift_JIS bytes, so the values come from
// the HTML scanner and not from the test.
TEST(DecodedFindingsTest, CheckOfAShiftJisSiteOnDisk) {
  testing::TempDir site;
  const std::string index = site.Write(
      "index.html",
      "<html><head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n"
      "</head><body>\n<a href=\"" +
          kOrderSjis + "\">" + kNoteSjis + "</a>\n<a href=\"" + kDaySjis +
          ".html\">x</a>\n<a href=\"http://example.com/" + kNoteSjis +
          "\">y</a>\n</body></html>\n");
  // A page that exists and declares nothing; its link to a missing file gives the second broken
  // link.
  site.Write(kDaySjis + ".html", "<p>no declaration: <a href=\"" + kNoteSjis + "\">z</a></p>\n");
  CheckTables tables;
  SilentNotices notices;
  // CheckSite works on the tables this call prepares, so a root page that is not ready ends the
  // test here.
  ASSERT_EQ(SelectRootPage(tables, index, notices), RootPage::kReady);
  // No reader is passed, so the page heads come from the files on disk.
  ReportCollector collector(index, {.listExternal = true});
  CheckProgress progress;
  CheckSite(tables, {.listUnused = false, .listExternal = true}, collector, notices, progress);

  const json report = json::parse(WriteJson(collector.model()));
  // Both entries are indexed below, so the test has to stop here if one is missing.
  ASSERT_EQ(report["brokenLinks"].size(), 2u) << report.dump(2);
  const json& order = report["brokenLinks"][0];
  EXPECT_EQ(order["link"], "注文.html");
  EXPECT_EQ(order["target"]["relative"], "注文.html");
  EXPECT_EQ(order["target"]["path"], site.dir() + "注文.html");
  EXPECT_EQ(order["line"], 4);
  EXPECT_EQ(order["encoding"], "Shift_JIS");
  // The page 日.html declares nothing: its link stays escaped.
  const json& note = report["brokenLinks"][1];
  EXPECT_EQ(note["page"]["relative"], "\\x93\\xFA.html");
  EXPECT_EQ(note["link"], "\\x92\\x8D");
  EXPECT_FALSE(note.contains("encoding"));
  EXPECT_EQ(report["externalLinks"][0]["url"], "http://example.com/注");
  EXPECT_EQ(report["externalLinks"][0]["encoding"], "Shift_JIS");
}

}  // namespace
}  // namespace vestrel::report
