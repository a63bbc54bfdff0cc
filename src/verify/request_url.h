// The URL a browser requests for an external link as the page writes it: the
// link parsed and serialised as the WHATWG URL standard does for http, https
// and ftp. Tabs and newlines are dropped, the host goes to ASCII (IDNA) and
// lower case, dot segments are resolved, the path is taken from the page's
// encoding to UTF-8 and the query kept in it, and the bytes a URL may not hold
// are percent-encoded. The fragment stays in the browser.
#pragma once

#include <string>
#include <string_view>

#include "report/page_encoding.h"

namespace vestrel {

struct RequestUrl {
  std::string url;    ///< what is requested; empty when the link does not parse
  std::string error;  ///< why it does not parse
};

/// The request for `link`, written in a page in `encoding` (kUnknown is read
/// as UTF-8). A network-path reference ("//host/path") is requested over https.
RequestUrl BrowserRequestUrl(std::string_view link, report::PageEncoding encoding);

}  // namespace vestrel
