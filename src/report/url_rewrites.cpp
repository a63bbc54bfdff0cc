#include "report/url_rewrites.h"

#include <cstdio>

#include "report/finding_kinds.h"

namespace vestrel::report {
namespace {

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// Whether the "&" at `at` would read as a character reference in an
/// attribute value: "&#", or letters and digits ended by ";" or by anything
/// but "=" (a query's "&name=" stays as written).
bool StartsReference(const std::string& url, size_t at) {
  size_t end = at + 1;
  if (end < url.size() && url[end] == '#') return true;
  while (end < url.size() && IsAsciiAlnum(url[end])) ++end;
  if (end == at + 1) return false;
  return end == url.size() || url[end] != '=';
}

/// `url` (bytes a server sent) as a page can hold it in a quoted attribute,
/// in any encoding; nullopt when an "&" in it would read as a reference.
std::optional<std::string> Writable(const std::string& url) {
  std::string out;
  for (size_t i = 0; i < url.size(); ++i) {
    const auto b = static_cast<unsigned char>(url[i]);
    if (url[i] == '&' && StartsReference(url, i)) return std::nullopt;
    if (b <= 0x20 || b >= 0x7F || url[i] == '"' || url[i] == '\'' || url[i] == '<' ||
        url[i] == '>' || url[i] == '`') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", b);
      out += escaped;
    } else {
      out += url[i];
    }
  }
  return out;
}

}  // namespace

std::vector<Rewrite> UrlRewrites(const ReportModel& model, bool https,
                                 std::vector<std::string>& skipped) {
  std::vector<Rewrite> rewrites;
  for (const ExternalItem& link : model.verdicts) {
    const std::string& written = link.written.empty() ? link.url : link.written;
    std::string to;
    if (!link.movedTo.empty()) {
      const std::optional<std::string> final = Writable(link.movedTo);
      if (!final) {
        skipped.push_back(link.page + ":" + LineColumnText(link.line, link.column) +
                          ": the final URL would read otherwise in the page");
        continue;
      }
      to = *final;
      // A browser keeps the link's fragment through a redirect without one.
      if (const size_t hash = written.find('#');
          hash != std::string::npos && to.find('#') == std::string::npos)
        to += written.substr(hash);
    } else if (https) {
      to = link.httpsUrl;
    }
    if (to.empty() || to == written) continue;
    rewrites.push_back({link.page, link.line, link.column, written, std::move(to)});
  }
  return rewrites;
}

}  // namespace vestrel::report
