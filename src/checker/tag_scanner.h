// The tag scanner: one pass over the page, counting lines, collecting tag names
// and handing them to the dispatcher, and starting the window.open search at
// every W.
#pragma once

#include <cstdint>

#include "checker/check_context.h"

namespace vestrel {

/// Scans Doc.DocText from offset 0 to Doc.DocSize - 1.
void ScanDocument(CheckContext& ctx);

/// Given the offset of the ">" that ended an XMP name, returns the offset of the
/// P of the next "</XMP" (any letter case), or the given offset when there is none.
int32_t SkipXmpBlock(CheckContext& ctx, int32_t offset);

}  // namespace vestrel
