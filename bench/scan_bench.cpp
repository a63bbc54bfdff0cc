// Scanner throughput (bytes_per_second) on pages generated in memory:
//   BM_ScanTypicalPage  about 100 KB of markup (every recognised tag, text,
//                       layout, scripts, XMP, links local, broken and external,
//                       LF and CR LF lines; a link per 300 bytes or so, as in
//                       the generated benchmark sites) repeated to 4 MB;
//   BM_ScanLinkDensePage the same without the text: a link every 70 bytes;
//   BM_ScanMinifiedPage the typical markup written as one line, so every line
//                       locator searches the rest of a 4 MB line;
//   BM_ScanOneLineWPage 50 MB on one line with a W every 100 bytes, each W
//                       starting a window.open search over the rest of it.
// Targets: 300 MB/s or more for the typical page, at least half of that for
// the 50 MB line. Each page's links are extracted, then resolved against a
// small inventory; report lines are formatted, counted and dropped.
//
// The full reading (ExtractHtmlLinks: HTML's tokenizer rules, srcset, CSS,
// anchors) on the same pages:
//   BM_FullScanTypicalPage, BM_FullScanLinkDensePage, BM_FullScanMinifiedPage
//                       the pages above;
//   BM_FullScanOneLineWPage the 50 MB line above;
//   BM_FullScanOneLinePage/25 and /50  the typical markup on one line of 25
//                       and 50 MB: equal MB/s shows time proportional to size.
// Target: 300 MB/s or more for the typical page. Each link's file part is
// resolved (a link to the page itself is not), as resolution will see it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "bench/bench_sinks.h"
#include "engine/check_tables.h"
#include "engine/extract/classic_scanner.h"
#include "engine/extract/html_scanner.h"
#include "engine/link_resolver.h"
#include "engine/text_report.h"

namespace vestrel {
namespace {

constexpr size_t kTypicalBytes = 4 << 20;
constexpr size_t kOneLineBytes = 50 << 20;

// Deterministic pseudo-random choices (a linear congruential generator), so
// every machine scans the same bytes.
class Choices {
 public:
  size_t Next(size_t n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<size_t>(state_ >> 33) % n;
  }

 private:
  uint64_t state_ = 42;
};

std::string Numbered(std::string_view prefix, size_t n, std::string_view suffix) {
  return std::string(prefix) + std::to_string(n) + std::string(suffix);
}

// One line that carries links, of a kind chosen at random: every recognised
// tag, local, broken and external links, fragments, a script, an XMP block.
std::string LinkLine(Choices& c) {
  switch (c.Next(12)) {
    case 0:
      return "<a href=\"" + Numbered("page", c.Next(40), ".html") + "\">" +
             Numbered("Page ", c.Next(40), "</a>");
    case 1:
      return "<img src=\"" + Numbered("img/pic", c.Next(30), ".gif") +
             "\" alt=\"picture\" width=\"120\" height=\"80\">";
    case 2:
      return "<table width=\"100%\" border=0 background=\"img/bg.gif\"><tr><td>";
    case 3:
      return "<form method=post action=\"cgi/form.cgi\"><input type=\"image\" src=\"img/go.gif\">";
    case 4:
      return "<area shape=rect coords=\"0,0,10,10\" href=\"" + Numbered("map", c.Next(5), ".html") +
             "\">";
    case 5:
      return "<a href=\"http://www.example.com/" + Numbered("p", c.Next(100), "\">elsewhere</a>");
    case 6:
      return "<a href=\"" + Numbered("missing", c.Next(20), ".html") +
             "\">gone</a> <a href=\"#top\">top</a>";
    case 7:
      return "<script>function pop(){ window.open('pop.html', 'w', 'width=200'); }</script>";
    case 8:
      return "<!--#exec cgi=\"/cgi-bin/count.cgi\" --> <frame src=\"frame.html\">";
    case 9:
      return "<xmp><a href=\"shown.html\">as text</a></xmp>";
    case 10:
      return "<meta http-equiv=\"refresh\" content=\"30; URL=index.html\">";
    default:
      return "<body bgcolor=white background=\"img/bg.gif\"> <a href=\"mailto:me@example.com\">";
  }
}

// One line without links: a paragraph of text or layout markup.
std::string TextLine(Choices& c) {
  static const char* const kWords[] = {"the",
                                       "site",
                                       "page",
                                       "with",
                                       "new",
                                       "list",
                                       "show",
                                       "we",
                                       "news",
                                       "of",
                                       "window",
                                       "<b>bold</b>",
                                       "and",
                                       "were",
                                       "how",
                                       "to",
                                       "<span class=\"note\">"};
  static const char* const kLayout[] = {"<div class=\"content\" id=\"main\">",
                                        "</div>",
                                        "<tr><td width=\"50%\" valign=top>",
                                        "</td></tr>",
                                        "<ul class=\"menu\"><li>",
                                        "</span></li></ul>"};
  if (c.Next(3) == 0) return kLayout[c.Next(std::size(kLayout))];
  std::string line = "<p>";
  for (size_t n = 12 + c.Next(20); n > 0; --n) {
    line += kWords[c.Next(std::size(kWords))];
    line += ' ';
  }
  return line + "</p>";
}

// About 100 KB of markup, `textLines` lines of text after each line of links,
// LF and CR LF line ends mixed, repeated to `size` bytes; `oneLine` writes it
// with spaces in place of the line ends.
std::string MarkupPage(size_t size, int textLines, bool oneLine) {
  Choices c;
  std::string block;
  auto endLine = [&] { block += oneLine ? " " : (c.Next(2) == 0 ? "\n" : "\r\n"); };
  while (block.size() < 100 * 1024) {
    block += LinkLine(c);
    endLine();
    for (int n = 0; n < textLines; ++n) {
      block += TextLine(c);
      endLine();
    }
  }
  std::string page;
  while (page.size() + block.size() <= size) page += block;
  return page;
}

// One line: 99 bytes of text without W, then a W, and a link every tenth time.
std::string OneLineWPage(size_t size) {
  const std::string text(99, 'x');
  const std::string link = "<a href=\"page1.html\">a link</a>" + std::string(99 - 31, 'y');
  std::string page;
  page.reserve(size);
  for (size_t n = 0; page.size() + 100 <= size; ++n) {
    page += n % 10 == 0 ? link : text;
    page += 'W';
  }
  return page;
}

// A small site in /site/ that the generated links partly hit.
void FillInventory(Inventory& inventory) {
  const std::string root = "/site/";
  const std::string dirs[] = {root, root + "img/", root + "cgi/", root + "cgi-bin/"};
  for (const std::string& dir : dirs) {
    inventory.dirs.Add(std::string(dir));
  }
  auto addFile = [&inventory](const std::string& path) { inventory.files.Add(std::string(path)); };
  for (int n = 0; n < 40; ++n) addFile(root + Numbered("page", n, ".html"));
  for (int n = 0; n < 30; ++n) addFile(root + Numbered("img/pic", n, ".gif"));
  for (const char* name : {"index.html", "pop.html", "frame.html", "img/bg.gif", "img/go.gif",
                           "cgi/form.cgi", "cgi-bin/count.cgi"}) {
    addFile(root + name);
  }
}

void ScanPage(benchmark::State& run, const std::string& page,
              ScanMode reading = ScanMode::kClassic) {
  CheckTables tables;
  FillInventory(tables.inventory);
  tables.rootPage = "/site/index.html";
  tables.siteRoot = "/site/";
  CountingReport report;
  TextReport findings(report);
  PageLinks links;
  int32_t broken = 0;

  for (auto _ : run) {
    tables.external.links.clear();
    LinkResolver resolver(tables, findings, {.scan = reading});
    resolver.StartPage(tables.rootPage);
    if (reading == ScanMode::kClassic) {
      ExtractClassicLinks(page, links);
    } else {
      ExtractHtmlLinks(page, links);
    }
    resolver.ResolveAll(links);
    broken = resolver.brokenLinks();
    benchmark::DoNotOptimize(broken);
  }
  run.SetBytesProcessed(static_cast<int64_t>(run.iterations()) * static_cast<int64_t>(page.size()));
  run.counters["broken"] = broken;
  run.counters["external"] = tables.external.size();
  run.counters["MB"] = static_cast<double>(page.size()) / 1e6;
  run.counters["links"] = static_cast<double>(links.size());
}

void BM_ScanTypicalPage(benchmark::State& run) {
  static const std::string page = MarkupPage(kTypicalBytes, 3, false);
  ScanPage(run, page);
}

void BM_ScanLinkDensePage(benchmark::State& run) {
  static const std::string page = MarkupPage(kTypicalBytes, 0, false);
  ScanPage(run, page);
}

void BM_ScanMinifiedPage(benchmark::State& run) {
  static const std::string page = MarkupPage(kTypicalBytes, 3, true);
  ScanPage(run, page);
}

void BM_ScanOneLineWPage(benchmark::State& run) {
  static const std::string page = OneLineWPage(kOneLineBytes);
  ScanPage(run, page);
}

void BM_FullScanTypicalPage(benchmark::State& run) {
  static const std::string page = MarkupPage(kTypicalBytes, 3, false);
  ScanPage(run, page, ScanMode::kFull);
}

void BM_FullScanLinkDensePage(benchmark::State& run) {
  static const std::string page = MarkupPage(kTypicalBytes, 0, false);
  ScanPage(run, page, ScanMode::kFull);
}

void BM_FullScanMinifiedPage(benchmark::State& run) {
  static const std::string page = MarkupPage(kTypicalBytes, 3, true);
  ScanPage(run, page, ScanMode::kFull);
}

void BM_FullScanOneLineWPage(benchmark::State& run) {
  static const std::string page = OneLineWPage(kOneLineBytes);
  ScanPage(run, page, ScanMode::kFull);
}

// The typical markup on one line of range(0) MB.
void BM_FullScanOneLinePage(benchmark::State& run) {
  static const std::string page = MarkupPage(kOneLineBytes, 3, true);
  const size_t size = static_cast<size_t>(run.range(0)) << 20;
  ScanPage(run, page.substr(0, page.rfind('<', size)), ScanMode::kFull);
}

BENCHMARK(BM_ScanTypicalPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanLinkDensePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanMinifiedPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanOneLineWPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScanTypicalPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScanLinkDensePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScanMinifiedPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScanOneLineWPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScanOneLinePage)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vestrel

BENCHMARK_MAIN();
