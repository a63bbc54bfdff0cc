#include "engine/site_urls.h"

#include <algorithm>

#include "engine/extract/ascii.h"

namespace vestrel {
namespace {

bool IsDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view DefaultPortOf(std::string_view scheme) {
  return scheme == "https" ? "443" : "80";
}

/// The host and port of `authority` as compared: the host in lower case, a
/// port that is the scheme's default (or empty) left out. Nothing when it
/// holds user information or a port that is not a number.
std::optional<std::string> HostOf(std::string_view authority, std::string_view scheme) {
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  // An IPv6 address holds colons of its own, inside its brackets.
  const size_t bracket = authority.starts_with('[') ? authority.find(']') : 0;
  if (bracket == std::string_view::npos) return std::nullopt;
  const size_t colon = authority.find(':', bracket);
  std::string_view host = authority.substr(0, colon);
  if (host.ends_with('.')) host.remove_suffix(1);
  if (host.empty()) return std::nullopt;
  std::string compared = AsciiLower(host);
  if (colon != std::string_view::npos) {
    std::string_view port = authority.substr(colon + 1);
    if (!IsDigits(port)) return std::nullopt;
    while (port.size() > 1 && port.starts_with('0')) port.remove_prefix(1);
    if (!port.empty() && port != DefaultPortOf(scheme)) compared.append(":").append(port);
  }
  return compared;
}

/// The scheme of an absolute URL in lower case ("https" of "HTTPS://x"), or
/// empty; `rest` is then what follows its "//".
std::string SchemeOf(std::string_view url, std::string_view& rest) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || url.substr(colon + 1, 2) != "//") return {};
  for (size_t i = 0; i < colon; ++i) {
    const char c = AsciiLower(url[i]);
    const bool letter = c >= 'a' && c <= 'z';
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
      return {};
  }
  rest = url.substr(colon + 3);
  return AsciiLower(url.substr(0, colon));
}

/// What follows `sitePath` (which ends with "/") in `path`, which begins with
/// "/" or is empty and may hold a query and fragment; nothing when `path`
/// lies elsewhere. The site path without its final "/" names the site root too.
std::optional<std::string_view> AfterSitePath(std::string_view path, std::string_view sitePath) {
  if (path.starts_with(sitePath)) return path.substr(sitePath.size());
  const std::string_view bare = sitePath.substr(0, sitePath.size() - 1);
  if (!path.starts_with(bare)) return std::nullopt;
  const std::string_view rest = path.substr(bare.size());
  if (rest.empty() || rest[0] == '?' || rest[0] == '#') return rest;
  return std::nullopt;
}

}  // namespace

std::optional<SiteUrl> ParseSiteUrl(std::string_view url, std::string& why) {
  std::string_view rest;
  SiteUrl site{SchemeOf(url, rest), {}, {}};
  if (site.scheme != "http" && site.scheme != "https") {
    why = "must be an http or https URL, such as https://docs.example.org/v2/";
    return std::nullopt;
  }
  if (rest.find_first_of("?#") != std::string_view::npos) {
    why = "must not hold a query or fragment";
    return std::nullopt;
  }
  const size_t slash = std::min(rest.find('/'), rest.size());
  const std::optional<std::string> host = HostOf(rest.substr(0, slash), site.scheme);
  if (!host) {
    why = "needs a host, with a numeric port if any, and no user name";
    return std::nullopt;
  }
  site.host = *host;
  site.path = slash == rest.size() ? "/" : std::string(rest.substr(slash));
  if (!site.path.ends_with('/')) site.path += '/';
  return site;
}

std::optional<std::string_view> SiteUrls::InSite(std::string_view link) const {
  std::string_view rest;
  std::string scheme;
  if (link.starts_with("//")) {
    rest = link.substr(2);
  } else {
    scheme = SchemeOf(link, rest);
    if (scheme.empty()) return std::nullopt;
  }
  const size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
  const std::string_view authority = rest.substr(0, authorityEnd);
  const std::string_view path = rest.substr(authorityEnd);
  for (const SiteUrl& site : urls_) {
    // A protocol-relative link takes the scheme of the page, served at the site URL.
    if (!scheme.empty() && scheme != site.scheme) continue;
    const std::optional<std::string> host = HostOf(authority, site.scheme);
    if (!host || *host != site.host) continue;
    if (const std::optional<std::string_view> after = AfterSitePath(path, site.path)) return after;
  }
  return std::nullopt;
}

std::string SiteUrls::FromServerRoot(std::string_view path) const {
  const std::string_view sitePath = urls_.empty() ? "/" : std::string_view(urls_.front().path);
  if (const std::optional<std::string_view> after = AfterSitePath(path, sitePath))
    return std::string(*after);
  std::string climbed;
  for (size_t steps = std::count(sitePath.begin(), sitePath.end(), '/'); steps > 1; --steps)
    climbed += "../";
  climbed.append(path.substr(1));
  return climbed;
}

std::optional<std::string> CleanUrlPageOf(std::string_view target) {
  if (target.empty() || target.ends_with('/')) return std::nullopt;
  return std::string(target).append(".html");
}

}  // namespace vestrel
