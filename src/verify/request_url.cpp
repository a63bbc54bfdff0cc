#include "verify/request_url.h"

#include <arpa/inet.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "verify/idna.h"

namespace vestrel {
namespace {

using report::PageEncoding;

// The bytes each part percent-encodes besides the C0 controls and the bytes
// above 0x7E.
constexpr std::string_view kPathSet = " \"#<>?`{}";
constexpr std::string_view kQuerySet = " \"#<>'";
constexpr std::string_view kUserinfoSet = " \"#<>?`{}/:;=@[\\]^|";
/// What a host may not hold once it is ASCII, besides the controls and space.
constexpr std::string_view kForbiddenInHost = "#%/:<>?@[\\]^|";

struct Scheme {
  std::string_view name;
  long defaultPort;
};
constexpr Scheme kSchemes[] = {{"http", 80}, {"https", 443}, {"ftp", 21}};

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == y; });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

void PercentEncode(std::string_view bytes, std::string_view set, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x20 || c > 0x7E || set.find(byte) != std::string_view::npos) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += byte;
    }
  }
}

std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

/// The link without the C0 controls and spaces around it and without any
/// tab or newline within.
std::string Cleaned(std::string_view link) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!link.empty() && blank(link.front())) link.remove_prefix(1);
  while (!link.empty() && blank(link.back())) link.remove_suffix(1);
  std::string cleaned;
  for (const char c : link) {
    if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
  }
  return cleaned;
}

/// `bytes` of a page in `encoding` as UTF-8; as they are when the page is
/// UTF-8 (or says nothing), or when they do not decode without loss.
std::string AsUtf8(std::string_view bytes, PageEncoding encoding) {
  const bool legacy = encoding == PageEncoding::kShiftJis || encoding == PageEncoding::kEucJp ||
                      encoding == PageEncoding::kIso2022Jp ||
                      encoding == PageEncoding::kWindows1252;
  const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && c != '\x1b';
  });
  if (!legacy || plain) return std::string(bytes);
  return report::DecodeLosslessly(bytes, encoding).value_or(std::string(bytes));
}

bool IsSingleDot(std::string_view segment) {
  return segment == "." || EqualsIgnoringCase(segment, "%2e");
}

bool IsDoubleDot(std::string_view segment) {
  return segment == ".." || EqualsIgnoringCase(segment, ".%2e") ||
         EqualsIgnoringCase(segment, "%2e.") || EqualsIgnoringCase(segment, "%2e%2e");
}

/// The path (empty, or from its first slash) with its dot segments resolved
/// and its bytes encoded; a backslash separates as a slash does.
std::string SerialisedPath(std::string_view path) {
  std::vector<std::string> segments;
  if (!path.empty()) path.remove_prefix(1);
  for (bool last = false; !last;) {
    const size_t end = path.find_first_of("/\\");
    last = end == std::string_view::npos;
    const std::string_view segment = path.substr(0, end);
    if (IsDoubleDot(segment)) {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (IsSingleDot(segment)) {
      if (last) segments.emplace_back();
    } else {
      PercentEncode(segment, kPathSet, segments.emplace_back());
    }
    if (!last) path.remove_prefix(end + 1);
  }
  std::string serialised;
  for (const std::string& segment : segments) serialised += "/" + segment;
  return serialised.empty() ? "/" : serialised;
}

/// True when the last label of `host` (a trailing dot aside) is a number,
/// decimal or hexadecimal: the host is then an IPv4 address or nothing.
bool EndsInANumber(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  const std::string_view label = host.substr(host.rfind('.') + 1);
  if (label.empty()) return false;
  if (std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  return label.size() >= 2 && label[0] == '0' && Lower(label[1]) == 'x' &&
         std::all_of(label.begin() + 2, label.end(), [](char c) { return HexValue(c) >= 0; });
}

/// The host as requested, or nullopt with `why` set.
std::optional<std::string> SerialisedHost(std::string_view host, std::string& why) {
  if (host.starts_with('[')) {
    in6_addr address{};
    char text[INET6_ADDRSTRLEN] = {};
    const std::string inner(host.substr(1, host.size() - 2));
    if (!host.ends_with(']') || inet_pton(AF_INET6, inner.c_str(), &address) != 1 ||
        inet_ntop(AF_INET6, &address, text, sizeof text) == nullptr) {
      why = "invalid IPv6 address";
      return std::nullopt;
    }
    return "[" + std::string(text) + "]";
  }
  std::string name = PercentDecoded(host);
  if (std::any_of(name.begin(), name.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    std::string idnaWhy;
    const std::optional<std::string> ascii = DomainToAscii(name, idnaWhy);
    if (!ascii) {
      why = "invalid host name: " + idnaWhy;
      return std::nullopt;
    }
    name = *ascii;
  }
  std::transform(name.begin(), name.end(), name.begin(), Lower);
  if (name.empty()) {
    why = "no host";
    return std::nullopt;
  }
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || kForbiddenInHost.find(c) != std::string_view::npos) {
      why = "the host holds a character that a host may not";
      return std::nullopt;
    }
  }
  if (!EndsInANumber(name)) return name;
  // inet_aton reads the forms a browser does: 127.1, 0x7f.0.0.1, 0177.0.0.1.
  std::string address = name.ends_with('.') ? name.substr(0, name.size() - 1) : name;
  in_addr ipv4{};
  char text[INET_ADDRSTRLEN] = {};
  if (inet_aton(address.c_str(), &ipv4) == 0 ||
      inet_ntop(AF_INET, &ipv4, text, sizeof text) == nullptr) {
    why = "invalid IPv4 address";
    return std::nullopt;
  }
  return std::string(text);
}

/// The port as serialised (none for the scheme's own), or nullopt with `why`.
std::optional<std::string> SerialisedPort(std::string_view port, long defaultPort,
                                          std::string& why) {
  long value = 0;
  for (const char c : port) {
    if (c < '0' || c > '9' || (value = value * 10 + (c - '0')) > 65535) {
      why = "invalid port";
      return std::nullopt;
    }
  }
  if (port.empty() || value == defaultPort) return std::string();
  return ":" + std::to_string(value);
}

RequestUrl Failed(const std::string& why) {
  return {"", "invalid URL: " + why};
}

}  // namespace

RequestUrl BrowserRequestUrl(std::string_view link, PageEncoding encoding) {
  std::string text = Cleaned(link);
  // ISO-2022-JP writes its two-byte characters in ASCII bytes, '#' and '?'
  // among them: such a link is read whole first, and its query goes in UTF-8.
  // In the other encodings no byte of a multi-byte character is either.
  if (encoding == PageEncoding::kIso2022Jp) {
    text = AsUtf8(text, encoding);
    encoding = PageEncoding::kUtf8;
  }
  text = text.substr(0, text.find('#'));
  const size_t question = text.find('?');
  const std::string_view query =
      question == std::string::npos ? std::string_view() : std::string_view(text).substr(question);
  const std::string head = AsUtf8(std::string_view(text).substr(0, question), encoding);

  std::string_view rest = head;
  const Scheme* scheme = &kSchemes[1];
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
  } else {
    const size_t colon = rest.find(':');
    const auto known = std::find_if(std::begin(kSchemes), std::end(kSchemes), [&](const Scheme& s) {
      return colon != std::string_view::npos && EqualsIgnoringCase(rest.substr(0, colon), s.name);
    });
    if (known == std::end(kSchemes)) return {"", "not an http, https or ftp link"};
    scheme = known;
    rest.remove_prefix(colon + 1);
  }
  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
  const size_t authorityEnd = std::min(rest.find_first_of("/\\"), rest.size());
  std::string_view authority = rest.substr(0, authorityEnd);
  const std::string_view path = rest.substr(authorityEnd);

  std::string userinfo;
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view credentials = authority.substr(0, at);
    const size_t colon = credentials.find(':');
    PercentEncode(credentials.substr(0, colon), kUserinfoSet, userinfo);
    if (colon != std::string_view::npos && colon + 1 < credentials.size()) {
      userinfo += ':';
      PercentEncode(credentials.substr(colon + 1), kUserinfoSet, userinfo);
    }
    if (!userinfo.empty()) userinfo += '@';
    authority.remove_prefix(at + 1);
  }
  // The port follows the first colon outside an IPv6 address's brackets.
  const size_t bracket = authority.starts_with('[') ? authority.find(']') : 0;
  const size_t colon =
      bracket == std::string_view::npos ? std::string_view::npos : authority.find(':', bracket);
  std::string why;
  const std::optional<std::string> host = SerialisedHost(authority.substr(0, colon), why);
  if (!host) return Failed(why);
  const std::optional<std::string> port = SerialisedPort(
      colon == std::string_view::npos ? "" : authority.substr(colon + 1), scheme->defaultPort, why);
  if (!port) return Failed(why);

  RequestUrl request;
  request.url = std::string(scheme->name) + "://" + userinfo + *host + *port + SerialisedPath(path);
  PercentEncode(query, kQuerySet, request.url);
  return request;
}

}  // namespace vestrel
