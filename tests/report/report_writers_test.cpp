// Every writer over a model full of hostile values: each report must parse
// as its format and give back the values, lines counted from 1.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "report/report_format.h"
#include "report/report_model.h"
#include "report/text_escape.h"
#include "support/temp_dir.h"

namespace vestrel::report {
namespace {

using nlohmann::json;

// Ends in a slash because paths are built as kRoot + name; it lies under /srv/www/, the path base
// that several tests pass.
const std::string kRoot = "/srv/www/example/";
// Values that break naive writers: quotes, markup, CDATA ends, script ends,
// control bytes, bytes that are not UTF-8, and one very long value.
const std::vector<std::string> kHostile = {
    "q\"uote'<&>.html",
    "]]>cdata.html",
    "</script><script>alert(1)</script>.html",
    std::string("ctl\x01\x1f\x7f\0nul.html", 15),
    "sjis\x93\xfa\x96{.html",
    "bad\xff\xc0\xed\xa0\x80.html",
    "back\\slash\\x41.html",
    "pipe|tick`star*under_.html",
    "new\nline\rret\ttab.html",
    "gh%25:,::error::x.html",
    std::string(20000, 'a') + ".html",
};

// The column of the first broken link; each next one stands a byte further.
constexpr int32_t kColumnOfFirst = 11;

// The reason of the unconfirmed verdict: libcurl's words may hold anything.
const std::string kUnconfirmedReason = "certificate or TLS failure: </script>|`\n\xff";

// Plays a full check into a collector in the order the checker reports it, from the start through
// the scan, the lists and the verification. Each hostile value serves as page name, target and
// link text at once, so a writer that mishandles one of these places fails. Tests rely on the
// exact numbers: value i stands on line i (from 0) at column 11 + i.
ReportModel HostileModel() {
  ReportCollector collector(kRoot + "index.html",
                            {.scan = ScanMode::kFull,
                             .fragments = true,
                             .orphans = true,
                             .listUnused = true,
                             .listExternal = true},
                            "/srv/www/");
  collector.CheckStarted();
  int32_t line = 0;
  for (const std::string& value : kHostile) {
    // The same counter moves the line and the column, so every finding has its own position and a
    // mix-up of two findings shows in the numbers.
    collector.BrokenLink(kRoot + "p/" + value, line, kColumnOfFirst + line, kRoot + value, value);
    ++line;
  }
  collector.FileUrlWarning(kRoot + "index.html", 3, 5, "file:///C:/" + kHostile[0]);
  // Marks the scan as incomplete: the JSON summary must say so although the check is ended
  // normally below.
  collector.TableFull(FullTable::kPageQueue, 10);
  // After the loop line equals the number of hostile values, which makes it the count of broken
  // links.
  CheckSummary summary{.ran = true, .pagesScanned = 2, .brokenLinks = line, .externalLinks = 2};
  collector.ScanEnded(summary);
  // Named strings, because the arrays below hold views of them that must stay valid during the
  // call.
  const std::string unusedFile = kRoot + kHostile[4];
  // A directory is reported with its slash at the end, and the reports show it that way.
  const std::string unusedDir = kRoot + "d\x93/";
  const std::string_view files[] = {unusedFile};
  const std::string_view dirs[] = {unusedDir};
  collector.UnusedEntries(files, dirs);
  const LinkFinding fragment{kRoot + "index.html", 7, 9, kHostile[2] + "#x", kHostile[2] + "#x"};
  collector.MissingFragments(std::span(&fragment, 1));
  const LinkFinding orphan{kRoot + "orphan\x8e.html", 0, 12, kRoot + kHostile[1], kHostile[1]};
  collector.OrphanPageBrokenLinks(std::span(&orphan, 1));
  const ExternalLink externals[] = {
      {kRoot + "index.html", "http://example.com/\xff", 4, 3, false, {}},
      {kRoot + "index.html", "https://example.org/ok", 5, 6, false, {}}};
  collector.ExternalLinksFound(externals);
  collector.CheckEnded();
  collector.VerificationStarted();
  // Left unconfirmed with a reason; the second verdict is confirmed and has none. The writers must
  // tell the two apart.
  ExternalLink verified = externals[0];
  verified.reason = kUnconfirmedReason;
  collector.LinkVerified(verified);
  verified = externals[1];
  verified.confirmed = true;
  collector.LinkVerified(verified);
  collector.VerificationEnded(false);
  ReportModel model = collector.model();
  // Set on the copy by hand, because no page was reported as read above.
  model.scannedPages = {kRoot + "index.html", kRoot + "p/" + kHostile[0]};
  return model;
}

/// True when `text` is valid UTF-8 (EscapeBytes leaves it unchanged, but for
/// backslashes).
bool IsUtf8(const std::string& text) {
  // EscapeBytes changes a backslash even in valid text, and the reports are full of them from
  // escapes such as \x93, so they are taken out before the comparison.
  std::string noBackslash = text;
  std::erase(noBackslash, '\\');
  return EscapeBytes(noBackslash) == noBackslash;
}

// Parses the report and turns each value back into bytes with UnescapeBytes. Comparing with the
// original bytes proves that the escaping loses nothing, whatever the text looks like.
TEST(JsonReportTest, CarriesEveryFindingWithLinesFromOneAndItsColumn) {
  const ReportModel model = HostileModel();
  const std::string text = WriteJson(model);
  // Checked ahead of the parse, which throws on invalid UTF-8 and would end the test with a less
  // telling message.
  ASSERT_TRUE(IsUtf8(text));
  const json report = json::parse(text);
  // The layout of nlohmann-json's dump(2), which the report has always had.
  EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2) + "\n", text);
  EXPECT_EQ(report["schemaVersion"], "1.5");
  EXPECT_EQ(report["tool"]["version"], VESTREL_VERSION);
  // The loop indexes the list by the same numbers, and reading past the end of a const json array
  // is undefined, so a wrong size has to stop the test.
  ASSERT_EQ(report["brokenLinks"].size(), kHostile.size());
  for (size_t i = 0; i < kHostile.size(); ++i) {
    const json& link = report["brokenLinks"][i];
    EXPECT_EQ(link["line"], i + 1);
    EXPECT_EQ(link["column"], kColumnOfFirst + static_cast<int32_t>(i));
    EXPECT_EQ(UnescapeBytes(link["link"].get<std::string>()), kHostile[i]);
    EXPECT_EQ(UnescapeBytes(link["target"]["relative"].get<std::string>()), kHostile[i]);
    EXPECT_EQ(UnescapeBytes(link["target"]["path"].get<std::string>()), kRoot + kHostile[i]);
    // Pages and targets are both given relative to the site root, so the page keeps its "p/" in
    // front.
    EXPECT_EQ(UnescapeBytes(link["page"]["relative"].get<std::string>()), "p/" + kHostile[i]);
  }
  EXPECT_EQ(report["fileUrlWarnings"][0]["line"], 4);
  EXPECT_EQ(report["fileUrlWarnings"][0]["column"], 5);
  EXPECT_EQ(report["tableFull"][0]["table"], "pageQueue");
  // The check ended, but the full page queue left pages out.
  EXPECT_EQ(report["summary"]["completed"], false);
  // Bytes that are not UTF-8 are escaped one by one with upper-case digits, while the "{" after
  // \x96 is plain ASCII and stays.
  EXPECT_EQ(report["unusedFiles"][0]["relative"], "sjis\\x93\\xFA\\x96{.html");
  EXPECT_EQ(report["unusedDirectories"][0]["relative"], "d\\x93/");
  EXPECT_EQ(report["missingFragments"][0]["line"], 8);
  EXPECT_EQ(report["missingFragments"][0]["column"], 9);
  EXPECT_EQ(report["orphanBrokenLinks"][0]["column"], 12);
  EXPECT_EQ(report["externalLinks"][1]["column"], 6);
  EXPECT_EQ(report["verification"]["links"][0]["column"], 3);
  EXPECT_EQ(report["orphanBrokenLinks"][0]["page"]["relative"], "orphan\\x8E.html");
  EXPECT_EQ(report["externalLinks"].size(), 2u);
  EXPECT_EQ(report["verification"]["links"][0]["confirmed"], false);
  EXPECT_EQ(report["verification"]["links"][1]["confirmed"], true);
  EXPECT_EQ(UnescapeBytes(report["verification"]["links"][0]["reason"].get<std::string>()),
            kUnconfirmedReason);
  // An empty reason is left out, not written as an empty string.
  EXPECT_FALSE(report["verification"]["links"][1].contains("reason"));
  EXPECT_EQ(report["summary"]["unconfirmedLinks"], 1);
  EXPECT_EQ(report["summary"]["pagesScanned"], 2);
  EXPECT_EQ(report["pagesScanned"].size(), 2u);
}

// A missing section tells a reader that the list was not asked for, while an empty one says that
// nothing was found. The broken links are part of each check, so their list is present even when
// empty.
TEST(JsonReportTest, SectionsOfOptionsNotUsedAreLeftOut) {
  // The list of unused files is switched off by name; the other lists stay at their defaults,
  // which leave their sections out as well.
  ReportCollector collector(kRoot + "index.html", {.listUnused = false});
  collector.CheckStarted();
  collector.CheckEnded();
  const std::string text = WriteJson(collector.model());
  EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2) + "\n", text);  // [] for an empty list
  const json report = json::parse(text);
  for (const char* key :
       {"unusedFiles", "missingFragments", "orphanBrokenLinks", "externalLinks", "verification"})
    EXPECT_FALSE(report.contains(key)) << key;
  EXPECT_EQ(report["brokenLinks"], json::array());
  EXPECT_EQ(report["rootPage"]["relative"], "index.html");
}

/// What WriteReport writes to a file.
std::string WrittenToFile(ReportFormat format, const ReportModel& model) {
  // A temporary file opened for update, which the C library removes once it is closed.
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  WriteReport(format, model, file);
  EXPECT_EQ(std::ferror(file), 0);
  // The position after writing is the size, since the file was empty at first. The string is made
  // that long so that fread can fill it in place.
  std::string text(static_cast<size_t>(std::ftell(file)), '\0');
  // Needed between writing and reading the same stream: C allows the change of direction only
  // after a flush or a repositioning. It also goes back to the first byte.
  std::rewind(file);
  EXPECT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
  std::fclose(file);
  return text;
}

// Compares the report written to a file with the one built as a string, byte for byte, in each
// format. A piece lost, doubled or reordered on the way out makes the two differ.
TEST(WriteReportTest, WritesEachFormatWhole) {
  // Enough findings for the JSON report to go out in several pieces.
  ReportModel model = HostileModel();
  // Leaves out the last value, the one of 20,000 letters: repeated some 270 times in several
  // fields, it would blow the reports up for no gain.
  const std::vector<std::string> values(kHostile.begin(), kHostile.end() - 1);
  for (int32_t i = 0; i < 3000; ++i) {
    // Cycles through the ten remaining values, so awkward bytes fall at many different offsets in
    // the output.
    const std::string& value = values[static_cast<size_t>(i) % values.size()];
    model.brokenLinks.push_back({kRoot + "many/" + value, i, 1, kRoot + value, value});
  }
  // Pairs each format with the function that returns it as a string. Markdown goes through a
  // lambda without captures, which converts to the same pointer type, because WriteMarkdown can
  // also take a byte budget.
  const struct {
    ReportFormat format;
    std::string (*write)(const ReportModel&);
  } kFormats[] = {{ReportFormat::kJson, WriteJson},
                  {ReportFormat::kSarif, WriteSarif},
                  {ReportFormat::kJunit, WriteJunit},
                  {ReportFormat::kGithub, WriteGithub},
                  {ReportFormat::kMarkdown, [](const ReportModel& m) { return WriteMarkdown(m); }},
                  {ReportFormat::kHtml, WriteHtml}};
  for (const auto& [format, write] : kFormats) {
    const std::string whole = write(model);
    EXPECT_EQ(WrittenToFile(format, model), whole) << static_cast<int>(format);
  }
  // Guards the premise of the test: at 262,144 bytes or less the report might go out in too few
  // pieces to prove anything.
  EXPECT_GT(WriteJson(model).size(), 4u * 64 * 1024);
}

/// The bytes a percent-encoded URI path stands for.
std::string PercentDecoded(const std::string& uri) {
  std::string out;
  for (size_t i = 0; i < uri.size(); ++i) {
    // Takes a percent sign as an escape only if two more characters follow; a stray one near the
    // end is copied as it is.
    if (uri[i] == '%' && i + 2 < uri.size()) {
      // Reads the two digits as hex: "%5C" gives 92, a backslash. Characters that are no hex
      // digits make stoi throw, which fails the test.
      out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits; the loop's own step then passes the percent sign.
      i += 2;
    } else {
      out += uri[i];
    }
  }
  return out;
}

// Checks the parts of a SARIF log that a code scanning service uses: rules, locations, levels and
// fingerprints. Paths go through two layers, escapes first and percent-encoding second, so the
// test undoes them in the opposite order.
TEST(SarifReportTest, ResultsCarryWhatCodeScanningReads) {
  const std::string text = WriteSarif(HostileModel());
  ASSERT_TRUE(IsUtf8(text));
  const json sarif = json::parse(text);
  EXPECT_EQ(sarif["version"], "2.1.0");
  const json& run = sarif["runs"][0];
  EXPECT_EQ(run["tool"]["driver"]["name"], "vestrel-check");
  // The path base, as GitHub names a checkout.
  EXPECT_EQ(run["originalUriBaseIds"]["%SRCROOT%"]["uri"], "file:///srv/www/");
  std::vector<std::string> ruleIds;
  // Collected before the results are read, because each result's ruleId must be one of the rules
  // declared here.
  for (const json& rule : run["tool"]["driver"]["rules"]) {
    ruleIds.push_back(rule["id"]);
    // The readable name must not just repeat the id.
    EXPECT_NE(rule["name"], rule["id"]);
    for (const json& wording :
         {rule["fullDescription"]["text"], rule["help"]["text"], rule["help"]["markdown"]})
      EXPECT_GT(wording.get<std::string>().size(), 40u) << rule;
  }
  // A set, so two results with the same fingerprint would leave it smaller than the list of
  // results; the sizes are compared after the loop.
  std::set<std::string> fingerprints;
  // Counts the broken links met so far and serves as the index into kHostile, which works because
  // results keep the order of the findings.
  size_t broken = 0;
  for (const json& result : run["results"]) {
    fingerprints.insert(result["partialFingerprints"]["vestrelFinding/v1"].get<std::string>());
    EXPECT_GE(result["locations"][0]["physicalLocation"]["region"]["startLine"], 1) << result;
    ASSERT_NE(std::find(ruleIds.begin(), ruleIds.end(), result["ruleId"]), ruleIds.end());
    const json& location = result["locations"][0]["physicalLocation"];
    const std::string uri = location["artifactLocation"]["uri"];
    // A URI reference: no space, no raw byte past ASCII, nothing unescaped.
    EXPECT_EQ(uri.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                    "0123456789._~/%-"),
              std::string::npos)
        << uri;
    EXPECT_EQ(location["artifactLocation"]["uriBaseId"], "%SRCROOT%");
    // Bytes that are not UTF-8 stay escaped in the text the URI stands for.
    EXPECT_TRUE(IsValidUtf8(PercentDecoded(uri))) << uri;
    // A byte 0x93 appears as %5Cx93 in the URI: percent-decoding gives the text \x93, and
    // unescaping gives the byte.
    const std::string path = UnescapeBytes(PercentDecoded(uri));
    if (result["ruleId"] == "broken-link") {
      EXPECT_EQ(result["level"], "error");
      // Relative to the path base /srv/www/, so the site's own directory "example/" comes first.
      EXPECT_EQ(path, "example/p/" + kHostile[broken]);
      EXPECT_EQ(location["region"]["startLine"], broken + 1);
      EXPECT_EQ(location["region"]["startColumn"], kColumnOfFirst + static_cast<int32_t>(broken));
      EXPECT_FALSE(result["message"]["text"].get<std::string>().empty());
      ++broken;
    } else if (result["ruleId"] == "unused-file") {
      EXPECT_EQ(result["level"], "note");
      EXPECT_EQ(path, "example/" + kHostile[4]);
      EXPECT_EQ(location["region"]["startLine"], 1);
    } else if (result["ruleId"] == "missing-fragment" || result["ruleId"] == "orphan-broken-link") {
      EXPECT_EQ(result["level"], "error");
    }
  }
  EXPECT_EQ(broken, kHostile.size());
  // Equal sizes mean that no two findings share a fingerprint, not even the many that differ in a
  // single name.
  EXPECT_EQ(fingerprints.size(), run["results"].size());
  // Counts results by rule for the kinds that the loop does not count.
  const auto count = [&](const char* rule) {
    return std::count_if(run["results"].begin(), run["results"].end(),
                         [&](const json& r) { return r["ruleId"] == rule; });
  };
  EXPECT_EQ(count("missing-fragment"), 1);
  EXPECT_EQ(count("orphan-broken-link"), 1);
  EXPECT_EQ(count("unused-directory"), 1);
  EXPECT_EQ(count("file-url"), 1);
  EXPECT_EQ(count("unconfirmed-external-link"), 1);
  EXPECT_EQ(run["invocations"][0]["toolExecutionNotifications"].size(), 1u);
}

// With neither a path base nor a place under the site root, a page can only be named by its
// absolute path. The URI is then complete in itself, so there must be no base id and no table of
// bases.
TEST(SarifReportTest, PagesOutsideTheSiteRootGetAFileUri) {
  ReportCollector collector(kRoot + "index.html", {});
  collector.CheckStarted();
  collector.BrokenLink("/srv/other/a b.html", 0, 1, "/srv/other/x.html", "x.html");
  const json sarif = json::parse(WriteSarif(collector.model()));
  const json& artifact =
      sarif["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["artifactLocation"];
  // The space in the name has to be encoded, or the value would not be a valid URI.
  EXPECT_EQ(artifact["uri"], "file:///srv/other/a%20b.html");
  EXPECT_FALSE(artifact.contains("uriBaseId"));
  EXPECT_FALSE(sarif["runs"][0].contains("originalUriBaseIds"));
}

/// A page that symbolic links give other names: each of its findings names
/// them, and a name no link used of it is listed apart from the unused files.
TEST(ReportWritersTest, AFindingInAPageWithOtherNamesListsThem) {
  ReportCollector collector(kRoot + "index.html", {.listUnused = true});
  collector.CheckStarted();
  // The first link stands in the page that has other names, the second in a page that has none and
  // must not get an alias list.
  collector.BrokenLink(kRoot + "en/a.html", 0, 1, kRoot + "en/x.html", "x.html");
  collector.BrokenLink(kRoot + "index.html", 0, 1, kRoot + "y.html", "y.html");
  const std::string en = kRoot + "en/a.html", de = kRoot + "de/a.html", fr = kRoot + "fr/a.html";
  // Each entry gives the other name first and then the page it leads to: de and fr both stand for
  // the page under en.
  const std::vector<FileAlias> aliases = {{de, en}, {fr, en}};
  collector.FileAliases(aliases);
  // Hands over only the second entry, fr: the de name counts as used and must not be listed as
  // unused.
  collector.UnusedAliases(std::span(aliases).subspan(1));
  // Called with empty lists so that the run has a list of unused files, which is then checked to
  // be empty: the alias must not turn up there.
  collector.UnusedEntries({}, {});
  collector.CheckEnded();

  const json report = json::parse(WriteJson(collector.model()));
  ASSERT_EQ(report["brokenLinks"].size(), 2U);
  // Compares parsed values, so the order of keys and the spacing do not matter, but the order of
  // the aliases does.
  EXPECT_EQ(report["brokenLinks"][0]["aliases"],
            json::parse(R"([{"path":")" + de + R"(","relative":"de/a.html"},{"path":")" + fr +
                        R"(","relative":"fr/a.html"}])"));
  EXPECT_FALSE(report["brokenLinks"][1].contains("aliases"));
  ASSERT_EQ(report["unusedAliases"].size(), 1U);
  EXPECT_EQ(report["unusedAliases"][0]["relative"], "fr/a.html");
  EXPECT_EQ(report["unusedAliases"][0]["aliasOf"]["relative"], "en/a.html");
  EXPECT_TRUE(report["unusedFiles"].empty());

  const json sarif = json::parse(WriteSarif(collector.model()));
  const json& run = sarif["runs"][0];
  const json& related = run["results"][0]["relatedLocations"];
  ASSERT_EQ(related.size(), 2U);
  // Ids start from 0, so the second alias has id 1.
  EXPECT_EQ(related[1]["id"], 1);
  // No path base is set, so the alias is named by an absolute file URI.
  EXPECT_EQ(related[1]["physicalLocation"]["artifactLocation"]["uri"], "file://" + fr);
  EXPECT_FALSE(run["results"][1].contains("relatedLocations"));
  // In this list the paths are relative to the site root, unlike the URI above.
  EXPECT_EQ(run["properties"]["unusedAliases"],
            json::parse(R"([{"path":"fr/a.html","aliasOf":"en/a.html"}])"));
}

// Gives one broken link a suggested target that differs in the case of a letter, and looks for the
// same question in Markdown, HTML and JUnit.
TEST(ReportWritersTest, EveryFormatForPeopleNamesABrokenLinksLikelyFix) {
  ReportCollector collector(kRoot + "index.html", {.listUnused = true});
  collector.CheckStarted();
  collector.BrokenLink(kRoot + "index.html", 4, 10, kRoot + "Page.html", "Page.html");
  // The call names no link, so it has to come right after the broken link it belongs to.
  collector.Suggested({.reason = SuggestionReason::kLetterCase,
                       .target = kRoot + "page.html",
                       .value = "page.html"});
  collector.UnusedEntries({}, {});
  collector.CheckEnded();
  const ReportModel& model = collector.model();

  // Each format marks the name in its own way: backticks in Markdown, a code element in HTML, and
  // quotes escaped as &#39; in JUnit.
  const std::string markdown = WriteMarkdown(model);
  EXPECT_NE(markdown.find("Likely fix: did you mean `page.html`?"), std::string::npos) << markdown;
  const std::string html = WriteHtml(model);
  EXPECT_NE(html.find("did you mean <code>page.html</code>?"), std::string::npos);
  const std::string junit = WriteJunit(model);
  EXPECT_NE(junit.find("did you mean &#39;page.html&#39;?"), std::string::npos) << junit;
}

/// The fingerprints of the results of `links`, broken links of the model.
std::vector<std::string> FingerprintsOf(const std::vector<LinkFinding>& links) {
  // A new collector for each call, so a fingerprint can depend on nothing but the links passed in.
  // They are the only findings, and the result has one entry per link in the same order.
  ReportCollector collector(kRoot + "index.html", {.orphans = true});
  collector.CheckStarted();
  for (const LinkFinding& link : links)
    collector.BrokenLink(link.page, link.line, link.column, link.target, link.asWritten);
  collector.CheckEnded();
  std::vector<std::string> out;
  const json sarif = json::parse(WriteSarif(collector.model()));
  for (const json& result : sarif["runs"][0]["results"])
    out.push_back(result["partialFingerprints"]["vestrelFinding/v1"]);
  return out;
}

// A service that tracks alerts over time matches them by fingerprint. If the line were part of it,
// a line added at the top of a page would close all its alerts and open new ones.
TEST(SarifReportTest, FingerprintsFollowThePageAndTheLinkNotTheLine) {
  const std::string page = kRoot + "a.html";
  const std::vector<std::string> first = FingerprintsOf(
      {{page, 3, 1, kRoot + "x.html", "x.html"}, {page, 9, 1, kRoot + "x.html", "x.html"}});
  ASSERT_EQ(first.size(), 2u);
  // The two links agree in page, target and text, so something besides these must go into the
  // fingerprint; it cannot be the line, as the next check shows.
  EXPECT_NE(first[0], first[1]) << "two equal links of a page are two alerts";
  // Moved down by lines added above: the same alerts.
  EXPECT_EQ(FingerprintsOf({{page, 13, 1, kRoot + "x.html", "x.html"},
                            {page, 20, 1, kRoot + "x.html", "x.html"}}),
            first);
  // Another page, or another link: another alert. The values are split so
  // that "a.html" + "bx.html" and "a.htmlb" + "x.html" differ.
  const std::vector<LinkFinding> others[] = {
      {{kRoot + "b.html", 3, 1, kRoot + "x.html", "x.html"}},
      {{page, 3, 1, kRoot + "y.html", "y.html"}},
      {{page + "x", 3, 1, kRoot + ".html", ".html"}},
  };
  // The last case is the one about the split: page "a.htmlx" with link ".html" joins to
  // "a.htmlx.html", just as "a.html" with "x.html" does, and must still give another fingerprint.
  for (const auto& links : others) EXPECT_NE(FingerprintsOf(links)[0], first[0]) << links[0].page;
}

// Owns a parsed libxml2 document and evaluates XPath over it. Do not copy it: each copy would free
// the same document.
struct XmlDoc {
  // Without the recovery option libxml2 returns null for text that is not well formed, so the
  // tests check doc before using it. The options forbid network access and keep parser messages
  // out of the test log.
  explicit XmlDoc(const std::string& text)
      : doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), "report.xml", nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {}
  // Takes over a document parsed elsewhere, as the HTML test does with the result of
  // htmlReadMemory.
  explicit XmlDoc(xmlDocPtr parsed) : doc(parsed) {}
  ~XmlDoc() { xmlFreeDoc(doc); }
  /// The string value of an XPath expression.
  std::string Eval(const char* expr) const {
    // Each evaluation sets up its own context and releases it, so calls do not affect each other.
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expr, context);
    // Turns any result into text: a count of three becomes "3", so the tests compare numbers as
    // strings. The string is allocated by libxml2 and must be released with xmlFree, after its
    // copy into a std::string.
    xmlChar* value = xmlXPathCastToString(result);
    std::string text = reinterpret_cast<const char*>(value);
    xmlFree(value);
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return text;
  }
  // Public so that a test can stop on a null document before it evaluates anything.
  xmlDocPtr doc;
};

// The counts a JUnit reader takes: a case per finding, each with one result,
// and the totals those of the cases.
TEST(JunitReportTest, ACaseForEachFindingAndTotalsOfCases) {
  ReportModel model = HostileModel();
  // Added by hand because the hostile model has no unreadable entry, and its kind needs a case as
  // well.
  model.unreadable.push_back({kRoot + "locked/", "Permission denied"});
  const std::string text = WriteJunit(model);
  const XmlDoc xml(text);
  ASSERT_NE(xml.doc, nullptr) << text.substr(0, 2000);
  // What each kind of finding must become: the suite it stands in and whether it fails the run or
  // is only shown as skipped.
  const struct {
    const char* type;
    const char* suite;
    const char* result;  ///< the element of the case's result
    size_t cases;
  } kKinds[] = {
      {"broken-link", "pages", "failure", kHostile.size()},
      {"missing-fragment", "pages", "failure", 1},
      {"file-url", "pages", "skipped", 1},
      {"orphan-broken-link", "orphan pages", "failure", 1},
      {"unreadable", "unreadable", "skipped", 1},
      {"unused-file", "unused entries", "skipped", 1},
      {"unused-directory", "unused entries", "skipped", 1},
      {"unconfirmed-external-link", "external links", "failure", 1},
  };
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.type);
    const std::string inSuite = std::string("/testsuites/testsuite[@name='") + kind.suite + "']";
    // Counted twice, inside the expected suite and in the whole report. Equal numbers prove that
    // no finding of the kind landed in another suite.
    EXPECT_EQ(
        xml.Eval(("count(" + inSuite + "/testcase/" + kind.result + "[@type='" + kind.type + "'])")
                     .c_str()),
        std::to_string(kind.cases));
    EXPECT_EQ(xml.Eval(("count(//testcase/*[@type='" + std::string(kind.type) + "'])").c_str()),
              std::to_string(kind.cases));
  }
  // Every page read has findings here, so no case passes but the confirmed link.
  EXPECT_EQ(xml.Eval("count(//testcase[not(*)])"), "1");
  EXPECT_EQ(xml.Eval("string(//testcase[not(*)]/@name)"), "https://example.org/ok");
  // A case with two results would have one of them hidden by some readers.
  EXPECT_EQ(xml.Eval("count(//testcase[count(*) > 1])"), "0");
  EXPECT_EQ(xml.Eval("count(//testcase[not(@time)])"), "0");
  EXPECT_EQ(xml.Eval("count(//@file)"), "0");
  // For each total, counts the suites whose attribute differs from the number of matching cases
  // inside them, which must be none.
  for (const char* count : {"tests", "failures", "skipped"}) {
    SCOPED_TRACE(count);
    // Picks the cases that the attribute stands for: all of them, those with a failure, or those
    // that were skipped.
    const std::string cases = std::string(count) == "tests"      ? "testcase"
                              : std::string(count) == "failures" ? "testcase[failure]"
                                                                 : "testcase[skipped]";
    EXPECT_EQ(
        xml.Eval(
            ("count(//testsuite[@" + std::string(count) + " != count(" + cases + ")])").c_str()),
        "0");
  }
  EXPECT_EQ(xml.Eval("string(/testsuites/@tests)"), xml.Eval("count(//testcase)"));
  EXPECT_EQ(xml.Eval("string(/testsuites/@failures)"), xml.Eval("count(//testcase[failure])"));
  // The broken links plus three: the missing fragment, the orphan page's link and the unconfirmed
  // external link. With 11 hostile values that makes 14.
  EXPECT_EQ(xml.Eval("string(/testsuites/@failures)"), std::to_string(kHostile.size() + 3));

  // The page as CI resolves it, the link as written and its target.
  for (size_t i = 0; i < kHostile.size(); ++i) {
    SCOPED_TRACE(i);
    // XPath counts positions from 1 and within the parent element. All broken links stand in one
    // suite, so position i + 1 is the finding of value i.
    const std::string at = "//testcase[failure/@type='broken-link'][" + std::to_string(i + 1) + "]";
    EXPECT_EQ(UnescapeBytes(xml.Eval(("string(" + at + "/@classname)").c_str())),
              "example/p/" + kHostile[i]);
    // A case is named by the link as written and the target it resolved to; here the two are the
    // same value.
    EXPECT_EQ(UnescapeBytes(xml.Eval(("string(" + at + "/@name)").c_str())),
              kHostile[i] + " -> " + kHostile[i]);
    EXPECT_EQ(UnescapeBytes(xml.Eval(("string(" + at + "/failure/@message)").c_str())),
              "line " + std::to_string(i + 1) + ":" +
                  std::to_string(kColumnOfFirst + static_cast<int32_t>(i)) + ": broken link " +
                  kHostile[i]);
  }
  EXPECT_EQ(xml.Eval("string(//testcase[skipped/@type='unreadable']/@classname)"),
            "example/locked/");
  // The class name above carries the path base, while the message stays relative to the site root.
  EXPECT_EQ(xml.Eval("string(//testcase[skipped/@type='unreadable']/skipped/@message)"),
            "unreadable: locked/: Permission denied");
  EXPECT_EQ(UnescapeBytes(xml.Eval(
                "string(//testcase[failure/@type='unconfirmed-external-link']/failure/@message)")),
            "line 5:3: unconfirmed: http://example.com/\xff (" + kUnconfirmedReason + ")");
  EXPECT_EQ(xml.Eval("string(//property[@name='vestrel.version']/@value)"), VESTREL_VERSION);
  // A full table belongs to no page and is no case, so it has to be found in the suite's output
  // text.
  EXPECT_NE(xml.Eval("string(//testsuite[@name='pages']/system-out)").find("page queue table full"),
            std::string::npos);
  EXPECT_NE(xml.Eval("string(//testsuite[@name='external links']/system-out)")
                .find("external link: example/index.html:6:6: https://example.org/ok"),
            std::string::npos);
}

// A page read without findings is one passing case; a page with several is
// a case per finding (a reader shows one failure of a case); the target of a
// broken link, never read, is no case.
TEST(JunitReportTest, APassingCasePerCleanPageAndNoneForAMissingOne) {
  // Two pages are read: the index with two broken links, and a.html with none.
  ReportCollector collector(kRoot + "index.html", CheckOptions{}, "/srv/www/");
  collector.CheckStarted();
  // Reported before its findings, as the checker would: a page counts as read whether or not
  // findings follow.
  collector.PageRead(kRoot + "index.html");
  collector.BrokenLink(kRoot + "index.html", 2, 1, kRoot + "gone.html", "gone.html");
  collector.BrokenLink(kRoot + "index.html", 5, 1, kRoot + "img/x.png", "img/x.png");
  collector.PageRead(kRoot + "a.html");
  collector.CheckEnded();
  const std::string text = WriteJunit(collector.model());
  const XmlDoc xml(text);
  ASSERT_NE(xml.doc, nullptr) << text;
  EXPECT_EQ(xml.Eval("count(//testsuite)"), "1");
  // Two failing cases for the index and one passing case for a.html. The index gets no passing
  // case besides its failures.
  EXPECT_EQ(xml.Eval("count(//testcase)"), "3");
  EXPECT_EQ(xml.Eval("string(//testcase[1]/@name)"), "gone.html -> gone.html");
  EXPECT_EQ(xml.Eval("string(//testcase[2]/@name)"), "img/x.png -> img/x.png");
  EXPECT_EQ(xml.Eval("count(//testcase[@classname='example/index.html'][failure])"), "2");
  // A page without findings has a single case with the fixed name "links", since there is no link
  // to name it by.
  EXPECT_EQ(xml.Eval("count(//testcase[@classname='example/a.html'][@name='links'][not(*)])"), "1");
  // The missing target appears in a case's name but must not appear as a page, or a file that does
  // not exist would count as checked.
  EXPECT_EQ(xml.Eval("count(//testcase[contains(@classname, 'gone')])"), "0");
  EXPECT_EQ(xml.Eval("string(/testsuites/@failures)"), "2");
  EXPECT_EQ(xml.Eval("string(/testsuites/@tests)"), "3");
}

// The runner reads the log line by line and takes commands from it, so a value that breaks a line
// or a field would change what it reads. The test takes each error command apart again and
// compares the fields.
TEST(GithubReportTest, OneEscapedCommandPerFinding) {
  const ReportModel model = HostileModel();
  const std::string text = WriteGithub(model);
  ASSERT_TRUE(IsUtf8(text));
  // No control byte reaches the log but the line ends: ESC would start a
  // terminal sequence, CR or LF end the command.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == '\n' || byte == '\t' || (byte >= 0x20 && byte != 0x7F)) << int{byte};
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Counts the error commands so far and doubles as the index of the finding, from which line and
  // column follow.
  size_t errors = 0;
  for (const std::string& line : lines) {
    if (!line.starts_with("::error file=")) continue;
    // ::error file=F[,line=N,col=C],title=T::message, where F and T hold no ':' or
    // ',' (escaped).
    const size_t end = line.find("::", 2);
    ASSERT_NE(end, std::string::npos) << line;
    // The prefix "::error file=" is 13 characters long, so this is the text from the file name up
    // to the closing "::".
    const std::string properties = line.substr(13, end - 13);
    // Searched from the back, because the title is the last property.
    const size_t title = properties.rfind(",title=");
    ASSERT_NE(title, std::string::npos) << line;
    EXPECT_EQ(properties.substr(title + 7).find_first_of(":,"), std::string::npos);
    const std::string file = properties.substr(0, properties.find(','));
    EXPECT_EQ(file.find(':'), std::string::npos) << line;
    // Every target has one page: in report order, relative to the working
    // directory /srv/www/.
    EXPECT_EQ(file.find("example/p/"), 0u) << file;
    // The part between the file and the title. For the first error it is ",line=1,col=11".
    EXPECT_EQ(properties.substr(file.size(), title - file.size()),
              ",line=" + std::to_string(errors + 1) +
                  ",col=" + std::to_string(kColumnOfFirst + static_cast<int32_t>(errors)));
    ++errors;
  }
  // GitHub's budget; the last broken link, the fragment and the orphan
  // page's link are counted in a notice.
  EXPECT_EQ(errors, 10u);
  // No job summary was written in this test, so the notice sends the reader to the JSON report for
  // the rest.
  EXPECT_NE(text.find("::notice title=More findings::GitHub shows 10 annotations of each level "
                      "per step: 3 more errors are not annotated: run vestrel-check with "
                      "--format json for all\n"),
            std::string::npos)
      << text;
  // GitHub's escaping: the property keeps no ":" or ","; control bytes are
  // shown as the text report shows them.
  EXPECT_NE(text.find("file=example/p/gh%2525%3A%2C%3A%3Aerror%3A%3Ax.html,line=10,col=20"),
            std::string::npos);
  // In a message the line ends are shown as escapes, while the tab stays as it is.
  EXPECT_NE(text.find("new\\x0Aline\\x0Dret\ttab.html"), std::string::npos);
  EXPECT_NE(text.find("file=example/p/ctl\\x01\\x1F\\x7F\\x00nul.html"), std::string::npos);
  EXPECT_NE(text.find("::warning file=example/index.html,line=4,col=5,title=File URL::"),
            std::string::npos);
  // An unused file has no position, so the title follows the file name directly.
  EXPECT_NE(text.find("::notice file=example/sjis\\x93\\xFA\\x96{.html,title=Unused file::"),
            std::string::npos);
  EXPECT_NE(
      text.find("::warning file=example/index.html,line=5,col=3,title=Unconfirmed external link::"),
      std::string::npos);
  // A full table concerns no file, so the command has a title and no file property.
  EXPECT_NE(text.find("::warning title=Table full::The page queue is full at 10 entries\n"),
            std::string::npos);
}

/// How often `what` occurs in `text`.
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Moves on by one character after each match, so overlapping matches count as well.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Opened as binary so that sizes and line ends are those on disk. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A site of 30 broken targets, target N linked from N % 4 + 1 pages, and
/// 12 file URLs and 12 unused files.
ReportModel ManyTargetsModel() {
  // Built for the budget tests: more findings of each level than GitHub shows, and targets with
  // different numbers of links so that their order can be checked.
  ReportCollector collector(kRoot + "index.html", {.listUnused = true});
  collector.CheckStarted();
  for (int32_t target = 0; target < 30; ++target) {
    // Target t0 is linked from one page and t3 from four, then it starts over. The first 28
    // targets give 70 links, t28 and t29 add 1 and 2: 73 in all.
    for (int32_t page = 0; page <= target % 4; ++page) {
      const std::string name = "t" + std::to_string(target) + ".html";
      collector.BrokenLink(kRoot + "p" + std::to_string(page) + ".html", target, 1, kRoot + name,
                           name);
    }
  }
  for (int32_t i = 0; i < 12; ++i)
    collector.FileUrlWarning(kRoot + "index.html", i, 1, "file:///f" + std::to_string(i));
  collector.ScanEnded({.ran = true, .pagesScanned = 4});
  // Filled completely before the views are taken: a vector that grows moves its strings and would
  // leave earlier views dangling.
  std::vector<std::string> unused;
  for (int32_t i = 0; i < 12; ++i) unused.push_back(kRoot + "u" + std::to_string(i) + ".gif");
  const std::vector<std::string_view> files(unused.begin(), unused.end());
  collector.UnusedEntries(files, {});
  collector.CheckEnded();
  return collector.model();
}

// Writes the job summary first and hands its outcome to WriteGithub, because the closing notice
// has to say where the remaining findings can be read.
TEST(GithubReportTest, AnnotationsWithinTheBudgetTheRestInTheJobSummary) {
  const ReportModel model = ManyTargetsModel();
  testing::TempDir dir;
  // The runner's file, which holds what the step wrote before.
  const std::string summaryFile = dir.Write("step_summary", "earlier\n");
  std::string why;
  // The outcome says how much of the report the file holds. The last argument receives the reason
  // if it could not be written, and is printed when the check fails.
  const JobSummary holds = AppendJobSummary(model, summaryFile, why);
  EXPECT_EQ(holds, JobSummary::kWhole) << why;
  const std::string text = WriteGithub(model, holds);
  EXPECT_EQ(Occurrences(text, "::error "), 10u);
  EXPECT_EQ(Occurrences(text, "::warning "), 10u);
  EXPECT_EQ(Occurrences(text, "::notice "), 10u);
  // The targets on four pages first, in report order: t3, t7, ..., t27,
  // then those on three pages: t2, t6.
  const char* kFirst[] = {"t3", "t7", "t11", "t15", "t19", "t23", "t27", "t2", "t6"};
  size_t from = 0;
  for (const char* target : kFirst) {
    const size_t at = text.find("::error file=/srv/www/example/p0.html,line=" +
                                std::to_string(std::stoi(target + 1) + 1) + ",");
    ASSERT_NE(at, std::string::npos) << target;
    // Each target must stand at or after the end of the search before it, which proves the order
    // and not just the presence.
    EXPECT_GE(at, from) << target;
    from = at + 1;
  }
  // One annotation stands for the whole target: the first of its four links is shown and the other
  // three are counted.
  EXPECT_NE(text.find("Broken link 't3.html': t3.html does not exist (and 3 more links to it)"),
            std::string::npos);
  // 30 targets, 73 links: 63 errors, 2 warnings and 3 notices left out.
  EXPECT_NE(text.find("::notice title=More findings::GitHub shows 10 annotations of each level "
                      "per step: 63 more errors, 2 more warnings and 3 more notices are in "
                      "the job summary\n"),
            std::string::npos)
      << text;

  const std::string summary = ReadFile(summaryFile);
  // The earlier content stays untouched in front, with an empty line before the new heading.
  ASSERT_TRUE(summary.starts_with("earlier\n\n## vestrel-check ")) << summary;
  EXPECT_NE(summary.find("| Broken links | 73 |"), std::string::npos);
  EXPECT_NE(summary.find("| File URL warnings | 12 |"), std::string::npos);
  // Each target with its pages, as many as it has.
  EXPECT_NE(summary.find("- `t3.html` (4 links)\n  - `/srv/www/example/p0.html`, line 4\n"
                         "  - `/srv/www/example/p1.html`, line 4\n"),
            std::string::npos)
      << summary;
  // The indented items are the 73 links under their targets and the 12 file URLs, so none is
  // missing. Unused files are items without indent, counted on the next line.
  EXPECT_EQ(Occurrences(summary, "\n  - "), 73u + 12u);
  EXPECT_EQ(Occurrences(summary, "\n- `u"), 12u);
  EXPECT_EQ(summary.find("left out"), std::string::npos);

  // Appended again, not replaced.
  EXPECT_EQ(AppendJobSummary(model, summaryFile, why), JobSummary::kWhole);
  // The summary begins with "earlier" and an empty line; without them it is one complete report,
  // which must follow the first after an empty line.
  EXPECT_EQ(ReadFile(summaryFile),
            summary + "\n" + summary.substr(std::string("earlier\n\n").size()));
}

TEST(GithubReportTest, JobSummaryCutWithinTheLimit) {
  ReportModel model = HostileModel();
  // Each of the 20,000 links has a target name of more than 200 bytes, so the full summary would
  // take over 4,000,000 bytes, well past the limit of 1 MiB.
  const std::string longName(200, 'n');
  for (int32_t i = 0; i < 20000; ++i) {
    model.brokenLinks.push_back(
        {kRoot + "many/" + std::to_string(i), i, 1, kRoot + longName + std::to_string(i), "x"});
  }
  // Every finding that the summary would list; the 1 stands for the unconfirmed external link.
  const size_t total = model.brokenLinks.size() + model.missingFragments.size() +
                       model.orphanBrokenLinks.size() + model.fileUrlWarnings.size() + 1 +
                       model.unusedFiles.size() + model.unusedDirs.size();
  JobSummary holds = JobSummary::kNone;
  const std::string summary = GithubJobSummary(model, kJobSummaryLimit, holds);
  EXPECT_EQ(holds, JobSummary::kCut);
  EXPECT_LE(summary.size(), kJobSummaryLimit);
  // The cut must use the room it has: less than 1000 bytes may be left over.
  EXPECT_GT(summary.size(), kJobSummaryLimit - 1000);
  // Only indented items are counted. The number in the closing line must be the total minus these,
  // so what is shown and what is left out add up.
  const size_t listed = Occurrences(summary, "\n  - ");
  EXPECT_TRUE(summary.ends_with(
      "\n_" + std::to_string(total - listed) +
      " findings are left out, within GitHub's limit of 1 MiB on a job summary: run "
      "vestrel-check with `--format json` for all._\n"))
      << summary.substr(summary.size() - 300);
  // For a cut summary the notice has to name both places: the summary for part of the findings and
  // the JSON report for all.
  EXPECT_NE(WriteGithub(model, holds)
                .find("in the job summary as far as it holds them; run "
                      "vestrel-check with --format json for all\n"),
            std::string::npos);

  // What the step wrote before counts against the limit; a full file gets
  // nothing more.
  testing::TempDir dir;
  // Leaves 5000 bytes of room, enough for a part of the report but not for the whole.
  const std::string nearlyFull = dir.Write("near", std::string(kJobSummaryLimit - 5000, 'x'));
  std::string why;
  EXPECT_EQ(AppendJobSummary(model, nearlyFull, why), JobSummary::kCut) << why;
  EXPECT_LE(std::filesystem::file_size(nearlyFull), kJobSummaryLimit);
  // Exactly at the limit already: nothing may be appended, not even the line about left-out
  // findings, so the size stays the same.
  const std::string full = dir.Write("full", std::string(kJobSummaryLimit, 'x'));
  EXPECT_EQ(AppendJobSummary(model, full, why), JobSummary::kNone);
  EXPECT_EQ(std::filesystem::file_size(full), kJobSummaryLimit);
}

TEST(GithubReportTest, JobSummaryThatCannotBeWrittenIsSaid) {
  testing::TempDir dir;
  // A directory cannot be opened to write, even by root.
  std::string why;
  // The failure must come back as kNone together with a reason, so the caller can report it and go
  // on without the summary.
  EXPECT_EQ(AppendJobSummary(HostileModel(), dir.MakeDir("summary"), why), JobSummary::kNone);
  EXPECT_NE(why.find("cannot append the job summary to "), std::string::npos) << why;
}

// Names are shown as Markdown code so that their characters do not act as markup. Bytes that would
// break the line or the encoding are escaped inside it.
TEST(GithubReportTest, JobSummaryShowsValuesInCodeSpans) {
  JobSummary holds = JobSummary::kNone;
  const std::string summary = GithubJobSummary(HostileModel(), kJobSummaryLimit, holds);
  EXPECT_EQ(holds, JobSummary::kWhole);
  ASSERT_TRUE(IsUtf8(summary));
  // The value holds a backtick, so the code span is fenced with two of them; a single one would
  // end at the backtick in the name.
  EXPECT_NE(summary.find("- ``pipe|tick`star*under_.html``\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("- `new\\x0Aline\\x0Dret\ttab.html`\n"), std::string::npos);
  EXPECT_NE(summary.find("``certificate or TLS failure: </script>|`\\x0A\\xFF``"),
            std::string::npos);
  EXPECT_NE(summary.find("**The page queue is full at 10 entries; what did not fit is not "
                         "checked.**"),
            std::string::npos);
}

TEST(GithubReportTest, PlainLinesCarryNoCommandOfTheOlderForm) {
  // The runner reads "##[name]data" anywhere in a line that is no "::"
  // command: a page or a link of the site must not become one.
  ReportCollector collector(kRoot + "index.html", {.listExternal = true});
  collector.CheckStarted();
  // The old command form stands in a page name, in the middle of a URL and after a third "#".
  // Plain listing lines must neutralise it in each of these places.
  const ExternalLink links[] = {
      {kRoot + "##[add-mask]index.html", "http://example.com/##[set-output name=x]y", 1, 4, false},
      {kRoot + "a.html", "http://example.com/###[error]z#[x]", 2, 1, false}};
  collector.ExternalLinksFound(links);
  collector.CheckEnded();
  const std::string text = WriteGithub(collector.model());
  // The decisive check: the opening "##[" occurs nowhere in the whole output.
  EXPECT_EQ(text.find("##["), std::string::npos) << text;
  // Only the bracket after "##" is rewritten, as %5B, so the line stays readable.
  EXPECT_NE(text.find("external link: ##%5Badd-mask]index.html:2:4: "
                      "http://example.com/##%5Bset-output name=x]y\n"),
            std::string::npos)
      << text;
  // With three "#" the last two still form the opening and the bracket is rewritten, while the
  // single "#[" further on is harmless to the runner and stays.
  EXPECT_NE(text.find("http://example.com/###%5Berror]z#[x]\n"), std::string::npos) << text;
}

/// The cells of a table row as GFM splits them: at each pipe that no
/// backslash escapes.
std::vector<std::string> CellsOf(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  // Starts after the pipe that opens the row. What follows the last pipe is dropped, so a closed
  // row gives exactly its cells: "| a | b |" gives two.
  for (size_t i = 1; i < row.size(); ++i) {
    // An escaped pipe belongs to the cell. Both characters are kept and the pipe is skipped, or
    // the next round would take it for a border.
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += "\\|";
      ++i;
    } else if (row[i] == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

// A pipe or a line end that slips out of a value would change the number of cells in its row, so
// each row is compared with the first row of its table.
TEST(MarkdownReportTest, EveryRowHasItsTablesCells) {
  const std::string text = WriteMarkdown(HostileModel());
  ASSERT_TRUE(IsUtf8(text));
  std::istringstream in(text);
  size_t rows = 0;
  size_t columns = 0;
  for (std::string line; std::getline(in, line);) {
    // A line that is no row ends the table. The 0 makes the next row set the number of columns
    // again, since the tables of the report differ in width.
    if (!line.starts_with("| ")) {
      columns = 0;
      continue;
    }
    const size_t cells = CellsOf(line).size();
    if (columns == 0) columns = cells;
    EXPECT_EQ(cells, columns) << line;
    ++rows;
  }
  // Makes sure that the loop saw the rows of the findings and did not pass on a text without
  // tables.
  EXPECT_GT(rows, kHostile.size());
  // Markup of a value stays inside its code span.
  EXPECT_NE(text.find("| `</script><script>alert(1)</script>.html` |"), std::string::npos);
  // Inside a table the pipe needs its backslash even within a code span, because GFM splits the
  // cells before it looks at the code.
  EXPECT_NE(text.find("| ``pipe\\|tick`star*under_.html`` |"), std::string::npos);
  EXPECT_NE(text.find("| Broken links | 11 |"), std::string::npos);
  // One row with all cells of the unconfirmed link: page, place, URL, verdict and reason, each
  // escaped in its own cell.
  EXPECT_NE(text.find("| `index.html` | 5:3 | `http://example.com/\\xFF` | **unconfirmed** | "
                      "``certificate or TLS failure: </script>\\|`\\x0A\\xFF`` |"),
            std::string::npos);
}

TEST(MarkdownReportTest, ValuesAreCodeSpansThatShowThemAsTheyAre) {
  // A code span needs a fence longer than any run of backticks inside it, and a space as padding
  // if the value begins or ends with one: a``b` gets three backticks and a space on each side.
  // Markdown strips one space from both ends if both have one, so " two " is padded as well, while
  // " lead" and a value of nothing but spaces are not.
  const struct {
    std::string value;
    std::string cell;  ///< in a table row
    std::string text;  ///< in a heading
  } kCases[] = {
      {"index.html", "`index.html`", "`index.html`"},
      {"http://127.0.0.1/a_b*c", "`http://127.0.0.1/a_b*c`", "`http://127.0.0.1/a_b*c`"},
      {"a`b", "``a`b``", "``a`b``"},
      {"`lead", "`` `lead ``", "`` `lead ``"},
      {"a``b`", "``` a``b` ```", "``` a``b` ```"},
      {"a|b", "`a\\|b`", "`a|b`"},
      {" two ", "`  two  `", "`  two  `"},
      {"   ", "`   `", "`   `"},
      {" lead", "` lead`", "` lead`"},
      {"new\nline\ttab\r\x7f", "`new\\x0Aline\\x09tab\\x0D\\x7F`",
       "`new\\x0Aline\\x09tab\\x0D\\x7F`"},
      {"ctl\x01 bad\xff", "`ctl\\x01 bad\\xFF`", "`ctl\\x01 bad\\xFF`"},
      {"back\\slash", "`back\\\\slash`", "`back\\\\slash`"},
      {"", "", "`./`"},  // the target is the site root
  };
  for (const auto& [value, cell, text] : kCases) {
    SCOPED_TRACE(value);
    ReportCollector collector(kRoot + "index.html", {.listUnused = false});
    collector.CheckStarted();
    // The value is used as the link and as the end of the target, so it shows up both in a table
    // row and in a heading. The two differ for a pipe, which is escaped in the row alone, and for
    // the empty value.
    collector.BrokenLink(kRoot + "p.html", 0, 1, kRoot + value, value);
    collector.CheckEnded();
    const std::string md = WriteMarkdown(collector.model());
    EXPECT_NE(md.find("\n| `p.html` | 1:1 | " + cell + " |\n"), std::string::npos) << md;
    EXPECT_NE(md.find("\n#### " + text + " — 1 link from 1 page\n"), std::string::npos) << md;
  }
}

// A Markdown report is often pasted where others can read it, so paths are given relative to the
// site or the path base, even for a target outside both.
TEST(MarkdownReportTest, NamesNoDirectoryOfTheMachine) {
  ReportCollector collector(kRoot + "index.html", {}, "/srv/www/");
  collector.CheckStarted();
  collector.BrokenLink(kRoot + "a/p.html", 0, 1, "/srv/other/x.html", "../../other/x.html");
  collector.CheckEnded();
  const std::string under = WriteMarkdown(collector.model());
  EXPECT_NE(under.find("\nSite `example/` — root page `index.html` — "), std::string::npos);
  EXPECT_NE(under.find("| `a/p.html` | 1:1 | `../../other/x.html` |"), std::string::npos);
  EXPECT_NE(under.find("#### `../../other/x.html` — "), std::string::npos);
  // Changes the collector's own model. Without a path base there is nothing to name the site
  // relative to, so the line about the site must leave its directory out.
  collector.model().pathBase.clear();
  const std::string outside = WriteMarkdown(collector.model());
  EXPECT_NE(outside.find("\nRoot page `index.html` — vestrel-check"), std::string::npos);
  for (const std::string& text : {under, outside}) EXPECT_EQ(text.find("/srv/"), std::string::npos);
}

TEST(MarkdownReportTest, BrokenLinksGroupedByTargetTheMostLinkedFirst) {
  ReportCollector collector(kRoot + "index.html", {.listUnused = false});
  collector.CheckStarted();
  // Reported first but linked just once, so the order by number of links differs from the order of
  // the report.
  collector.BrokenLink(kRoot + "a.html", 0, 1, kRoot + "once.html", "once.html");
  // Twelve links spread over four pages by the remainder, so the heading has to count links and
  // pages separately.
  for (int32_t i = 0; i < 12; ++i)
    collector.BrokenLink(kRoot + "p" + std::to_string(i % 4) + ".html", i, 1, kRoot + "often.html",
                         "often.html");
  collector.BrokenLink(kRoot + "b.html", 1, 1, kRoot + "twice.html", "twice.html");
  // Written another way but resolved to the same file: the groups go by target, not by the text of
  // the link.
  collector.BrokenLink(kRoot + "c.html", 2, 1, kRoot + "twice.html", "./twice.html");
  collector.CheckEnded();
  const std::string md = WriteMarkdown(collector.model());
  // A long table is folded behind a summary line, while the tables of two links and of one follow
  // their headings directly.
  const size_t often = md.find(
      "#### `often.html` — 12 links from 4 pages\n\n<details><summary>"
      "12 links</summary>\n\n| Page |");
  const size_t twice = md.find("#### `twice.html` — 2 links from 2 pages\n\n| Page |");
  const size_t once = md.find("#### `once.html` — 1 link from 1 page\n\n| Page |");
  EXPECT_NE(often, std::string::npos) << md;
  EXPECT_LT(often, twice);
  EXPECT_LT(twice, once);
  EXPECT_NE(md.find("\n15 links to 3 targets, the most linked first.\n"), std::string::npos);
  EXPECT_NE(md.find("| `p3.html` | 12:1 | `often.html` |\n\n</details>\n"), std::string::npos);
}

// Writes one large report under several budgets and checks that each stays within its size,
// remains well formed and counts exactly what it left out.
TEST(MarkdownReportTest, StaysWithinItsBudgetAndSaysWhatWasCut) {
  ReportCollector collector(kRoot + "index.html", {}, "/srv/www/");
  collector.CheckStarted();
  for (int32_t i = 0; i < 3000; ++i) {
    // Forty targets with 75 links each, so a cut can fall in the middle of a group.
    const std::string target = "gone/" + std::to_string(i % 40) + ".html";
    collector.BrokenLink(kRoot + "p" + std::to_string(i) + ".html", i, 1, kRoot + target, target);
  }
  std::vector<std::string> files;
  for (int32_t i = 0; i < 500; ++i) files.push_back(kRoot + "unused/" + std::to_string(i));
  const std::vector<std::string_view> names(files.begin(), files.end());
  collector.UnusedEntries(names, {});
  collector.CheckEnded();
  const ReportModel& model = collector.model();
  const std::string whole = WriteMarkdown(model);
  // A budget that just fits must cut nothing and add no note.
  EXPECT_EQ(WriteMarkdown(model, whole.size()), whole);
  EXPECT_EQ(whole.find("Not shown"), std::string::npos);
  // From the smallest budget allowed to one that is a single byte short of the whole report.
  for (const size_t budget :
       {kMarkdownMinBytes, size_t{20000}, kMarkdownMaxBytes, whole.size() - 1}) {
    SCOPED_TRACE(budget);
    const std::string md = WriteMarkdown(model, budget);
    EXPECT_LE(md.size(), budget);
    // The part before the first section, with the summary of counts, is the same under each
    // budget: the cuts fall on the lists and not on the totals.
    EXPECT_EQ(md.substr(0, md.find("\n### ")), whole.substr(0, whole.find("\n### ")));
    // Every folded table is closed, and the rows shown and cut add up.
    EXPECT_EQ(Occurrences(md, "<details>"), Occurrences(md, "</details>"));
    // Rows of broken links start with a page named p and a number, entries of unused files with
    // their directory, so the two counts do not mix.
    const size_t shown = Occurrences(md, "\n| `p");
    const size_t unused = Occurrences(md, "\n- `unused/");
    // If the note is missing, rfind gives npos and substr throws, which fails the test.
    const std::string last = md.substr(md.rfind("\n**Not shown**"));
    EXPECT_TRUE(last.ends_with(". `--max-bytes 0` writes them all.\n")) << last;
    EXPECT_TRUE(last.starts_with("\n**Not shown**, to stay within `--max-bytes " +
                                 std::to_string(budget) + "`: "))
        << last;
    // With a large budget the broken links may all fit, and then the note must not be expected to
    // mention them.
    if (shown < 3000) {
      EXPECT_NE(last.find("broken links " + std::to_string(3000 - shown) + " of 3000"),
                std::string::npos)
          << last;
    }
    // Unused files are the last list, so even the budget that is one byte short has to drop some
    // of them.
    EXPECT_LT(unused, 500u);
    EXPECT_NE(last.find("unused files " + std::to_string(500 - unused) + " of 500."),
              std::string::npos)
        << last;
  }
}

TEST(HtmlReportTest, SelfContainedAndEveryValueEscaped) {
  const std::string text = WriteHtml(HostileModel());
  ASSERT_TRUE(IsUtf8(text));
  // Its own script only: a value's </script> cannot close it or open another.
  const auto occurrences = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // One opening and one closing tag in the whole page, although several values contain both: those
  // must have been escaped.
  EXPECT_EQ(occurrences("<script"), 1u);
  EXPECT_EQ(occurrences("</script"), 1u);
  // Nothing is loaded from another file, so the report can be moved or mailed as a single file.
  EXPECT_EQ(text.find("src="), std::string::npos);
  EXPECT_EQ(text.find("http://example.com/\xff"), std::string::npos);
  EXPECT_NE(text.find("http://example.com/\\xFF"), std::string::npos);
  // Both kinds of quotes are escaped besides the brackets and the ampersand, because values also
  // stand in attributes.
  EXPECT_NE(text.find("q&quot;uote&#39;&lt;&amp;&gt;.html"), std::string::npos);
  // The other control bytes are shown as escapes, but 0x7F is written as it is, unlike in the
  // GitHub report.
  EXPECT_NE(text.find("ctl\\x01\\x1F\x7f\\x00nul.html"), std::string::npos);
  EXPECT_NE(text.find("id=\"filter\""), std::string::npos);
  // Pages relative to the site root, the summary ahead of the findings.
  EXPECT_NE(text.find("<code>p/]]&gt;cdata.html</code>"), std::string::npos);
  EXPECT_LT(text.find("id=\"summary\""), text.find("id=\"broken-links\""));
  EXPECT_NE(text.find("<td class=\"num\">8:9</td>"), std::string::npos);  // the missing fragment
}

TEST(HtmlReportTest, GroupsByPageAndByTargetEachLinkedToItsFile) {
  ReportModel model = HostileModel();
  // Two more links to one target: it heads the view by target.
  const std::string target = kRoot + kHostile[5];
  for (int32_t i = 0; i < 2; ++i)
    model.brokenLinks.push_back({kRoot + "q" + std::to_string(i) + ".html", i, 1, target, "x"});
  const std::string text = WriteHtml(model);
  // The wrapper takes over the document and frees it at the end of the test.
  const XmlDoc html(htmlReadMemory(text.data(), static_cast<int>(text.size()), "report.html",
                                   "utf-8",
                                   HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
  ASSERT_NE(html.doc, nullptr);
  const size_t links = kHostile.size() + 2;
  const std::string section = "//details[@id='broken-links']";
  const auto eval = [&](const std::string& expr) { return html.Eval(expr.c_str()); };
  EXPECT_EQ(eval("string(" + section + "/summary//span[@data-count='broken-links'])"),
            std::to_string(links));
  EXPECT_EQ(eval("string(//table[@id='summary']//td[@data-count='broken-links'])"),
            std::to_string(links));
  // The same rows in both views: a group per page, a group per target.
  const std::string byPage =
      "(" + section + "/div[@class='by-page']/div[@class='chunk']/details[@class='group'])";
  // The parentheses matter: a position such as [1] then picks from all groups in document order,
  // where without them it would pick the first group of each chunk.
  const std::string byTarget =
      "(" + section + "/div[@class='by-target']/div[@class='chunk']/details[@class='group'])";
  // Every link comes from a page of its own, so there are 13 groups by page, but only 11 by
  // target, as three links share one. Both views hold the same 13 rows.
  EXPECT_EQ(eval("count(" + byPage + ")"), std::to_string(links));
  EXPECT_EQ(eval("count(" + byTarget + ")"), std::to_string(kHostile.size()));
  EXPECT_EQ(eval("count(" + byPage + "//tr[@class='finding'])"), std::to_string(links));
  EXPECT_EQ(eval("count(" + byTarget + "//tr[@class='finding'])"), std::to_string(links));
  EXPECT_EQ(eval("string(" + byTarget + "[1]/summary/span[@class='count'])"), "3");
  // Each name links to its file: the bytes of its path, percent-encoded.
  const auto fileOf = [&](const std::string& link) {
    const std::string uri = eval("string(" + link + "/@href)");
    EXPECT_TRUE(uri.starts_with("file:///")) << uri;
    // The colon is allowed here, unlike in the SARIF test, because of the "file:" at the start.
    EXPECT_EQ(uri.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                    "0123456789._~/%-:"),
              std::string::npos)
        << uri;
    return PercentDecoded(uri.substr(std::string_view("file://").size()));
  };
  for (size_t i = 0; i < kHostile.size(); ++i) {
    // Pages are listed in the order of the report when each has the same number of links, so group
    // i + 1 belongs to value i.
    EXPECT_EQ(fileOf(byPage + "[" + std::to_string(i + 1) + "]/summary/a"),
              kRoot + "p/" + kHostile[i]);
    EXPECT_EQ(fileOf(byPage + "[" + std::to_string(i + 1) + "]//tr[@class='finding']/td[3]/a"),
              kRoot + kHostile[i]);
  }
  EXPECT_EQ(fileOf(byTarget + "[1]/summary/a"), target);
  // Rows within a group keep the order of the findings: the model's own link, then q0, then q1.
  EXPECT_EQ(fileOf(byTarget + "[1]//tr[@class='finding'][3]/td[1]/a"), kRoot + "q1.html");
  EXPECT_EQ(fileOf("//details[@id='unused-files']//tr[@class='finding']/td/a"),
            kRoot + kHostile[4]);
  // A policy that fetches nothing and runs only the report's own script.
  EXPECT_TRUE(eval("string(//meta[@http-equiv='Content-Security-Policy']/@content)")
                  .starts_with("default-src 'none'; "));
}

}  // namespace
}  // namespace vestrel::report
