// Every writer over a model full of hostile values: each report must parse
// as its format and give back the values, lines counted from 1.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "report/report_format.h"
#include "report/report_model.h"
#include "report/text_escape.h"

namespace vestrel::report {
namespace {

using nlohmann::json;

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

// The reason of the unconfirmed verdict: libcurl's words may hold anything.
const std::string kUnconfirmedReason = "certificate or TLS failure: </script>|`\n\xff";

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
    collector.BrokenLink(kRoot + "p/" + value, line, kRoot + value, value);
    ++line;
  }
  collector.FileUrlWarning(kRoot + "index.html", 3, "file:///C:/" + kHostile[0]);
  collector.TableFull(FullTable::kPageQueue, 10);
  CheckSummary summary{.ran = true, .pagesScanned = 2, .brokenLinks = line, .externalLinks = 2};
  collector.ScanEnded(summary);
  const std::string unusedFile = kRoot + kHostile[4];
  const std::string unusedDir = kRoot + "d\x93/";
  const std::string_view files[] = {unusedFile};
  const std::string_view dirs[] = {unusedDir};
  collector.UnusedEntries(files, dirs);
  const LinkFinding fragment{kRoot + "index.html", 7, kHostile[2] + "#x", kHostile[2] + "#x"};
  collector.MissingFragments(std::span(&fragment, 1));
  const LinkFinding orphan{kRoot + "orphan\x8e.html", 0, kRoot + kHostile[1], kHostile[1]};
  collector.OrphanPageBrokenLinks(std::span(&orphan, 1));
  const ExternalLink externals[] = {{kRoot + "index.html", "http://example.com/\xff", 4, false, {}},
                                    {kRoot + "index.html", "https://example.org/ok", 5, false, {}}};
  collector.ExternalLinksFound(externals);
  collector.CheckEnded();
  collector.VerificationStarted();
  ExternalLink verified = externals[0];
  verified.reason = kUnconfirmedReason;
  collector.LinkVerified(verified);
  verified = externals[1];
  verified.confirmed = true;
  collector.LinkVerified(verified);
  collector.VerificationEnded(false);
  ReportModel model = collector.model();
  model.scannedPages = {kRoot + "index.html", kRoot + "p/" + kHostile[0]};
  return model;
}

/// True when `text` is valid UTF-8 (EscapeBytes leaves it unchanged, but for
/// backslashes).
bool IsUtf8(const std::string& text) {
  std::string noBackslash = text;
  std::erase(noBackslash, '\\');
  return EscapeBytes(noBackslash) == noBackslash;
}

TEST(JsonReportTest, CarriesEveryFindingWithLinesFromOne) {
  const ReportModel model = HostileModel();
  const std::string text = WriteJson(model);
  ASSERT_TRUE(IsUtf8(text));
  const json report = json::parse(text);
  // The layout of nlohmann-json's dump(2), which the report has always had.
  EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2) + "\n", text);
  EXPECT_EQ(report["schemaVersion"], "1.3");
  EXPECT_EQ(report["tool"]["version"], VESTREL_VERSION);
  ASSERT_EQ(report["brokenLinks"].size(), kHostile.size());
  for (size_t i = 0; i < kHostile.size(); ++i) {
    const json& link = report["brokenLinks"][i];
    EXPECT_EQ(link["line"], i + 1);
    EXPECT_EQ(UnescapeBytes(link["link"].get<std::string>()), kHostile[i]);
    EXPECT_EQ(UnescapeBytes(link["target"]["relative"].get<std::string>()), kHostile[i]);
    EXPECT_EQ(UnescapeBytes(link["target"]["path"].get<std::string>()), kRoot + kHostile[i]);
    EXPECT_EQ(UnescapeBytes(link["page"]["relative"].get<std::string>()), "p/" + kHostile[i]);
  }
  EXPECT_EQ(report["fileUrlWarnings"][0]["line"], 4);
  EXPECT_EQ(report["tableFull"][0]["table"], "pageQueue");
  // The check ended, but the full page queue left pages out.
  EXPECT_EQ(report["summary"]["completed"], false);
  EXPECT_EQ(report["unusedFiles"][0]["relative"], "sjis\\x93\\xFA\\x96{.html");
  EXPECT_EQ(report["unusedDirectories"][0]["relative"], "d\\x93/");
  EXPECT_EQ(report["missingFragments"][0]["line"], 8);
  EXPECT_EQ(report["orphanBrokenLinks"][0]["page"]["relative"], "orphan\\x8E.html");
  EXPECT_EQ(report["externalLinks"].size(), 2u);
  EXPECT_EQ(report["verification"]["links"][0]["confirmed"], false);
  EXPECT_EQ(report["verification"]["links"][1]["confirmed"], true);
  EXPECT_EQ(UnescapeBytes(report["verification"]["links"][0]["reason"].get<std::string>()),
            kUnconfirmedReason);
  EXPECT_FALSE(report["verification"]["links"][1].contains("reason"));
  EXPECT_EQ(report["summary"]["unconfirmedLinks"], 1);
  EXPECT_EQ(report["summary"]["pagesScanned"], 2);
  EXPECT_EQ(report["pagesScanned"].size(), 2u);
}

TEST(JsonReportTest, SectionsOfOptionsNotUsedAreLeftOut) {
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
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  WriteReport(format, model, file);
  EXPECT_EQ(std::ferror(file), 0);
  std::string text(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  EXPECT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
  std::fclose(file);
  return text;
}

TEST(WriteReportTest, WritesEachFormatWhole) {
  // Enough findings for the JSON report to go out in several pieces.
  ReportModel model = HostileModel();
  const std::vector<std::string> values(kHostile.begin(), kHostile.end() - 1);
  for (int32_t i = 0; i < 3000; ++i) {
    const std::string& value = values[static_cast<size_t>(i) % values.size()];
    model.brokenLinks.push_back({kRoot + "many/" + value, i, kRoot + value, value});
  }
  const struct {
    ReportFormat format;
    std::string (*write)(const ReportModel&);
  } kFormats[] = {{ReportFormat::kJson, WriteJson},         {ReportFormat::kSarif, WriteSarif},
                  {ReportFormat::kJunit, WriteJunit},       {ReportFormat::kGithub, WriteGithub},
                  {ReportFormat::kMarkdown, WriteMarkdown}, {ReportFormat::kHtml, WriteHtml}};
  for (const auto& [format, write] : kFormats) {
    const std::string whole = write(model);
    EXPECT_EQ(WrittenToFile(format, model), whole) << static_cast<int>(format);
  }
  EXPECT_GT(WriteJson(model).size(), 4u * 64 * 1024);
}

/// The bytes a percent-encoded URI path stands for.
std::string PercentDecoded(const std::string& uri) {
  std::string out;
  for (size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] == '%' && i + 2 < uri.size()) {
      out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += uri[i];
    }
  }
  return out;
}

TEST(SarifReportTest, ResultsCarryWhatCodeScanningReads) {
  const std::string text = WriteSarif(HostileModel());
  ASSERT_TRUE(IsUtf8(text));
  const json sarif = json::parse(text);
  EXPECT_EQ(sarif["version"], "2.1.0");
  const json& run = sarif["runs"][0];
  EXPECT_EQ(run["tool"]["driver"]["name"], "vestrel-check");
  EXPECT_EQ(run["originalUriBaseIds"]["SITEROOT"]["uri"], "file://" + kRoot);
  std::vector<std::string> ruleIds;
  for (const json& rule : run["tool"]["driver"]["rules"]) ruleIds.push_back(rule["id"]);
  size_t broken = 0;
  for (const json& result : run["results"]) {
    ASSERT_NE(std::find(ruleIds.begin(), ruleIds.end(), result["ruleId"]), ruleIds.end());
    const json& location = result["locations"][0]["physicalLocation"];
    const std::string uri = location["artifactLocation"]["uri"];
    // A URI reference: no space, no raw byte past ASCII, nothing unescaped.
    EXPECT_EQ(uri.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                    "0123456789._~/%-"),
              std::string::npos)
        << uri;
    EXPECT_EQ(location["artifactLocation"]["uriBaseId"], "SITEROOT");
    if (result["ruleId"] == "broken-link") {
      EXPECT_EQ(result["level"], "error");
      EXPECT_EQ(PercentDecoded(uri), "p/" + kHostile[broken]);
      EXPECT_EQ(location["region"]["startLine"], broken + 1);
      EXPECT_FALSE(result["message"]["text"].get<std::string>().empty());
      ++broken;
    } else if (result["ruleId"] == "unused-file") {
      EXPECT_EQ(result["level"], "note");
      EXPECT_EQ(PercentDecoded(uri), kHostile[4]);
      EXPECT_FALSE(location.contains("region"));
    } else if (result["ruleId"] == "missing-fragment" || result["ruleId"] == "orphan-broken-link") {
      EXPECT_EQ(result["level"], "error");
    }
  }
  EXPECT_EQ(broken, kHostile.size());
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

TEST(SarifReportTest, PagesOutsideTheSiteRootGetAFileUri) {
  ReportCollector collector(kRoot + "index.html", {});
  collector.CheckStarted();
  collector.BrokenLink("/srv/other/a b.html", 0, "/srv/other/x.html", "x.html");
  const json sarif = json::parse(WriteSarif(collector.model()));
  const json& artifact =
      sarif["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["artifactLocation"];
  EXPECT_EQ(artifact["uri"], "file:///srv/other/a%20b.html");
  EXPECT_FALSE(artifact.contains("uriBaseId"));
}

struct XmlDoc {
  explicit XmlDoc(const std::string& text)
      : doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), "report.xml", nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {}
  ~XmlDoc() { xmlFreeDoc(doc); }
  /// The string value of an XPath expression.
  std::string Eval(const char* expr) const {
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expr, context);
    xmlChar* value = xmlXPathCastToString(result);
    std::string text = reinterpret_cast<const char*>(value);
    xmlFree(value);
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return text;
  }
  xmlDocPtr doc;
};

// The counts a JUnit reader takes: a case per finding, each with one result,
// and the totals those of the cases.
TEST(JunitReportTest, ACaseForEachFindingAndTotalsOfCases) {
  ReportModel model = HostileModel();
  model.unreadable.push_back({kRoot + "locked/", "Permission denied"});
  const std::string text = WriteJunit(model);
  const XmlDoc xml(text);
  ASSERT_NE(xml.doc, nullptr) << text.substr(0, 2000);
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
  EXPECT_EQ(xml.Eval("count(//testcase[count(*) > 1])"), "0");
  EXPECT_EQ(xml.Eval("count(//testcase[not(@time)])"), "0");
  EXPECT_EQ(xml.Eval("count(//@file)"), "0");
  for (const char* count : {"tests", "failures", "skipped"}) {
    SCOPED_TRACE(count);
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
  EXPECT_EQ(xml.Eval("string(/testsuites/@failures)"), std::to_string(kHostile.size() + 3));

  // The page as CI resolves it, the link as written and its target.
  for (size_t i = 0; i < kHostile.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string at = "//testcase[failure/@type='broken-link'][" + std::to_string(i + 1) + "]";
    EXPECT_EQ(UnescapeBytes(xml.Eval(("string(" + at + "/@classname)").c_str())),
              "example/p/" + kHostile[i]);
    EXPECT_EQ(UnescapeBytes(xml.Eval(("string(" + at + "/@name)").c_str())),
              kHostile[i] + " -> " + kHostile[i]);
    EXPECT_EQ(UnescapeBytes(xml.Eval(("string(" + at + "/failure/@message)").c_str())),
              "line " + std::to_string(i + 1) + ": broken link " + kHostile[i]);
  }
  EXPECT_EQ(xml.Eval("string(//testcase[skipped/@type='unreadable']/@classname)"),
            "example/locked/");
  EXPECT_EQ(xml.Eval("string(//testcase[skipped/@type='unreadable']/skipped/@message)"),
            "unreadable: locked/: Permission denied");
  EXPECT_EQ(UnescapeBytes(xml.Eval(
                "string(//testcase[failure/@type='unconfirmed-external-link']/failure/@message)")),
            "line 5: unconfirmed: http://example.com/\xff (" + kUnconfirmedReason + ")");
  EXPECT_EQ(xml.Eval("string(//property[@name='vestrel.version']/@value)"), VESTREL_VERSION);
  EXPECT_NE(xml.Eval("string(//testsuite[@name='pages']/system-out)").find("page queue table full"),
            std::string::npos);
  EXPECT_NE(xml.Eval("string(//testsuite[@name='external links']/system-out)")
                .find("external link: example/index.html:6: https://example.org/ok"),
            std::string::npos);
}

// A page read without findings is one passing case; a page with several is
// a case per finding (a reader shows one failure of a case); the target of a
// broken link, never read, is no case.
TEST(JunitReportTest, APassingCasePerCleanPageAndNoneForAMissingOne) {
  ReportCollector collector(kRoot + "index.html", CheckOptions{}, "/srv/www/");
  collector.CheckStarted();
  collector.PageRead(kRoot + "index.html");
  collector.BrokenLink(kRoot + "index.html", 2, kRoot + "gone.html", "gone.html");
  collector.BrokenLink(kRoot + "index.html", 5, kRoot + "img/x.png", "img/x.png");
  collector.PageRead(kRoot + "a.html");
  collector.CheckEnded();
  const std::string text = WriteJunit(collector.model());
  const XmlDoc xml(text);
  ASSERT_NE(xml.doc, nullptr) << text;
  EXPECT_EQ(xml.Eval("count(//testsuite)"), "1");
  EXPECT_EQ(xml.Eval("count(//testcase)"), "3");
  EXPECT_EQ(xml.Eval("string(//testcase[1]/@name)"), "gone.html -> gone.html");
  EXPECT_EQ(xml.Eval("string(//testcase[2]/@name)"), "img/x.png -> img/x.png");
  EXPECT_EQ(xml.Eval("count(//testcase[@classname='example/index.html'][failure])"), "2");
  EXPECT_EQ(xml.Eval("count(//testcase[@classname='example/a.html'][@name='links'][not(*)])"), "1");
  EXPECT_EQ(xml.Eval("count(//testcase[contains(@classname, 'gone')])"), "0");
  EXPECT_EQ(xml.Eval("string(/testsuites/@failures)"), "2");
  EXPECT_EQ(xml.Eval("string(/testsuites/@tests)"), "3");
}

TEST(GithubReportTest, OneEscapedCommandPerFinding) {
  const ReportModel model = HostileModel();
  const std::string text = WriteGithub(model);
  ASSERT_TRUE(IsUtf8(text));
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  size_t errors = 0;
  for (const std::string& line : lines) {
    if (!line.starts_with("::error file=")) continue;
    // ::error file=F[,line=N],title=T::message, where F and T hold no ':' or
    // ',' (escaped) and the message no line end.
    const size_t end = line.find("::", 2);
    ASSERT_NE(end, std::string::npos) << line;
    const std::string properties = line.substr(13, end - 13);
    const size_t title = properties.rfind(",title=");
    ASSERT_NE(title, std::string::npos) << line;
    EXPECT_EQ(properties.substr(title + 7).find_first_of(":,"), std::string::npos);
    const std::string file = properties.substr(0, properties.find(','));
    EXPECT_EQ(file.find(':'), std::string::npos) << line;
    if (errors < kHostile.size()) {
      // Relative to the working directory /srv/www/.
      EXPECT_EQ(file.find("example/p/"), 0u) << file;
      EXPECT_EQ(properties.substr(file.size(), title - file.size()),
                ",line=" + std::to_string(errors + 1));
    }
    ++errors;
  }
  EXPECT_EQ(errors, kHostile.size() + 2);  // and the fragment and the orphan page
  // GitHub's escaping: the property keeps no ":" or ","; the message no CR or LF.
  EXPECT_NE(text.find("file=example/p/gh%2525%3A%2C%3A%3Aerror%3A%3Ax.html,line=10"),
            std::string::npos);
  EXPECT_NE(text.find("new%0Aline%0Dret\ttab.html"), std::string::npos);
  EXPECT_NE(text.find("::warning file=example/index.html,line=4,title=File URL::"),
            std::string::npos);
  EXPECT_NE(text.find("::notice file=example/sjis\\x93\\xFA\\x96{.html,title=Unused file::"),
            std::string::npos);
  EXPECT_NE(text.find("::warning file=example/index.html,line=5,title=Unconfirmed external link::"),
            std::string::npos);
}

TEST(GithubReportTest, PlainLinesCarryNoCommandOfTheOlderForm) {
  // The runner reads "##[name]data" anywhere in a line that is no "::"
  // command: a page or a link of the site must not become one.
  ReportCollector collector(kRoot + "index.html", {.listExternal = true});
  collector.CheckStarted();
  const ExternalLink links[] = {
      {kRoot + "##[add-mask]index.html", "http://example.com/##[set-output name=x]y", 1, false},
      {kRoot + "a.html", "http://example.com/###[error]z#[x]", 2, false}};
  collector.ExternalLinksFound(links);
  collector.CheckEnded();
  const std::string text = WriteGithub(collector.model());
  EXPECT_EQ(text.find("##["), std::string::npos) << text;
  EXPECT_NE(text.find("external link: ##%5Badd-mask]index.html:2: "
                      "http://example.com/##%5Bset-output name=x]y\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("http://example.com/###%5Berror]z#[x]\n"), std::string::npos) << text;
}

TEST(MarkdownReportTest, ValuesStayInTheirTableCells) {
  const std::string text = WriteMarkdown(HostileModel());
  ASSERT_TRUE(IsUtf8(text));
  std::istringstream in(text);
  size_t rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("| ")) continue;
    // Cells are split by the pipes no backslash escapes.
    size_t cells = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\')
        ++i;
      else if (line[i] == '|')
        ++cells;
    }
    EXPECT_TRUE(cells == 3 || cells == 4 || cells == 5) << line;
    for (size_t at = line.find('`'); at != std::string::npos; at = line.find('`', at + 1))
      EXPECT_EQ(line[at - 1], '\\') << line;
    ++rows;
  }
  EXPECT_GT(rows, kHostile.size());
  EXPECT_NE(text.find("pipe\\|tick\\`star\\*under\\_"), std::string::npos);
  EXPECT_NE(text.find("\\</script\\>"), std::string::npos);
  EXPECT_EQ(text.find("</script>"), std::string::npos);
  EXPECT_NE(text.find("| Broken links | 11 |"), std::string::npos);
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
  EXPECT_EQ(occurrences("<script"), 1u);
  EXPECT_EQ(occurrences("</script"), 1u);
  EXPECT_EQ(text.find("src="), std::string::npos);
  EXPECT_EQ(text.find("http://example.com/\xff"), std::string::npos);
  EXPECT_NE(text.find("http://example.com/\\xFF"), std::string::npos);
  EXPECT_NE(text.find("q&quot;uote&#39;&lt;&amp;&gt;.html"), std::string::npos);
  EXPECT_NE(text.find("ctl\\x01\\x1F\x7f\\x00nul.html"), std::string::npos);
  EXPECT_NE(text.find("id=\"filter\""), std::string::npos);
  // Pages relative to the site root, the summary ahead of the findings.
  EXPECT_NE(text.find("<code>p/]]&gt;cdata.html</code>"), std::string::npos);
  EXPECT_LT(text.find("id=\"summary\""), text.find("id=\"broken-links\""));
  // Grouped by page: one group per page of broken links.
  EXPECT_EQ(occurrences("<div class=\"group\"><h3><code>p/"), kHostile.size());
}

}  // namespace
}  // namespace vestrel::report
