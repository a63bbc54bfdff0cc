// The link resolver: decides what one link value means (fragment, external,
// other scheme, local file) and acts on it.
#pragma once

#include <string>
#include <string_view>

#include "checker/check_context.h"

namespace vestrel {

/// `raw` is the value as written, `path` its path form ("/" separators).
void ResolveLink(CheckContext& ctx, std::string_view raw, std::string_view path);

/// The report line of a broken link: "%-40s  Line=%6d  :  %-s", never cut.
std::string BrokenLinkLine(std::string_view page, int32_t line, std::string_view target);

}  // namespace vestrel
