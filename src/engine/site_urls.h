// The site as it will be served. A build is written for the URLs it goes live
// under (--site-url): a link to one of them names a file of the build, to be
// checked on disk rather than collected as external, and a root-relative link
// is read from the server's root, of which the build is the directory at that
// URL's path. Hosts of generated sites also answer clean URLs:
// "/guide/install" with guide/install.html.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

/// A URL a site is served under, as URLs are compared: scheme and host in
/// lower case, the port only when it is not the scheme's default, the path
/// beginning and ending with "/".
struct SiteUrl {
  std::string scheme;  ///< "http" or "https"
  std::string host;    ///< with ":port" when the port is not the default
  std::string path;
};

/// `url` as a site URL: http or https, a host, an optional port and path; a
/// query or fragment is refused. Nothing, with `why` set, when it is none.
std::optional<SiteUrl> ParseSiteUrl(std::string_view url, std::string& why);

class SiteUrls {
 public:
  SiteUrls() = default;
  explicit SiteUrls(std::vector<SiteUrl> urls) : urls_(std::move(urls)) {}

  bool empty() const { return urls_.empty(); }

  /// For a link that names a place under one of the site URLs (absolute, or
  /// protocol-relative in any scheme): what follows that URL's path, query
  /// and fragment kept, which names the place relative to the site root.
  /// Nothing for any other link.
  std::optional<std::string_view> InSite(std::string_view link) const;

  /// A root-relative path ("/v2/guide/") as the server of the first site URL
  /// maps it: relative to the site root ("guide/"); a path outside the site
  /// URL's path climbs out of the site root with "../" steps, as the server's
  /// root lies that far above it.
  std::string FromServerRoot(std::string_view path) const;

 private:
  std::vector<SiteUrl> urls_;
};

/// The page a host answers a missing `target` with under clean URLs:
/// `target` with ".html" appended; nothing for a directory path (ending with
/// "/"), whose index page the resolver tries already.
std::optional<std::string> CleanUrlPageOf(std::string_view target);

}  // namespace vestrel
