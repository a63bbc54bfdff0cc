// How a link's name is spelt in the other encoding, for the suggestions:
// a site moved between systems may hold its names in UTF-8 while its pages
// are Shift-JIS, or the reverse.
#pragma once

#include "engine/suggestions.h"
#include "report/page_encoding.h"

namespace vestrel::report {

/// The spellings the suggestions try for a link of a page: read the head of
/// each page once (through `readHead`) for the encoding it declares; a name
/// in that encoding gives its UTF-8 text, a UTF-8 name its bytes in that
/// encoding, each only when the conversion loses nothing. Not thread-safe.
OtherEncodings OtherEncodingsOfPages(PageHeadReader readHead = ReadPageHead);

}  // namespace vestrel::report
