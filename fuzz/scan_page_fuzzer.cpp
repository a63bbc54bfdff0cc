// One page of arbitrary bytes scanned as a page of the fixed site: the
// classic scanner, the locators and the value reader extract its links, and
// the resolver resolves them, with usage marks and the page queue. Besides
// crashes, reads past the page and hangs, it catches lines beyond the page,
// and counts that disagree with the links or with the report.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "engine/extract/classic_scanner.h"
#include "engine/extract/link_value.h"
#include "engine/link_resolver.h"
#include "fixed_site.h"
#include "fuzz_check.h"

namespace {

using vestrel::fuzz::FixedSite;

/// How many links of each kind a page has.
struct KindCounts {
  int32_t local = 0;
  int32_t fileUrl = 0;
  int32_t external = 0;
};

/// Checks the links as extraction gives them, and counts them by kind.
KindCounts CheckLinks(const vestrel::PageLinks& links, std::string_view page) {
  // Lines are counted at LF bytes, and at CR bytes inside XMP blocks.
  const auto lineEnds =
      std::count_if(page.begin(), page.end(), [](char b) { return b == '\n' || b == '\r'; });
  KindCounts kinds;
  int32_t previousLine = 0;
  for (const vestrel::Link& link : links) {
    FUZZ_CHECK(link.line >= previousLine && link.line <= lineEnds);  // in page order
    previousLine = link.line;
    // The column counts from the start of that line, which no reading of the
    // page puts past its end.
    FUZZ_CHECK(link.column >= 1 && static_cast<size_t>(link.column) <= page.size() + 1);
    FUZZ_CHECK(links.ValueOf(link).size() <= page.size());
    switch (link.kind) {
      case vestrel::LinkKind::kLocal:
        ++kinds.local;
        break;
      case vestrel::LinkKind::kFileUrl:
        ++kinds.fileUrl;
        break;
      case vestrel::LinkKind::kExternal:
        ++kinds.external;
        break;
      case vestrel::LinkKind::kIgnored:
      case vestrel::LinkKind::kBadUrl:
        break;
      case vestrel::LinkKind::kSamePage:
        FUZZ_CHECK(false);  // only the full reading tells a page's own links apart
    }
  }
  return kinds;
}

void CheckAfterResolution(const FixedSite& site, const vestrel::PageLinks& links,
                          const KindCounts& kinds, int32_t brokenLinks, const std::string& page) {
  const vestrel::CheckTables& tables = site.tables;
  const vestrel::fuzz::CountingFindings::Counts& found = site.findings.counts();
  // Each broken link is one finding and one black line; the other lines of a
  // page (file URL warnings, a full table) are red, and a page shows no notice.
  FUZZ_CHECK(found.brokenLinks == brokenLinks);
  // A link to a file outside the site shows as a broken one.
  FUZZ_CHECK(site.report.black() == brokenLinks + found.outsideLinks);
  FUZZ_CHECK(site.report.red() == found.fileUrlWarnings + found.tablesFull);
  FUZZ_CHECK(found.runFindings == 0);
  FUZZ_CHECK(site.notices.shown() == 0);
  // Only local links and file URLs can be broken; every file URL is warned about.
  FUZZ_CHECK(brokenLinks <= kinds.local + kinds.fileUrl);
  FUZZ_CHECK(found.fileUrlWarnings == kinds.fileUrl);
  // Every external link is recorded until the table is full, which is said once.
  FUZZ_CHECK(tables.external.size() == std::min(kinds.external, vestrel::kExternalCapacity));
  FUZZ_CHECK(tables.external.fullReported == (kinds.external > vestrel::kExternalCapacity));
  FUZZ_CHECK(tables.queue.size() >= 1 && tables.queue.size() <= vestrel::kPageCapacity);
  FUZZ_CHECK(found.tablesFull <= 2);
  int32_t next = 0;
  for (int32_t i = 0; i < tables.external.size(); ++i) {
    const vestrel::ExternalLink& external = tables.external.links[i];
    FUZZ_CHECK(external.page == page);
    // The external links are recorded in page order, each as written.
    while (links[next].kind != vestrel::LinkKind::kExternal) ++next;
    FUZZ_CHECK(external.line == links[next].line && external.column == links[next].column);
    FUZZ_CHECK(external.url == links.ValueOf(links[next]));
    FUZZ_CHECK(!external.confirmed);
    ++next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
  static FixedSite site;
  static vestrel::PageLinks links;
  const std::string page = "/site/sub/p.html";
  site.StartPage(page);
  // The page in a buffer of exactly its size, so that AddressSanitizer stops
  // any read past the last byte.
  const auto bytes = std::make_unique<char[]>(size);
  std::copy(data, data + size, bytes.get());
  const std::string_view text(bytes.get(), size);

  vestrel::ExtractClassicLinks(text, links);
  const KindCounts kinds = CheckLinks(links, text);
  vestrel::LinkResolver resolver(site.tables, site.findings);
  resolver.StartPage(page);
  resolver.ResolveAll(links);
  CheckAfterResolution(site, links, kinds, resolver.brokenLinks(), page);
  return 0;
}
