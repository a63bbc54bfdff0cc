#include "engine/extract/link_value.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/extract/ascii.h"
#include "engine/extract/utf8.h"

namespace vestrel {
namespace {

bool IsShiftJisLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// A Shift-JIS value: a lead byte and the byte after it are one character, so
// a 0x5C in second place (表, ソ) is kept; every other "\" is a separator.
std::string ShiftJisPathOf(std::string_view raw) {
  std::string path(raw);
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsShiftJisLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (path[i] == '\\') {
      path[i] = '/';
    }
  }
  return path;
}

constexpr std::string_view kFileUrlMarker = "FILE:///";

/// Where a value's external address may stand.
enum class ExternalRule : uint8_t {
  kAnywhere,  ///< the classic reading: "http://" and the like anywhere in it
  kAtStart,   ///< the full reading, as a browser: only its scheme ("http:") at its start
};

bool IsExternal(std::string_view upper, ExternalRule rule) {
  if (rule == ExternalRule::kAtStart) {
    return upper.starts_with("HTTP:") || upper.starts_with("HTTPS:") || upper.starts_with("FTP:");
  }
  return upper.find("HTTP://") != std::string_view::npos ||
         upper.find("HTTPS://") != std::string_view::npos ||
         upper.find("FTP://") != std::string_view::npos;
}

bool IsSchemeByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

/// The (uppercased) scheme the value begins with, without its colon; empty
/// when it begins with none.
std::string_view SchemeOf(std::string_view upper) {
  const size_t colon = upper.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  if (upper[0] < 'A' || upper[0] > 'Z') return {};
  const std::string_view scheme = upper.substr(0, colon);
  if (!std::all_of(scheme.begin(), scheme.end(), IsSchemeByte)) return {};
  return scheme;
}

/// The schemes a browser, or a program it hands them to, opens: the fetch
/// schemes, those pages may register handlers for, and those documentation
/// links to (news:, chrome:...). Sorted, for the search.
constexpr std::string_view kKnownSchemes[] = {
    "ABOUT",
    "AFP",
    "BITCOIN",
    "BLOB",
    "CALLTO",
    "CHROME",
    "CHROME-EXTENSION",
    "CID",
    "DATA",
    "DAV",
    "DOI",
    "FACETIME",
    "FAX",
    "FEED",
    "FILE",
    "FTP",
    "FTPS",
    "GEO",
    "GIT",
    "GOPHER",
    "HELP",
    "HTTP",
    "HTTPS",
    "IM",
    "INFO",
    "INTENT",
    "IRC",
    "IRC6",
    "IRCS",
    "ITMS",
    "ITMS-APPS",
    "JAVASCRIPT",
    "LDAP",
    "LDAPS",
    "MAGNET",
    "MAILTO",
    "MAN",
    "MAPS",
    "MARKET",
    "MATRIX",
    "MID",
    "MMS",
    "MOZ-EXTENSION",
    "NEWS",
    "NFS",
    "NNTP",
    "OPENPGP4FPR",
    "RESOURCE",
    "RTMP",
    "RTSP",
    "SFTP",
    "SIP",
    "SIPS",
    "SKYPE",
    "SMB",
    "SMS",
    "SMSTO",
    "SPOTIFY",
    "SSH",
    "STEAM",
    "SVN",
    "SVN+SSH",
    "TEL",
    "TELNET",
    "TN3270",
    "URN",
    "VIEW-SOURCE",
    "VNC",
    "VSCODE",
    "WEBCAL",
    "WS",
    "WSS",
    "WTAI",
    "XMPP",
};

static_assert(std::is_sorted(std::begin(kKnownSchemes), std::end(kKnownSchemes)));

/// Whether a browser knows `scheme`, or a page may register a handler for it
/// (its "web+" and "x-" names).
bool IsKnownScheme(std::string_view scheme) {
  return scheme.starts_with("WEB+") || scheme.starts_with("X-") ||
         std::binary_search(std::begin(kKnownSchemes), std::end(kKnownSchemes), scheme);
}

bool IsWebScheme(std::string_view scheme) {
  return scheme == "HTTP" || scheme == "HTTPS" || scheme == "FTP";
}

// The bytes of a value that decide its kind, one table lookup a byte.
enum : uint8_t {
  kEndsPath = 1,   // '?' or '#': the file part of a URL ends there
  kHash = 2,       // '#'
  kColon = 4,      // ':': a scheme, an external address or a file URL may follow
  kBackslash = 8,  // '\\': the path form differs from the value
};

constexpr std::array<uint8_t, 256> MakeByteClasses() {
  std::array<uint8_t, 256> classes{};
  classes['?'] = kEndsPath;
  classes['#'] = kEndsPath | kHash;
  classes[':'] = kColon;
  classes['\\'] = kBackslash;
  return classes;
}

constexpr std::array<uint8_t, 256> kByteClasses = MakeByteClasses();

uint8_t ByteClassOf(char c) {
  return kByteClasses[static_cast<unsigned char>(c)];
}

LinkKind KindByRule(std::string_view path, ExternalRule rule) {
  if (path.find('#') != std::string_view::npos) return LinkKind::kIgnored;
  // A network-path reference ("//cdn.example.com/x.js") names another host.
  if (path.starts_with("//")) return LinkKind::kExternal;
  // Every scheme, external address and file URL has a ":"; plain paths skip that work.
  if (path.find(':') == std::string_view::npos) return LinkKind::kLocal;
  const std::string upper = AsciiUpper(path);
  const std::string_view scheme = SchemeOf(upper);
  // A browser reads a web scheme's host after "//" alone.
  if (rule == ExternalRule::kAtStart && IsWebScheme(scheme))
    return upper.substr(scheme.size() + 1).starts_with("//") ? LinkKind::kExternal
                                                             : LinkKind::kBadUrl;
  if (IsExternal(upper, rule)) return LinkKind::kExternal;
  // The classic reading takes one letter before the colon for a drive letter.
  const bool driveLetter = rule == ExternalRule::kAnywhere && scheme.size() == 1;
  if (!scheme.empty() && !driveLetter && !IsWebScheme(scheme) && scheme != "FILE")
    return IsKnownScheme(scheme) ? LinkKind::kIgnored : LinkKind::kBadUrl;
  return upper.find(kFileUrlMarker) == std::string::npos ? LinkKind::kLocal : LinkKind::kFileUrl;
}

/// KindOf for a value whose bytes have the classes `seen`: a plain path, the
/// most common link, is told apart from the rest without a second pass.
LinkKind KindOfScanned(std::string_view value, uint8_t seen, ExternalRule rule) {
  if ((seen & (kHash | kColon | kBackslash)) == 0) {
    return value.starts_with("//") ? LinkKind::kExternal : LinkKind::kLocal;
  }
  return (seen & kBackslash) != 0 ? KindByRule(LinkPathOf(value), rule) : KindByRule(value, rule);
}

// NUL aside: HTML and CSS read it as U+FFFD before any URL is parsed, so a
// browser never strips it; here it stays a byte of the value.
constexpr bool IsControlOrSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte != 0 && byte <= 0x20;
}

constexpr bool IsTabOrLineEnd(char c) {
  return c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

void PageLinks::Add(std::string_view value, TextPosition where) {
  const auto at = static_cast<uint32_t>(values_.size());
  values_.append(value);
  uint8_t seen = 0;
  for (const char c : value) seen |= ByteClassOf(c);
  const auto size = static_cast<uint32_t>(value.size());
  links_.push_back({at, size, size, where.line, where.column,
                    KindOfScanned(value, seen, ExternalRule::kAnywhere)});
}

void PageLinks::AddUrl(std::string_view value, TextPosition where) {
  const auto at = static_cast<uint32_t>(values_.size());
  values_.append(value);
  // One pass finds the file part's end and what decides its kind.
  size_t pathEnd = 0;
  uint8_t seen = 0;
  for (; pathEnd < value.size(); ++pathEnd) {
    const uint8_t byte = ByteClassOf(value[pathEnd]);
    if (byte & kEndsPath) break;
    seen |= byte;
  }
  const std::string_view path = value.substr(0, pathEnd);
  const LinkKind kind =
      path.empty() ? LinkKind::kSamePage : KindOfScanned(path, seen, ExternalRule::kAtStart);
  links_.push_back({at, static_cast<uint32_t>(value.size()), static_cast<uint32_t>(path.size()),
                    where.line, where.column, kind});
}

void PageLinks::AddAnchor(std::string_view name) {
  anchors_.append(name);
  anchorEnds_.push_back(static_cast<uint32_t>(anchors_.size()));
}

std::string_view PageLinks::FragmentOf(const Link& link) const {
  const std::string_view value = ValueOf(link);
  const size_t hash = value.find('#');
  return hash == std::string_view::npos ? std::string_view() : value.substr(hash + 1);
}

std::string_view UrlAsParsed(std::string_view value, std::string& room) {
  size_t start = 0;
  size_t end = value.size();
  while (start < end && IsControlOrSpace(value[start])) ++start;
  while (end > start && IsControlOrSpace(value[end - 1])) --end;
  value = value.substr(start, end - start);
  // Nearly every value has no tab or line end inside, and is given as it is.
  const auto first =
      std::find_if(value.begin() + FirstByteBelow(value, '\r' + 1), value.end(), IsTabOrLineEnd);
  if (first == value.end()) return value;
  room.assign(value.begin(), first);
  std::copy_if(first, value.end(), std::back_inserter(room),
               [](char c) { return !IsTabOrLineEnd(c); });
  return room;
}

std::string LinkPathOf(std::string_view value) {
  if (value.find('\\') == std::string_view::npos) return std::string(value);
  if (!IsValidUtf8(value)) return ShiftJisPathOf(value);
  std::string path(value);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

LinkKind KindOf(std::string_view path) {
  return KindByRule(path, ExternalRule::kAnywhere);
}

std::string BrowserUrlOf(std::string_view value) {
  const std::string upper = AsciiUpper(value);
  const std::string_view scheme = SchemeOf(upper);
  if (!IsWebScheme(scheme)) return {};
  std::string_view rest = value.substr(scheme.size() + 1);
  while (!rest.empty() && (rest[0] == '/' || rest[0] == '\\')) rest.remove_prefix(1);
  if (rest.empty()) return {};
  std::string url;
  for (const char c : scheme) url += AsciiLower(c);
  url.append("://").append(rest);
  return url;
}

size_t FileUrlMarkerIn(std::string_view path) {
  return AsciiUpper(path).find(kFileUrlMarker);
}

}  // namespace vestrel
