// One page of arbitrary bytes scanned as a page of the fixed site: the tag
// scanner, the locators, the value reader and the resolver, with usage marks
// and the page queue. Besides crashes, reads past the page and hangs, it
// catches counts that disagree with the report.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "checker/tag_scanner.h"
#include "fixed_site.h"
#include "fuzz_check.h"

namespace {

using vestrel::fuzz::FixedSite;

/// Holds the page in a buffer of exactly its size, so that AddressSanitizer
/// stops any read past the last byte.
void PutPage(vestrel::Document& doc, const uint8_t* data, size_t size) {
  doc.DocText = std::vector<char>(data, data + size);
  doc.DocSize = static_cast<int32_t>(size);
  doc.ScanPos = 0;
  doc.LineNo = 0;
  doc.Cache = vestrel::ScanCache{};
}

void CheckAfterScan(const FixedSite& site, const uint8_t* data, size_t size) {
  const vestrel::CheckState& state = site.state;
  const vestrel::Document& doc = state.Doc;
  // Every broken link writes one black line; the other lines of a scan (file
  // URL warnings, a full table) are red, and a scan shows no message box.
  FUZZ_CHECK(site.memo.black() == state.BrokenCount);
  FUZZ_CHECK(site.memo.color() == vestrel::TColor::clBlack);
  FUZZ_CHECK(site.boxes.shown() == 0);
  FUZZ_CHECK(doc.ScanPos >= 0 && doc.ScanPos <= doc.DocSize);
  // Lines are counted at LF bytes, and at CR bytes inside XMP blocks.
  const auto lineEnds =
      std::count_if(data, data + size, [](uint8_t b) { return b == '\n' || b == '\r'; });
  FUZZ_CHECK(doc.LineNo >= 0 && doc.LineNo <= lineEnds);
  FUZZ_CHECK(state.PageCount >= 1 && state.PageCount <= vestrel::kPageCapacity);
  FUZZ_CHECK(state.ExternalCount >= 0 && state.ExternalCount <= vestrel::kExternalCapacity);
  for (int32_t i = 0; i < state.ExternalCount; ++i) {
    FUZZ_CHECK(state.ExternalLinkTable[i].SourcePage == state.CurrentPage);
    FUZZ_CHECK(state.ExternalLinkTable[i].Line <= doc.LineNo);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
  static FixedSite site;
  site.StartPage("/site/sub/p.html");
  PutPage(site.state.Doc, data, size);
  vestrel::ScanDocument(site.ctx);
  CheckAfterScan(site, data, size);
  return 0;
}
