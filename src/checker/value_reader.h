// The link value reader: takes one value out of the page at Doc.ScanPos with
// the checker's delimiter rules and hands it to the resolver.
#pragma once

#include <string>
#include <string_view>

#include "checker/check_context.h"

namespace vestrel {

/// Reads the value at Doc.ScanPos, leaves ScanPos one byte past the byte that
/// ended it, and calls ResolveLink with the raw value and its path form.
void ReadLinkValue(CheckContext& ctx);

/// The path form of a raw value: every "\" becomes "/" when the value is valid
/// UTF-8; otherwise every "\" that is not the second byte of a Shift-JIS
/// double-byte character does.
std::string LinkPathOf(std::string_view raw);

}  // namespace vestrel
