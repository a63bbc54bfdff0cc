// The attribute locators of the classic scanner: for each tag that can carry a
// link, where its value stands. Each locator points the scan's cursor at the
// value, reads it into the page's links, and returns the offset after which
// the scanner goes on (never less than the offset it was given).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/extract/link_value.h"
#include "engine/extract/scan_cache.h"

namespace vestrel {

/// One page's scan: the page, the cursor the locators and the value reader
/// share, the line counter and the links found so far.
struct ClassicScan {
  ClassicScan(std::string_view text, PageLinks& found)
      : page(text), size(static_cast<int32_t>(text.size())), links(found) {}

  std::string_view page;
  int32_t size;           ///< the page's size as an offset
  int32_t pos = 0;        ///< where the value reader starts; after a read, one past its end
  int32_t line = 0;       ///< 0-based line of the byte being scanned
  int32_t lineStart = 0;  ///< where that line starts: after the line end counted last
  ScanCache cache;        ///< where the locators' texts occur next
  PageLinks& links;
  std::string value;   ///< the value being read; its room is reused for every link
  std::string window;  ///< the bytes ReadNonSpaceChars gave last
};

/// Runs the locator of the tag `name` (already uppercased; "<A", "<IMG"...);
/// `offset` is the space that ended the name. A name no locator knows does
/// nothing.
int32_t DispatchTag(ClassicScan& scan, std::string_view name, int32_t offset);

/// Given the offset of the ">" that ended an XMP name, returns the offset of the
/// P of the next "</XMP" (any letter case), or the given offset when there is
/// none. Lines inside the block are counted at CR bytes.
int32_t SkipXmpBlock(ClassicScan& scan, int32_t offset);

/// Reads the value at the cursor with the delimiter rules, leaves the cursor
/// one byte past the byte that ended it, and adds it to the links.
void ReadLinkValue(ClassicScan& scan);

/// The next `count` bytes from `start` that are not spaces, uppercased; each
/// space widens the window by one. Leaves the cursor at the window's end. The
/// bytes are held in the scan's `window` until the next call.
std::string_view ReadNonSpaceChars(ClassicScan& scan, int32_t start, int32_t count);

int32_t LocateAHref(ClassicScan& scan, int32_t offset);
int32_t LocateAreaHref(ClassicScan& scan, int32_t offset);
int32_t LocateBackground(ClassicScan& scan, int32_t offset);
int32_t LocateSrc(ClassicScan& scan, int32_t offset);
int32_t LocateInputImageSrc(ClassicScan& scan, int32_t offset);
int32_t LocateFormAction(ClassicScan& scan, int32_t offset);
int32_t LocateMetaUrl(ClassicScan& scan, int32_t offset);
int32_t LocateExecCgi(ClassicScan& scan, int32_t offset);
int32_t LocateWindowOpen(ClassicScan& scan, int32_t offset);

}  // namespace vestrel
