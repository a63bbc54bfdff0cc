// The CSS reader of the full scan: the url() and @import references of a
// style sheet, a <style> block or a style attribute. Comments are skipped.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/link_value.h"

namespace vestrel {

/// Replaces `links` with the references of the style sheet `css`.
void ExtractCssLinks(std::string_view css, PageLinks& links);

}  // namespace vestrel
